/*
 * Tests how the desk starts and closes through TfrmPrincipal. Each test prepares the folder held
 * by ProgramaDesk: the configuration file PCaravela.ini, the markers PCaravela.CTL and
 * PCaravela.BKP, a Backup copy, and tables that are damaged, removed or locked. It then runs
 * FormCreate through inicia and checks the store combo, the open tables, the globals BancoDadosOK,
 * SemBackupAoSair and RestauracaoSolicitada, and the questions recorded by RespostasMensagem.
 * Questions are answered from a queue filled with enfileira, so fecha queues the closing
 * confirmation before it calls close. Many tests then close or destroy the window, so the
 * end-of-run rules are exercised as well.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/db/TravaTabela.h"
#include "core/gui/TfrmMensagem.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/principal/TfrmSplash.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// The only combo entry the sample data yields, for store 1234.
const QString Loja = QStringLiteral("NORVA MATRIZ - 1234 - DROGARIA CENTRAL");

class InicioDesk : public ::testing::Test {
 protected:
  void inicia() {
    // Replaces any earlier window; by the time FormCreate returns, the whole start-up has run and
    // its questions are already recorded.
    janela = std::make_unique<TfrmPrincipal>();
    janela->FormCreate();
  }
  // Closes the window answering the confirmation, then destroys it.
  bool fecha(int resposta = mrYes) {
    RespostasMensagem::enfileira(resposta);
    // Only a window that accepted the close is destroyed; one that refused stays alive so the test
    // can still inspect it.
    const bool fechou = janela->close();
    if (fechou) janela.reset();
    return fechou;
  }
  DadosPrincipal& dados() { return janela->dados(); }
  QStringList titulos() const {
    // Titles of the recorded questions, in order; the tests compare the whole list so that any
    // extra question also fails.
    QStringList t;
    for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) t << p.titulo;
    return t;
  }
  QString texto(const QString& titulo) const {
    for (const PerguntaMensagem& p : RespostasMensagem::perguntas())
      if (p.titulo == titulo) return p.texto;
    // A text that matches no expected message, returned when no question had this title; when
    // several did, the first one wins.
    return QStringLiteral("<não perguntado>");
  }
  QStringList lojas() const {
    QStringList l;
    for (int i = 0; i < janela->cmbxCliente->count(); ++i) l << janela->cmbxCliente->itemText(i);
    return l;
  }
  // Copies the current, sound data folder to Backup, where the restore tests fetch it.
  void criaBackup() const { programa.copiaDados(programa.pasta() + "Backup"); }

  ProgramaDesk programa;
  std::unique_ptr<TfrmPrincipal> janela;
};

TEST_F(InicioDesk, PrimeiraPartidaGravaAConfiguracaoEAbreADesk) {
  // Start-up destroys the splash through the global frmSplash and sets it to null, so the test
  // keeps no pointer of its own.
  new TfrmSplash();
  inicia();
  // With no configuration file, start-up writes the data folder as the file's only line, creates
  // the run marker and the NFe and Arquivos folders, and opens the product table named after the
  // store's state.
  EXPECT_EQ(programa.linhas("PCaravela.ini"), QStringList{programa.pasta() + "Dados"});
  EXPECT_EQ(dados().dtbsOffLine.pasta(), programa.dados());
  EXPECT_TRUE(programa.existe("PCaravela.CTL"));
  EXPECT_TRUE(QFileInfo(programa.pasta() + "NFe").isDir());
  EXPECT_TRUE(QFileInfo(programa.pasta() + "Arquivos").isDir());
  EXPECT_EQ(frmSplash, nullptr);
  EXPECT_EQ(lojas(), QStringList{Loja});
  EXPECT_EQ(dados().CodigoLojaAtual, "1234");
  EXPECT_EQ(dados().tblPRODUTOS.tableName(), "PRODUTOSRJ.DB");
  EXPECT_TRUE(dados().tblITENS_PROMOCAO.active());
  EXPECT_TRUE(janela->Timer->isActive());
  EXPECT_TRUE(janela->pnlProdutosOpcoes->isEnabled());
  EXPECT_TRUE(janela->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(BancoDadosOK);
  EXPECT_FALSE(janela->inicio().Encerrando());
  EXPECT_EQ(titulos(), QStringList());
}

// The first store's catalogue is empty: the start's question opens with the splash gone, which
// stays on top of everything and would hide it.
TEST_F(InicioDesk, PerguntaDoCatalogoVazioNaoFicaSobOSplash) {
  {
    // Adds store 1000 in SP next to 1234; the product table that opens is PRODUTOSSP, whose empty
    // catalogue triggers the question.
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Table clientes(banco, QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.append();
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(ProgramaDesk::Filial);
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(1000);
    clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("DROGARIA PAULISTA"));
    clientes.fieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("SP"));
    clientes.post();
    SalvaTabela(clientes);
  }
  new TfrmSplash();
  // With canned answers switched off, real message windows open. The 5 ms timer records each
  // title, notes whether the splash is showing at that moment and answers No.
  RespostasMensagem::desativa();
  QStringList perguntas;
  bool splashVisivel = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!frmMensagem || !frmMensagem->isVisible()) return;
    perguntas << frmMensagem->windowTitle();
    splashVisivel = splashVisivel || (frmSplash && frmSplash->isVisible());
    frmMensagem->done(mrNo);
  });
  vigia.start(5);
  inicia();
  vigia.stop();
  RespostasMensagem::ativa();
  EXPECT_EQ(perguntas, QStringList{"Cadastro de produtos"});
  EXPECT_FALSE(splashVisivel);
  EXPECT_EQ(dados().tblPRODUTOS.tableName(), "PRODUTOSSP.DB");
}

TEST_F(InicioDesk, LinhaUmComPastaInexistenteDesceEDadosAssumeSeuLugar) {
  programa.escreve("PCaravela.ini", "/nao/existe\r\n[LAYOUT]\r\nDESCRICAO_DO_PRODUTO=N\r\n");
  inicia();
  EXPECT_EQ(programa.linhas("PCaravela.ini"),
            (QStringList{programa.pasta() + "Dados", "/nao/existe", "[LAYOUT]", "DESCRICAO_DO_PRODUTO=N"}));
  EXPECT_EQ(dados().dtbsOffLine.pasta(), programa.dados());
}

TEST_F(InicioDesk, LinhaUmComPastaExistenteEAPastaDeDados) {
  const QString outra = programa.pasta() + "Outra";
  programa.copiaDados(outra);
  programa.escreve("PCaravela.ini", (outra + "\r\n").toUtf8());
  inicia();
  // pasta() reports the folder with a trailing slash, while the configuration file keeps the path
  // exactly as it was written.
  EXPECT_EQ(dados().dtbsOffLine.pasta(), outra + '/');
  EXPECT_EQ(programa.linhas("PCaravela.ini"), QStringList{outra});
  EXPECT_EQ(lojas(), QStringList{Loja});
}

TEST_F(InicioDesk, MarcaDeRestauracaoTrazOBackupAntesDeAbrirOBanco) {
  criaBackup();
  programa.danifica("Dados/CLIENTES.DB");
  // The marker's content is a single blank line; only its presence is checked.
  programa.escreve("PCaravela.BKP", " \r\n");
  inicia();
  // The backup replaced the damaged CLIENTES before any table opened, so no error is asked and the
  // marker is consumed.
  EXPECT_FALSE(programa.existe("PCaravela.BKP"));
  EXPECT_EQ(lojas(), QStringList{Loja});
  EXPECT_EQ(titulos(), QStringList());
  EXPECT_TRUE(programa.log().contains("Executando restauração do backup por solicitação do usuário"));
  EXPECT_TRUE(BancoDadosOK);
}

// The damaged table comes from the backup: only a validation after the restore can find it.
TEST_F(InicioDesk, AsDuasMarcasRestauramEDepoisValidam) {
  criaBackup();
  programa.danifica("Backup/ROTAS_DE_ENTREGA.DB");
  programa.escreve("PCaravela.BKP", " \r\n");
  programa.escreve("PCaravela.CTL", " \r\n");
  inicia();
  // The restore brings back the damaged table, and the validation that runs after it moves that
  // table aside as .erro.db, leaves an empty table in its place and keeps the CTL marker for the
  // current run.
  EXPECT_TRUE(programa.existe("Dados/ROTAS_DE_ENTREGA.DB.erro.db"));
  EXPECT_EQ(programa.linhasDaTabela("ROTAS_DE_ENTREGA"), 0);
  EXPECT_TRUE(programa.existe("PCaravela.CTL"));
  EXPECT_EQ(lojas(), QStringList{Loja});
}

// A second start-up (after the installer) begins with the window's tables open: the check after
// the first one's marker must not find them busy.
TEST_F(InicioDesk, SegundaPartidaValidaSemAcharAsTabelasDaJanelaOcupadas) {
  inicia();
  ASSERT_TRUE(dados().tblCLIENTES.active());
  // A second FormCreate on the same window, whose tables are still open, stands in for the start
  // after the installer.
  janela->FormCreate();
  EXPECT_EQ(titulos(), QStringList());
  EXPECT_FALSE(janela->inicio().Encerrando());
  EXPECT_TRUE(BancoDadosOK);
  EXPECT_EQ(lojas(), QStringList{Loja});
}

TEST_F(InicioDesk, ValidacaoSemArquivoDeEstruturaAvisaERegistraEAMarcaFica) {
  programa.escreve("PCaravela.CTL", " \r\n");
  // The validation needs the structure file PCaravela.est; without it, one warning names the file
  // and one log line records it.
  QFile::remove(programa.pasta() + "PCaravela.est");
  inicia();
  EXPECT_EQ(titulos(), QStringList{"Validação do banco de dados"});
  EXPECT_TRUE(texto("Validação do banco de dados").contains("PCaravela.est"));
  EXPECT_TRUE(programa.log().filter("PCaravela.est").size() == 1);
  EXPECT_FALSE(BancoDadosOK);
  EXPECT_EQ(lojas(), QStringList{Loja});
  ASSERT_TRUE(fecha());
  // At close the validation marker stays and no backup is made, because BancoDadosOK was cleared.
  EXPECT_TRUE(programa.existe("PCaravela.CTL"));
  EXPECT_FALSE(programa.existe("Backup"));
}

// A table to lose from Dados: removed when remove is true, otherwise damaged, with the error code
// the log must show.
struct TabelaPerdida {
  const char* arquivo;
  bool remove;  // otherwise damaged
  int codigo;
};

class InicioDeskTabelaPerdida : public InicioDesk, public ::testing::WithParamInterface<TabelaPerdida> {};

// The backup comes back with a notice, and nothing of this run may replace it.
TEST_P(InicioDeskTabelaPerdida, RestauraOBackupComAvisoESemBackupAoSair) {
  criaBackup();
  const QString arquivo = QStringLiteral("Dados/") + GetParam().arquivo;
  // A removed table and a damaged one take the same path, with only the code in the log differing.
  if (GetParam().remove) QFile::remove(programa.pasta() + arquivo);
  else programa.danifica(arquivo);
  new TfrmSplash();
  inicia();
  EXPECT_EQ(frmSplash, nullptr);
  EXPECT_EQ(titulos(), QStringList{"Recuperação do banco de dados"});
  EXPECT_EQ(texto("Recuperação do banco de dados"),
            "Será restaurado o backup do banco de dados\rSe o erro persistir, entre em contato com a NORVA");
  EXPECT_TRUE(programa.log().contains(
      QStringLiteral("Executando restauração do backup por erro nas tabelas. Erro: %1").arg(GetParam().codigo)));
  EXPECT_EQ(lojas(), QStringList{Loja});
  // After a restore, this run must not overwrite the backup it just used.
  EXPECT_TRUE(SemBackupAoSair);
  EXPECT_FALSE(BancoDadosOK);
  // The backup's CLIENTES is deleted before closing, so its absence afterwards proves the close
  // made no new backup.
  QFile::remove(programa.pasta() + "Backup/CLIENTES.DB");
  ASSERT_TRUE(fecha());
  EXPECT_FALSE(programa.existe("Backup/CLIENTES.DB"));
  EXPECT_TRUE(programa.existe("PCaravela.CTL"));
}

INSTANTIATE_TEST_SUITE_P(Codigos, InicioDeskTabelaPerdida,
                         ::testing::Values(TabelaPerdida{"CLIENTES.DB", false, CodigoErro::ArquivoCorrompido},
                                           TabelaPerdida{"DISTRIBUIDORAS.DB", true, CodigoErro::TabelaInexistente}));

// The repair closes the database under the start: the start goes on with its tables open again,
// whether the damage shows when the first tables open or in the validation after an unclean
// shutdown.
TEST_F(InicioDesk, TabelaDanificadaSemBackupEReparadaEAPartidaSegue) {
  struct Caso {
    bool marca;
    QStringList titulos;
  };
  // Without the marker, the damage shows when the first tables open and is reported; with the
  // marker, the validation finds and repairs it without asking.
  const Caso casos[] = {{false, {"Recuperação do banco de dados"}}, {true, {}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.marca ? "após um encerramento anormal" : "ao abrir as primeiras tabelas");
    // Each case works on a folder of its own, and the checks read the files through outro.
    ProgramaDesk outro;
    outro.danifica("Dados/PARAMETROS_DO_SISTEMA.DB");
    if (caso.marca) outro.escreve("PCaravela.CTL", " \r\n");
    inicia();
    EXPECT_EQ(titulos(), caso.titulos);
    EXPECT_TRUE(outro.existe("Dados/PARAMETROS_DO_SISTEMA.DB.erro.db"));
    EXPECT_EQ(lojas(), QStringList{Loja});
    EXPECT_EQ(dados().CodigoLojaAtual, "1234");
    EXPECT_FALSE(janela->pnlPedidos->isHidden());
    // The repair closes the database, so every table the start-up had opened must be active again
    // once it finishes.
    for (Table* t : {&dados().tblDISTRIBUIDORAS, &dados().tblCLIENTES, &dados().tblPARAMETROS_DO_SISTEMA,
                     &dados().tblITENS_NOVOS, &dados().tblPEDIDOS_DE_VENDA})
      EXPECT_TRUE(t->active()) << t->tableName().toStdString();
    // The window is destroyed while outro's folder still exists, before the next case starts.
    janela.reset();
  }
}

TEST_F(InicioDesk, PastaDeDadosAusenteRodaOInstaladorEAbreAPastaQueEleConfigurou) {
  QDir(programa.dados()).removeRecursively();
  const QString instalada = programa.pasta() + "Instalada";
  // The installer stub writes Instalada as the data folder; start-up then opens the folder the
  // stub configured.
  programa.instaladorQueConfigura(instalada);
  inicia();
  EXPECT_EQ(titulos(), QStringList{"Inicialização do banco de dados"});
  EXPECT_EQ(texto("Inicialização do banco de dados"),
            "O diretório do banco de dados não está configurado\rConfigure-o na próxima janela");
  EXPECT_EQ(dados().dtbsOffLine.pasta(), instalada + '/');
  EXPECT_EQ(lojas(), QStringList{Loja});
  EXPECT_TRUE(janela->Timer->isActive());
  EXPECT_FALSE(BancoDadosOK);
}

TEST_F(InicioDesk, SemPastaDeDadosNemInstaladorPerguntaSeReconfiguraEEscondeOsPaineis) {
  QDir(programa.dados()).removeRecursively();
  // The first two answers acknowledge the missing folder and the installer notice, and the third
  // declines to reconfigure.
  RespostasMensagem::enfileira(mrOk);
  RespostasMensagem::enfileira(mrOk);
  RespostasMensagem::enfileira(mrNo);
  inicia();
  EXPECT_EQ(titulos(), (QStringList{"Inicialização do banco de dados", "Instalação do e-Norva", "Inicialização do ENORva"}));
  EXPECT_TRUE(texto("Inicialização do ENORva").startsWith("Ocorreu o seguinte erro ao iniciar o ENORva:\r"));
  EXPECT_TRUE(texto("Inicialização do ENORva").endsWith("\rVocê deseja reconfigurar o ENORva?"));
  EXPECT_TRUE(janela->pnlPedidos->isHidden());
  EXPECT_TRUE(janela->pnlProdutosPrincipal->isHidden());
  EXPECT_FALSE(BancoDadosOK);
}

// Another program holds a table: the code is reported, and the validation that follows stops
// the program.
TEST_F(InicioDesk, TabelaOcupadaInformaOCodigoEAValidacaoEncerra) {
  // Another Database holds CLIENTES exclusively, so opening it during start-up fails with the
  // engine's busy code.
  Database outro(programa.dados());
  outro.addPassword(SenhaSessao());
  Table clientes(outro, "CLIENTES");
  clientes.setExclusive(true);
  clientes.open();
  inicia();
  EXPECT_EQ(titulos(), (QStringList{"Erro na inicialização do banco de dados", "Validação do banco de dados"}));
  EXPECT_TRUE(texto("Erro na inicialização do banco de dados")
                  .startsWith("Entre em contato com a NORVA e informe o seguinte erro:\rCódigo do erro: 10243\rTable is busy"));
  // The validation after the failure ends the program before any store reaches the combo.
  EXPECT_TRUE(janela->inicio().Encerrando());
  EXPECT_FALSE(BancoDadosOK);
  EXPECT_EQ(janela->cmbxCliente->count(), 0);
}

// The updater holds its run and the tables it replaces: a desk started meanwhile says, in the
// user's language, that an update is being applied, and leaves without touching a table, the
// marker of an unclean shutdown as it found it.
TEST_F(InicioDesk, AtualizacaoEmAndamentoPedeQueSeAguardeSemTocarNasTabelas) {
  for (const bool marcaAnterior : {false, true}) {
    SCOPED_TRACE(marcaAnterior ? "last run ended unclean" : "last run ended clean");
    RespostasMensagem::limpa();
    if (marcaAnterior) programa.escreve("PCaravela.CTL", " \r\n");
    else QFile::remove(programa.pasta() + "PCaravela.CTL");
    // The updater's lock on its own run is what tells start-up that an update is underway, rather
    // than an ordinary busy table.
    const TravaTabela execucao(PastaPrograma() + "PRenova", true);
    Database atualizador(programa.dados());
    atualizador.addPassword(SenhaSessao());
    Table clientes(atualizador, "CLIENTES");
    clientes.setExclusive(true);
    clientes.open();
    inicia();
    EXPECT_EQ(titulos(), QStringList{"Atualização de versão"});
    EXPECT_EQ(texto("Atualização de versão"),
              "Uma atualização de versão do sistema está sendo aplicada.\rAguarde o seu término: o sistema será "
              "reiniciado em seguida");
    // The notice is informational, not an error.
    EXPECT_EQ(RespostasMensagem::perguntas().value(0).tipo, mtInformation);
    EXPECT_TRUE(janela->inicio().Encerrando());
    EXPECT_FALSE(dados().tblCLIENTES.active());
    janela.reset();
    // The CTL marker is left exactly as it was found in both cases.
    EXPECT_EQ(programa.existe("PCaravela.CTL"), marcaAnterior);
  }
}

TEST_F(InicioDesk, NenhumaLojaRodaOInstaladorEListaSoAAusencia) {
  {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Table clientes(banco, "CLIENTES");
    clientes.open();
    // Deletes the sample data's only store, leaving CLIENTES empty.
    clientes.deleteRecord();
    clientes.close();
  }
  inicia();
  EXPECT_EQ(titulos(), QStringList{"Instalação do e-Norva"});
  EXPECT_EQ(lojas(), QStringList{"<Não há lojas cadastradas>"});
  // With no store, a placeholder code stands in and the product options stay disabled.
  EXPECT_EQ(dados().CodigoLojaAtual, "999999");
  EXPECT_FALSE(janela->pnlProdutosOpcoes->isEnabled());
  EXPECT_TRUE(BancoDadosOK);
}

// Codes the engine here never raises, answered as the platform's were.
TEST_F(InicioDesk, RespostasAosOutrosCodigos) {
  struct Caso {
    int codigo;
    QStringList titulos;
    bool semBackup;
    QString log;
  };
  // Code 4 restores silently, IndiceCorrompido restores with a notice, and SenhaInvalida only
  // reports; the last two forbid the backup at close.
  const Caso casos[] = {
      {4, {}, false, "Executando restauração do backup por erro nas tabelas. Erro: 4"},
      {CodigoErro::IndiceCorrompido, {"Recuperação do banco de dados"}, true,
       "Executando restauração do backup por erro nas tabelas. Erro: 8963"},
      {CodigoErro::SenhaInvalida, {"Erro na inicialização do banco de dados"}, true, {}},
  };
  inicia();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    RespostasMensagem::limpa();
    // The globals are reset before each call, so every case starts from a sound, backup-allowed
    // state.
    SemBackupAoSair = false;
    BancoDadosOK = true;
    // Called on an already opened window; whatever it does, the tables must be open again
    // afterwards.
    janela->inicio().RespondeErroPrimeirasTabelas(ErroBanco(caso.codigo, "falha"));
    EXPECT_TRUE(dados().tblCLIENTES.active());
    EXPECT_TRUE(dados().tblITENS_NOVOS.active());
    EXPECT_EQ(titulos(), caso.titulos);
    EXPECT_EQ(SemBackupAoSair, caso.semBackup);
    EXPECT_FALSE(BancoDadosOK);
    if (!caso.log.isEmpty()) {
      EXPECT_TRUE(programa.log().contains(caso.log));
    }
  }
  // Only the SenhaInvalida case asked this title, so the first match is its text, with the engine
  // code in front of the message.
  EXPECT_EQ(texto("Erro na inicialização do banco de dados"),
            "Entre em contato com a NORVA e informe o seguinte erro:\rCódigo do erro: 10253\rfalha");
  // The log shows that a validation took place during these cases.
  EXPECT_TRUE(programa.log().contains("Validação do banco de dados"));
}

TEST_F(InicioDesk, FechamentoNormalEsvaziaATemporariaFazBackupEApagaAMarca) {
  inicia();
  // A row left in the temporary product table checks that a normal close empties it.
  Table& temporaria = dados().tblPRODUTOS_TEMP;
  temporaria.open();
  temporaria.append();
  temporaria.fieldByName("CODIGO_DO_PRODUTO").setAsInteger(1);
  temporaria.post();
  ASSERT_TRUE(fecha());
  // The confirmation was answered Yes, so the temporary table is emptied, a backup is made and
  // both markers are removed.
  EXPECT_EQ(titulos(), QStringList{"Encerramento do sistema"});
  EXPECT_EQ(texto("Encerramento do sistema"), "Confirma encerramento do sistema?");
  EXPECT_EQ(programa.linhasDaTabela("PRODUTOS_TEMP"), 0);
  EXPECT_TRUE(programa.existe("Backup/CLIENTES.DB"));
  EXPECT_FALSE(programa.existe("PCaravela.CTL"));
  EXPECT_FALSE(programa.existe("PCaravela.BKP"));
}

TEST_F(InicioDesk, NaoAoEncerramentoMantemADesk) {
  inicia();
  // Answering No keeps the tables open and makes no backup.
  EXPECT_FALSE(fecha(mrNo));
  EXPECT_TRUE(dados().tblCLIENTES.active());
  EXPECT_FALSE(programa.existe("Backup"));
}

// What happened during the run decides the close: no backup unless the database is sound.
TEST_F(InicioDesk, PedidosEErrosDaExecucaoDecidemOFechamento) {
  struct Caso {
    const char* nome;
    std::function<void(TfrmPrincipal&)> acontece;
    QString titulo;
    QString log;
    bool restauracao;
    bool validacao;
  };
  // Each case records what the next start must do: validation leaves CTL, restore leaves BKP, a
  // damaging database error leaves both, and a harmless one leaves only CTL; none allows a backup.
  const Caso casos[] = {
      {"valida", [](TfrmPrincipal& j) { j.mnArqBDValida->trigger(); }, "Validação do banco de dados",
       "Validação do banco de dados solicitada", false, true},
      {"restaura", [](TfrmPrincipal& j) { j.mnArqBDRestaura->trigger(); }, "Restauração do banco de dados",
       "Restauração de backup solicitada", true, false},
      {"erro de banco",
       [](TfrmPrincipal& j) {
         j.ApplicationEvents1Exception(std::make_exception_ptr(ErroBanco(CodigoErro::ArquivoCorrompido, "quebrou")));
       },
       "Erro inesperado!", "quebrou", true, true},
      // The session's work stays: orders sent in it must not come back unsent.
      {"erro de banco sem dano",
       [](TfrmPrincipal& j) {
         j.ApplicationEvents1Exception(std::make_exception_ptr(ErroBanco(CodigoErro::ViolacaoChave, "chave repetida")));
       },
       "Erro inesperado!", "chave repetida", false, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh folder per case, so the markers found after each close come from that case alone.
    ProgramaDesk outro;
    inicia();
    caso.acontece(*janela);
    EXPECT_EQ(titulos(), QStringList{caso.titulo});
    EXPECT_TRUE(outro.log().contains(caso.log));
    ASSERT_TRUE(fecha());
    EXPECT_FALSE(outro.existe("Backup"));
    EXPECT_EQ(outro.existe("PCaravela.BKP"), caso.restauracao);
    EXPECT_EQ(outro.existe("PCaravela.CTL"), caso.validacao);
  }
  // The recorded list holds only the last case's questions, so its first entry is the
  // unexpected-error notice.
  EXPECT_EQ(RespostasMensagem::perguntas().first().texto,
            "Ocorreu um erro inesperado na aplicação. É recomendável reiniciar o sistema para que seja feita a "
            "consistência dos dados.");
}

// The updater waits for the desk to end: nothing is asked, and the window's end-of-run rules run.
TEST_F(InicioDesk, AtualizacaoEncerraSemPerguntarEDestroiAJanela) {
  // With and without a restore request, the updater's close must leave the same markers as a
  // normal close would.
  for (bool restauracao : {false, true}) {
    SCOPED_TRACE(restauracao ? "com restauração pedida" : "sem pedidos");
    ProgramaDesk outro;
    inicia();
    if (restauracao) janela->mnArqBDRestaura->trigger();
    // The window is released to a QPointer because ExecutaAtualizador destroys it through a
    // deferred delete; flushing deferred deletes must then leave the pointer null.
    QPointer<TfrmPrincipal> viva = janela.release();
    ExecutaAtualizador(viva->dados().dtbsOffLine, outro.pasta() + "Arquivos/40_CAX.ZIP");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viva.isNull());
    // If the window survived, deleting it here still frees it; on a null QPointer this does
    // nothing.
    delete viva;
    EXPECT_FALSE(titulos().contains("Encerramento do sistema"));
    // The run marker is removed as in a normal close, and BKP exists only when a restore was
    // asked.
    EXPECT_FALSE(outro.existe("PCaravela.CTL"));
    EXPECT_EQ(outro.existe("PCaravela.BKP"), restauracao);
  }
}

TEST_F(InicioDesk, ErroQueNaoEDeBancoVaiSoParaOLog) {
  inicia();
  // An exception that is not a database error is only logged; no question is asked and none of the
  // three flags changes.
  janela->ApplicationEvents1Exception(std::make_exception_ptr(std::runtime_error("falha qualquer")));
  EXPECT_EQ(titulos(), QStringList());
  EXPECT_TRUE(programa.log().contains("falha qualquer"));
  EXPECT_TRUE(BancoDadosOK);
  EXPECT_FALSE(SemBackupAoSair);
  EXPECT_FALSE(RestauracaoSolicitada);
}
}  // namespace
