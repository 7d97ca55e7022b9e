#include "desk/principal/TarefasPeriodicas.h"

#include "core/AcessoBanco.h"
#include "core/Backup.h"
#include "core/LimpaDados.h"
#include "core/Programa.h"
#include "core/db/Conversoes.h"
#include "desk/comum/DadosPrincipal.h"

namespace {
// An hour in days as the stamps have always counted it.
constexpr double Hora = 0.041666666667;
constexpr double Dia = 1;

Field& campo(const DataSet& t, const char* nome) { return t.fieldByName(QLatin1String(nome)); }
}  // namespace

TarefasPeriodicas::TarefasPeriodicas(DadosPrincipal& dados, Janela& janela)
    : dados_(dados), janela_(janela) {}

void TarefasPeriodicas::TimerTimer() {
  Table& parametros = dados_.tblPARAMETROS_DO_SISTEMA;
  // A stamp would join the open transaction, and the backup would copy what it has not committed.
  if (!parametros.active() || dados_.dtbsOffLine.inTransaction()) return;
  // The options window edits the row through a cursor of its own.
  protege([&] { parametros.refresh(); });
  if (janela_.TrabalhoEmCurso()) {
    protege([this] { transmissao(false); });
    return;
  }
  // An import after the transmission, or the cleanup, would reload the order tables under a
  // quantity prompt, a picker or a row being typed; the backup copies what is committed.
  if (!janela_.JanelaModalAberta() && !linhaEmEdicao()) {
    protege([this] { transmissao(true); });
    protege([this] { limpeza(); });
  }
  protege([this] { backup(); });
}

bool TarefasPeriodicas::linhaEmEdicao() const {
  for (const Table* t : {&dados_.tblDISTRIBUIDORAS, &dados_.tblCLIENTES, &dados_.tblPARAMETROS_DO_SISTEMA,
                         &dados_.tblITENS_NOVOS, &dados_.tblSTATUS_EM_PEDIDOS, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA,
                         &dados_.tblPRODUTOS, &dados_.tblPRODUTOSAux, &dados_.tblPRODUTOS_TEMP,
                         &dados_.tblPEDIDOS_DE_VENDA, &dados_.tblPROMOCOES, &dados_.tblITENS_PROMOCAO})
    if (t->state() == DataSetState::Edit || t->state() == DataSetState::Insert) return true;
  return false;
}

// Strictly after the due time. A stamp later than now (the clock was set back) would hold the job
// off until the clock catches up with it: the job is due.
bool TarefasPeriodicas::vence(const char* intervalo, const char* ultima, double unidade, const QDateTime& agora) {
  const Table& parametros = dados_.tblPARAMETROS_DO_SISTEMA;
  const double periodo = campo(parametros, intervalo).asFloat();
  if (periodo <= 0) return false;
  const Field& carimbo = campo(parametros, ultima);
  const double hoje = DiaNumero(agora);
  if (hoje < carimbo.asFloat()) {
    GravaLog(QStringLiteral("%1 registrada em %2, depois do relógio do computador: a tarefa é executada agora")
                 .arg(QLatin1String(ultima), carimbo.asString()));
    return true;
  }
  return hoje > carimbo.asFloat() + periodo * unidade;
}

// The row as stored, so that the post changes the stamp alone: the options window may have
// posted the row since the tick read it.
void TarefasPeriodicas::gravaCarimbo(const char* campoCarimbo, const QDateTime& quando) {
  Table& parametros = dados_.tblPARAMETROS_DO_SISTEMA;
  parametros.refresh();
  parametros.edit();
  campo(parametros, campoCarimbo).setAsDateTime(quando);
  parametros.post();
  SalvaTabela(parametros);
}

// A job that fails is not reported; its stamp stays, so the next tick tries it again.
template <typename Tarefa>
void TarefasPeriodicas::protege(Tarefa tarefa) {
  try {
    tarefa();
  } catch (...) {
    try {
      dados_.tblPARAMETROS_DO_SISTEMA.cancel();
    } catch (...) {
    }
  }
}

// The stamp is renewed also when no transmission started, so a server that is down, a window
// left open or a session running is not followed by another one every minute.
void TarefasPeriodicas::transmissao(bool podeTransmitir) {
  const QDateTime t = Agora();
  if (!vence("INTERVALO_CONEXAO", "ULTIMA_CONEXAO", Hora, t)) return;
  if (podeTransmitir && !janela_.JanelaTransmissaoExiste() && janela_.TransmissaoHabilitada())
    janela_.TransmiteAutomatico();
  gravaCarimbo("ULTIMA_CONEXAO", t);
}

void TarefasPeriodicas::limpeza() {
  const QDateTime t = Agora();
  if (!vence("INTERVALO_LIMPEZA_DADOS", "ULTIMA_LIMPEZA", Dia, t)) return;
  const int dias = campo(dados_.tblPARAMETROS_DO_SISTEMA, "INTERVALO_LIMPEZA_DADOS").asInteger();
  // A cleanup that failed has shown its box: it is tried again an interval later, not every minute.
  LimpaDados(dados_.dtbsOffLine, t.date().addDays(-dias));
  gravaCarimbo("ULTIMA_LIMPEZA", t);
  for (Table* tabela : {&dados_.tblPEDIDOS_DE_VENDA, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA,
                        &dados_.tblSTATUS_EM_PEDIDOS, &dados_.tblITENS_NOVOS})
    if (tabela->active()) tabela->refresh();
  janela_.AtualizaPedidosNaJanela();
}

void TarefasPeriodicas::backup() {
  const QDateTime t = Agora();
  if (!vence("INTERVALO_BACKUP", "ULTIMO_BACKUP", Hora, t)) return;
  if (FazBackupComTabelasAbertas(PastaPrograma(), dados_.dtbsOffLine)) gravaCarimbo("ULTIMO_BACKUP", t);
}
