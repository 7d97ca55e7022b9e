// The timer's three jobs on real tables with a clock the test sets: when each is due, the stamp
// each writes, the cleanup's cut-off day, the backup taken with the tables open, a failing job,
// what a session, an import, a modal window or an open transaction hold back to the next tick,
// and the options window posting the row while the timer stamps it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Query.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/configuracao/ParametrosSistema.h"
#include "desk/principal/TarefasPeriodicas.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"

namespace {
const QDateTime Agora(QDate(2026, 3, 15), QTime(10, 0));

class JanelaFalsa : public TarefasPeriodicas::Janela {
 public:
  bool JanelaModalAberta() override { return modal; }
  bool TrabalhoEmCurso() override { return emCurso; }
  bool JanelaTransmissaoExiste() override { return janelaAberta; }
  bool TransmissaoHabilitada() override { return habilitada; }
  void TransmiteAutomatico() override {
    ++transmissoes;
    if (aoTransmitir) aoTransmitir();
  }
  void AtualizaPedidosNaJanela() override { ++atualizacoes; }

  bool modal = false, emCurso = false, janelaAberta = false, habilitada = true;
  int transmissoes = 0, atualizacoes = 0;
  std::function<void()> aoTransmitir;
};

class TarefasPeriodicasTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    dados.dtbsOffLine.setPasta(programa.dados());
    dados.dtbsOffLine.addPassword(SenhaSessao());
    AbreLog(dados.dtbsOffLine);
    for (Table* t : {&dados.tblCLIENTES, &dados.tblPARAMETROS_DO_SISTEMA, &dados.tblPEDIDOS_DE_VENDA,
                     &dados.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados.tblSTATUS_EM_PEDIDOS, &dados.tblITENS_NOVOS})
      t->open();
    BancoDadosOK = true;
    tarefas.Agora = [this] { return agora; };
  }

  // Intervals (hours, days, hours) and stamps; an invalid stamp is blank.
  void parametros(int conexao, int limpeza, int backup, const QDateTime& ultimaConexao = {},
                  const QDateTime& ultimaLimpeza = {}, const QDateTime& ultimoBackup = {}) {
    Table& p = dados.tblPARAMETROS_DO_SISTEMA;
    p.edit();
    p.fieldByName("INTERVALO_CONEXAO").setAsInteger(conexao);
    p.fieldByName("INTERVALO_LIMPEZA_DADOS").setAsInteger(limpeza);
    p.fieldByName("INTERVALO_BACKUP").setAsInteger(backup);
    const QList<QPair<const char*, QDateTime>> carimbos{
        {"ULTIMA_CONEXAO", ultimaConexao}, {"ULTIMA_LIMPEZA", ultimaLimpeza}, {"ULTIMO_BACKUP", ultimoBackup}};
    for (const auto& [campo, quando] : carimbos) {
      if (quando.isValid()) p.fieldByName(campo).setAsDateTime(quando);
      else p.fieldByName(campo).clear();
    }
    p.post();
    SalvaTabela(p);
  }
  // The stamp as the file holds it; "" when blank.
  QString carimbo(const char* campo) {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Table p(banco, "PARAMETROS_DO_SISTEMA");
    p.open();
    const Field& f = p.fieldByName(campo);
    return f.isNull() ? QString() : f.asDateTime().toString("dd/MM/yyyy HH:mm");
  }
  void pedido(qint64 numero, const QDateTime& geracao) {
    Table& p = dados.tblPEDIDOS_DE_VENDA;
    p.append();
    p.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
    p.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(ProgramaDesk::Loja);
    p.fieldByName("NUMERO_DO_PEDIDO").setValue(numero);
    p.fieldByName("DATA_GERACAO_DO_PEDIDO").setAsDateTime(geracao);
    p.post();
    SalvaTabela(p);
  }
  QStringList pedidos() {
    QStringList l;
    Table& p = dados.tblPEDIDOS_DE_VENDA;
    for (p.first(); !p.eof(); p.next()) l << p.fieldByName("NUMERO_DO_PEDIDO").asString();
    return l;
  }
  bool fezBackup() const { return QFileInfo::exists(programa.pasta() + "Backup/CLIENTES.DB"); }

  ProgramaDesk programa;
  DadosPrincipal dados;
  JanelaFalsa janela;
  TarefasPeriodicas tarefas{dados, janela};
  QDateTime agora = Agora;
};

// Each job by its own interval and stamp; equality waits, and a stamp ahead of the clock (the
// clock was set back) does not hold the job off.
TEST_F(TarefasPeriodicasTeste, CadaTarefaRodaSoQuandoVenceu) {
  const struct {
    const char* caso;
    int conexao, limpeza, backup;
    QDateTime ultimaConexao, ultimaLimpeza, ultimoBackup;
    bool transmite, limpa, copia;
  } casos[] = {
      {"tudo desligado", 0, 0, 0, {}, {}, {}, false, false, false},
      {"carimbos em branco", 2, 30, 4, {}, {}, {}, true, true, true},
      {"três horas de duas", 2, 0, 0, Agora.addSecs(-3 * 3600), {}, {}, true, false, false},
      {"uma hora de duas", 2, 0, 0, Agora.addSecs(-3600), {}, {}, false, false, false},
      {"limpeza no instante exato", 0, 30, 0, {}, Agora.addDays(-30), {}, false, false, false},
      {"limpeza um minuto depois", 0, 30, 0, {}, Agora.addDays(-30).addSecs(-60), {}, false, true, false},
      {"backup de quatro horas aos cinco", 0, 0, 4, {}, {}, Agora.addSecs(-5 * 3600), false, false, true},
      {"backup feito há uma hora", 0, 0, 4, {}, {}, Agora.addSecs(-3600), false, false, false},
      {"relógio atrasado", 2, 30, 4, Agora.addYears(1), Agora.addYears(1), Agora.addYears(1), true, true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(programa.pasta() + "Backup").removeRecursively();
    janela.transmissoes = 0;
    parametros(c.conexao, c.limpeza, c.backup, c.ultimaConexao, c.ultimaLimpeza, c.ultimoBackup);
    const QString antes[] = {carimbo("ULTIMA_CONEXAO"), carimbo("ULTIMA_LIMPEZA"), carimbo("ULTIMO_BACKUP")};
    tarefas.TimerTimer();
    EXPECT_EQ(janela.transmissoes, c.transmite ? 1 : 0);
    EXPECT_EQ(fezBackup(), c.copia);
    EXPECT_EQ(carimbo("ULTIMA_CONEXAO"), c.transmite ? "15/03/2026 10:00" : antes[0]);
    EXPECT_EQ(carimbo("ULTIMA_LIMPEZA"), c.limpa ? "15/03/2026 10:00" : antes[1]);
    EXPECT_EQ(carimbo("ULTIMO_BACKUP"), c.copia ? "15/03/2026 10:00" : antes[2]);
  }
  EXPECT_TRUE(TextosPerguntados().isEmpty());
  EXPECT_TRUE(programa.log().contains("ULTIMO_BACKUP registrada em 15/03/2027 10:00:00, depois do relógio do computador: "
                                      "a tarefa é executada agora"))
      << programa.log().join('\n').toStdString();
}

// The stamp is the time the tick began, not the end of the transmission; a session window left
// open, or the button disabled, skips the transmission and still renews the stamp.
TEST_F(TarefasPeriodicasTeste, TransmissaoCarimbaOInicioMesmoSemTransmitir) {
  janela.aoTransmitir = [this] { agora = agora.addSecs(20 * 60); };
  parametros(2, 0, 0, Agora.addSecs(-3 * 3600));
  tarefas.TimerTimer();
  EXPECT_EQ(janela.transmissoes, 1);
  EXPECT_EQ(carimbo("ULTIMA_CONEXAO"), "15/03/2026 10:00");

  for (const bool janelaAberta : {true, false}) {
    SCOPED_TRACE(janelaAberta ? "janela aberta" : "botão desabilitado");
    janela.janelaAberta = janelaAberta;
    janela.habilitada = janelaAberta;
    agora = agora.addSecs(3 * 3600);
    tarefas.TimerTimer();
    EXPECT_EQ(janela.transmissoes, 1);
    EXPECT_EQ(carimbo("ULTIMA_CONEXAO"), agora.toString("dd/MM/yyyy HH:mm"));
  }
}

// 30 days on 15 March 2026 at 10:00: orders of 13 February stay, older ones go, and the
// window's order tables are read again.
TEST_F(TarefasPeriodicasTeste, LimpezaCortaNoDiaMenosOIntervalo) {
  pedido(1, QDateTime(QDate(2026, 2, 12), QTime(23, 59)));
  pedido(2, QDateTime(QDate(2026, 2, 13), QTime(0, 0)));
  pedido(3, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
  parametros(0, 30, 0);
  tarefas.TimerTimer();
  EXPECT_EQ(pedidos(), (QStringList{"2", "3"}));
  EXPECT_EQ(janela.atualizacoes, 1);
  EXPECT_TRUE(programa.log().contains("Limpeza de pedidos: 1 registros removidos"));
}

// The copy is taken through the open connection: the tables stay open and usable, and the
// backup's table holds what was committed.
TEST_F(TarefasPeriodicasTeste, BackupComAsTabelasAbertas) {
  pedido(7, Agora);
  QDir().mkpath(programa.pasta() + "Backup");
  programa.escreve("Backup/PEDIDOS_DE_VENDA.DB-journal", "velho");
  parametros(0, 0, 1);
  tarefas.TimerTimer();
  EXPECT_EQ(carimbo("ULTIMO_BACKUP"), "15/03/2026 10:00");
  EXPECT_TRUE(dados.tblPEDIDOS_DE_VENDA.active());
  pedido(8, Agora);
  EXPECT_EQ(pedidos(), (QStringList{"7", "8"}));
  EXPECT_FALSE(QFileInfo::exists(programa.pasta() + "Backup/PEDIDOS_DE_VENDA.DB-journal"));
  EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA", programa.pasta() + "Backup/"), 1);
  EXPECT_EQ(programa.linhasDaTabela("CLIENTES", programa.pasta() + "Backup/"), 1);
  EXPECT_EQ(QDir(programa.pasta() + "Backup").entryList(QDir::Files).size(),
            QDir(programa.dados()).entryList(QDir::Files).size());
}

// A backup that fails keeps its stamp and is tried at the next tick; a cleanup that fails has
// shown its box and waits a whole interval, so the box is not shown every minute. The jobs after
// a failing one still run.
TEST_F(TarefasPeriodicasTeste, TarefaQueFalha) {
  programa.escreve("Backup", "um arquivo no lugar da pasta");
  QFile::remove(programa.dados() + "NOTAS_FISCAIS.DB");
  parametros(2, 30, 4);
  tarefas.TimerTimer();
  EXPECT_EQ(janela.transmissoes, 1);
  EXPECT_EQ(carimbo("ULTIMA_CONEXAO"), "15/03/2026 10:00");
  EXPECT_EQ(carimbo("ULTIMA_LIMPEZA"), "15/03/2026 10:00");
  EXPECT_EQ(carimbo("ULTIMO_BACKUP"), "");
  EXPECT_EQ(TextosPerguntados(), QStringList{"Ocorreu um erro ao abrir o banco de dados.\rReinicie a aplicação para que "
                                             "as correções sejam feitas"});
  EXPECT_TRUE(programa.log().join('\n').contains("Não foi possível criar a pasta"));

  QFile::remove(programa.pasta() + "Backup");
  agora = agora.addSecs(60);
  tarefas.TimerTimer();
  EXPECT_EQ(carimbo("ULTIMO_BACKUP"), "15/03/2026 10:01");
  EXPECT_EQ(carimbo("ULTIMA_LIMPEZA"), "15/03/2026 10:00");
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

// What the window is doing decides what a tick with all three jobs due may run. A session or an
// import: no second session, the connection stamp renewed, cleanup and backup left for later. A
// modal window or a row half edited: only the backup (an import or a cleanup would reload the
// order tables under it). An open transaction: nothing, not even a stamp. Whatever waited runs
// at the next free tick.
TEST_F(TarefasPeriodicasTeste, OQueAJanelaFazDecideOQueOTiqueRoda) {
  const struct {
    const char* caso;
    bool emCurso, modal, edicao, transacao;
    bool transmite, carimbaConexao, limpa, copia;
  } casos[] = {
      {"janela livre", false, false, false, false, true, true, true, true},
      {"sessão ou importação", true, false, false, false, false, true, false, false},
      {"sessão sob janela modal", true, true, false, false, false, true, false, false},
      {"janela modal", false, true, false, false, false, false, false, true},
      {"linha em edição", false, false, true, false, false, false, false, true},
      {"transação aberta", true, false, false, true, false, false, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(programa.pasta() + "Backup").removeRecursively();
    janela.transmissoes = 0;
    parametros(2, 30, 4);
    janela.emCurso = c.emCurso;
    janela.modal = c.modal;
    if (c.edicao) dados.tblCLIENTES.edit();
    if (c.transacao) dados.dtbsOffLine.startTransaction();
    tarefas.TimerTimer();
    if (c.transacao) dados.dtbsOffLine.rollback();
    dados.tblCLIENTES.cancel();
    EXPECT_EQ(janela.transmissoes, c.transmite ? 1 : 0);
    EXPECT_EQ(carimbo("ULTIMA_CONEXAO"), c.carimbaConexao ? "15/03/2026 10:00" : "");
    EXPECT_EQ(carimbo("ULTIMA_LIMPEZA"), c.limpa ? "15/03/2026 10:00" : "");
    EXPECT_EQ(carimbo("ULTIMO_BACKUP"), c.copia ? "15/03/2026 10:00" : "");
    EXPECT_EQ(fezBackup(), c.copia);

    janela.emCurso = janela.modal = false;
    tarefas.TimerTimer();
    // Once over the two ticks, unless the busy one renewed the stamp instead.
    EXPECT_EQ(janela.transmissoes, c.carimbaConexao && !c.transmite ? 0 : 1);
    EXPECT_NE(carimbo("ULTIMA_LIMPEZA"), "");
    EXPECT_TRUE(fezBackup());
  }
}

// The options window posts its whole row, and the timer stamps that row: neither takes back what
// the other wrote, the backup's stamp made under the open window nor the interval posted while
// a transmission ran.
TEST_F(TarefasPeriodicasTeste, CarimbosEJanelaDeOpcoesNaoApagamUmAoOutro) {
  parametros(2, 0, 4);
  ParametrosSistema opcoes(dados.dtbsOffLine);
  opcoes.FormCreate();
  Table& linha = opcoes.tblPARAMETROS_DO_SISTEMA;
  linha.edit();
  ASSERT_EQ(opcoes.DefineIntervalo("INTERVALO_LIMPEZA_DADOS", 60), "");
  janela.modal = true;
  tarefas.TimerTimer();
  janela.modal = false;
  linha.post();
  SalvaTabela(linha);
  EXPECT_EQ(janela.transmissoes, 0);
  EXPECT_EQ(carimbo("ULTIMO_BACKUP"), "15/03/2026 10:00");

  janela.aoTransmitir = [&] {
    linha.edit();
    ASSERT_EQ(opcoes.DefineIntervalo("INTERVALO_BACKUP", 8), "");
    linha.post();
    SalvaTabela(linha);
  };
  tarefas.TimerTimer();
  EXPECT_EQ(janela.transmissoes, 1);
  EXPECT_EQ(carimbo("ULTIMA_CONEXAO"), "15/03/2026 10:00");
  EXPECT_EQ(carimbo("ULTIMO_BACKUP"), "15/03/2026 10:00");
  Database banco(programa.dados());
  banco.addPassword(SenhaSessao());
  Table guardada(banco, "PARAMETROS_DO_SISTEMA");
  guardada.open();
  EXPECT_EQ(guardada.fieldByName("INTERVALO_LIMPEZA_DADOS").asInteger(), 60);
  EXPECT_EQ(guardada.fieldByName("INTERVALO_BACKUP").asInteger(), 8);
}
}  // namespace
