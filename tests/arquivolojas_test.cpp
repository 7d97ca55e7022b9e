// The store file editor driven through its named controls, with the store configuration file
// written and read in a temporary program folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/Programa.h"
#include "core/SelecionaPasta.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "desk/configuracao/ConfiguracaoLojas.h"
#include "desk/configuracao/TfrmArquivoLojas.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// A temporary program folder and its database, with two stores. The test store ProgramaDesk::Loja
// gets a distinct value for every configuration key. Store 123 is added as deactivated. This lets
// each test tell which store's values moved.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the database at the program's data folder and adds the session password before any
    // table is opened.
    banco.setPasta(programa.dados());
    banco.addPassword(SenhaSessao());
    Table clientes(banco, "CLIENTES");
    clientes.open();
    // Store 123 is appended with STATUS "D" and its own order folder and mask.
    clientes.append();
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(1001);
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(123);
    clientes.fieldByName("NOME_ENTIDADE_COMERCIAL").setAsString("LOJA DESATIVADA");
    clientes.fieldByName("STATUS").setAsString("D");
    clientes.fieldByName("DIRETORIO_PEDIDOS").setAsString("/loja123/pedidos");
    clientes.fieldByName("MASCARA_PEDIDOS").setAsString("*.PED");
    clientes.post();
    ASSERT_TRUE(clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {ProgramaDesk::Loja}));
    clientes.edit();
    int i = 0;
    // Each key gets its first three letters plus its position. For example, the first key,
    // DIRETORIO_PEDIDOS, becomes "DIR0".
    for (const QString& chave : ConfiguracaoLojas::Chaves()) clientes.fieldByName(chave).setAsString(chave.left(3) + QString::number(i++));
    // Left empty so the save test can show that an empty field is still written.
    clientes.fieldByName("MASCARA_TITULOS").clear();
    clientes.post();
    SalvaTabela(clientes);
    // Drops any queued folder answers so none carries over from another test. TearDown does the
    // same after each test.
    RespostasPasta::limpa();
  }
  void TearDown() override { RespostasPasta::limpa(); }

  // The twelve values of a store, as stored.
  QStringList valores(int loja) {
    Table clientes(banco, "CLIENTES");
    clientes.open();
    clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {loja});
    QStringList v;
    for (const QString& chave : ConfiguracaoLojas::Chaves()) v << clientes.fieldByName(chave).asString();
    return v;
  }
  // Changes one stored field outside the window and saves it, so a later read of the file has
  // something to restore.
  void muda(int loja, const QString& chave, const QString& valor) {
    Table clientes(banco, "CLIENTES");
    clientes.open();
    clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {loja});
    clientes.edit();
    clientes.fieldByName(chave).setAsString(valor);
    clientes.post();
    SalvaTabela(clientes);
  }
  QString cfg() const { return programa.pasta() + "PCaravela.CFG"; }

  ProgramaDesk programa;
  Database banco;
};

// Saving writes one section per store, with store 123 first. Both stores are then changed in the
// database, and reading the file must bring back the snapshots.
TEST_F(Editor, SalvarGravaCadaLojaNaOrdemDoArquivoELerDevolveOsValores) {
  const QStringList antes1234 = valores(ProgramaDesk::Loja), antes123 = valores(123);
  {
    // Each window lives only in its block, so it is gone before the file and table are checked.
    TfrmArquivoLojas janela(banco);
    // Answers Yes to the confirmation the click raises.
    RespostasMensagem::enfileira(mrYes);
    QTest::mouseClick(janela.spdbtnSalvarConfig, Qt::LeftButton);
  }
  EXPECT_EQ(TextosPerguntados(), QStringList{"Deseja salvar as configurações do sistema gerencial?"});
  QStringList esperado{"[00010010000123]"};
  for (const QString& chave : ConfiguracaoLojas::Chaves()) esperado << chave + '=' + antes123[ConfiguracaoLojas::Chaves().indexOf(chave)];
  esperado << "[00010010001234]";
  // Twelve keys, each written with its value in key order.
  for (int i = 0; i < 12; ++i) esperado << ConfiguracaoLojas::Chaves()[i] + '=' + antes1234[i];
  EXPECT_EQ(programa.linhas("PCaravela.CFG"), esperado);
  EXPECT_EQ(antes1234[7], "");  // an empty field is written too

  muda(ProgramaDesk::Loja, "DIRETORIO_PRECOS", "/mudou");
  muda(123, "MASCARA_PEDIDOS", "*.X");
  {
    TfrmArquivoLojas janela(banco);
    RespostasMensagem::enfileira(mrYes);
    QTest::mouseClick(janela.spdbtnLerConfig, Qt::LeftButton);
  }
  EXPECT_EQ(TextosPerguntados(), QStringList{"Deseja ler as configurações do sistema gerencial?"});
  EXPECT_EQ(valores(ProgramaDesk::Loja), antes1234);
  EXPECT_EQ(valores(123), antes123);
}

TEST_F(Editor, LojaSemSecaoFicaComoEstavaEChaveVaziaEsvaziaOCampo) {
  // The file has a section only for store 123, with an empty DIRETORIO_PEDIDOS and a new mask.
  programa.escreve("PCaravela.CFG", "; lojas\r\n[00010010000123]\r\nDIRETORIO_PEDIDOS=\r\nMASCARA_PEDIDOS=*.NOVA\r\n");
  const QStringList antes1234 = valores(ProgramaDesk::Loja);
  TfrmArquivoLojas janela(banco);
  RespostasMensagem::enfileira(mrYes);
  QTest::mouseClick(janela.spdbtnLerConfig, Qt::LeftButton);
  EXPECT_EQ(TextosPerguntados(), (QStringList{"Deseja ler as configurações do sistema gerencial?",
                                   "O arquivo de configuração não tem seção para as lojas abaixo, que ficaram como "
                                   "estavam:\r00010010001234"}));
  // Store 1234, missing from the file, is named in the message and left unchanged.
  EXPECT_EQ(valores(ProgramaDesk::Loja), antes1234);
  // The first two keys, DIRETORIO_PEDIDOS and MASCARA_PEDIDOS, take the file's empty and new
  // values.
  EXPECT_EQ(valores(123).mid(0, 2), (QStringList{"", "*.NOVA"}));
}

TEST_F(Editor, RespostaNaoOuArquivoRuimNaoMudaNada) {
  const QString longo(65, 'p');
  struct Caso {
    const char* nome;
    const char* arquivo;  // nullptr: no file
    bool ler;
    int resposta;
    QString mensagem;
  };
  const QString nome = cfg();
  const QList<Caso> casos{
      {"salvar nao", nullptr, false, mrNo, {}},
      {"ler nao", "[00010010001234]\r\nDIRETORIO_PEDIDOS=/x\r\n", true, mrNo, {}},
      {"sem arquivo", nullptr, true, mrYes, "O arquivo de configuração não existe ou não pode ser lido:\r" + nome},
      {"linha estranha", "[00010010001234]\r\nDIRETORIO_PEDIDOS=/x\r\nlixo sem igual\r\n", true, mrYes,
       "O arquivo de configuração " + nome + " tem linhas inválidas e não foi lido:\rlinha 3: lixo sem igual"},
      {"valor longo", nullptr, true, mrYes,
       "O arquivo de configuração " + nome + " não foi lido: o valor de DIRETORIO_PEDIDOS na seção 00010010000123 tem mais "
                                             "de 64 caracteres"},
  };
  const QStringList antes1234 = valores(ProgramaDesk::Loja), antes123 = valores(123);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QFile::remove(nome);
    if (caso.arquivo) programa.escreve("PCaravela.CFG", caso.arquivo);
    // The section for 1234 is valid, but 123's value is "/" plus 65 characters, 66 in all, over
    // the 64 limit. Neither store changes, so nothing is applied when any value is too long.
    if (QString(caso.nome) == "valor longo")
      programa.escreve("PCaravela.CFG", ("[00010010001234]\r\nDIRETORIO_PEDIDOS=/novo\r\n[00010010000123]\r\nDIRETORIO_PEDIDOS=/" +
                                         longo + "\r\n").toUtf8());
    // Snapshot of the file's bytes, or a marker when there is no file, to show that the click
    // neither writes nor deletes it.
    const QByteArray conteudo = [&] {
      QFile f(nome);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nenhum>");
    }();
    {
      TfrmArquivoLojas janela(banco);
      RespostasMensagem::enfileira(caso.resposta);
      QTest::mouseClick(caso.ler ? janela.spdbtnLerConfig : janela.spdbtnSalvarConfig, Qt::LeftButton);
    }
    const QStringList vistos = TextosPerguntados();
    // The first text is always the confirmation. The second, when expected, is the error that
    // followed it.
    ASSERT_EQ(vistos.size(), caso.mensagem.isEmpty() ? 1 : 2);
    if (!caso.mensagem.isEmpty()) EXPECT_EQ(vistos[1], caso.mensagem);
    EXPECT_EQ(valores(ProgramaDesk::Loja), antes1234);
    EXPECT_EQ(valores(123), antes123);
    QFile f(nome);
    EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nenhum>"), conteudo);
  }
}

// While an import runs the stores are not read from the file: nothing asked, nothing changed.
TEST_F(Editor, LerDuranteUmaImportacaoNaoMudaNada) {
  programa.escreve("PCaravela.CFG", "[00010010001234]\r\nDIRETORIO_PEDIDOS=/novo\r\n");
  const QStringList antes = valores(ProgramaDesk::Loja);
  {
    // While ImportacaoEmCurso lives, reading is refused before any confirmation, so the queued Yes
    // is never asked for.
    const ImportacaoEmCurso importacao;
    TfrmArquivoLojas janela(banco);
    RespostasMensagem::enfileira(mrYes);
    QTest::mouseClick(janela.spdbtnLerConfig, Qt::LeftButton);
  }
  EXPECT_EQ(TextosPerguntados(),
            QStringList{"Há uma atualização de arquivos em andamento.\rAguarde o seu término e grave novamente."});
  EXPECT_EQ(valores(ProgramaDesk::Loja), antes);
}

TEST_F(Editor, EscolhaDePastaPreencheOCampoERecusaPastaLongaOuInexistente) {
  // A short folder lets the good path fit the 64-character field, while adding 70 characters makes
  // the long one too big.
  const PastaCurta curta;  // the field keeps 64 characters
  const QString boa = curta.pasta() + "Pedidos";
  const QString longa = curta.pasta() + QString(70, 'x');
  QDir().mkpath(boa);
  QDir().mkpath(longa);
  TfrmArquivoLojas janela(banco);
  // Moves to the last row, which is the test store; store 123 comes first.
  QTest::mouseClick(janela.nbLast, Qt::LeftButton);
  const QString antes = janela.edicao("DIRETORIO_RETORNOS")->text();
  auto* botao = janela.findChild<QToolButton*>("spdbtnRETORNOS");
  ASSERT_NE(botao, nullptr);
  // The button's tool tip names the field edit it fills.
  EXPECT_EQ(botao->toolTip(), "dbdtDIRETORIO_RETORNOS");

  // Three answers: a cancelled choice, a too-long folder and a missing folder. None changes the
  // field, and the cancel shows no message, hence two texts.
  RespostasPasta::enfileira(std::nullopt);
  RespostasPasta::enfileira(longa);
  RespostasPasta::enfileira(curta.pasta() + "naoexiste");
  for (int i = 0; i < 3; ++i) QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_EQ(janela.edicao("DIRETORIO_RETORNOS")->text(), antes);
  const QStringList vistos = TextosPerguntados();
  ASSERT_EQ(vistos.size(), 2);
  EXPECT_EQ(vistos[0], "O nome da pasta tem mais de 64 caracteres e não cabe no cadastro:\r" + longa);
  EXPECT_EQ(vistos[1], "A pasta não existe ou não pode ser lida:\r" + curta.pasta() + "naoexiste");
  EXPECT_EQ(janela.regras().tblCLIENTES.state(), DataSetState::Edit);  // a cancelled choice leaves the row in edit

  RespostasPasta::enfileira(boa);
  QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_EQ(janela.edicao("DIRETORIO_RETORNOS")->text(), boa);
  // Posting stores the chosen folder as the third key, DIRETORIO_RETORNOS.
  QTest::mouseClick(janela.nbPost, Qt::LeftButton);
  EXPECT_EQ(valores(ProgramaDesk::Loja)[2], boa);
}

// The situation shows as text, typed and checked values are stored on post, and a cleared date
// edit is stored as null.
TEST_F(Editor, EdicaoDaLinhaSituacaoEDataDeAbrangencia) {
  muda(ProgramaDesk::Loja, "ATUALIZACAO_PROMOCOES", "01/03/2026");
  muda(ProgramaDesk::Loja, "ATUALIZACAO_ABRANGENCIAS", "02/03/2026");
  TfrmArquivoLojas janela(banco);
  EXPECT_EQ(janela.edicao("SITUACAODesc")->text(), "Desativado");
  EXPECT_EQ(janela.edicao("CODIGO_DA_ENT_COMERCIAL_2")->text(), "123");
  QTest::mouseClick(janela.nbNext, Qt::LeftButton);
  EXPECT_EQ(janela.edicao("SITUACAODesc")->text(), "Ativo");
  EXPECT_EQ(janela.edicao("ATUALIZACAO_PROMOCOES")->text(), "01/03/2026");

  // Focus first, so the typed keys reach this edit.
  janela.edicao("USUARIO_CONEXAO")->setFocus();
  QTest::keyClicks(janela.edicao("USUARIO_CONEXAO"), "loja1234");
  QTest::mouseClick(janela.chckbxENVIAR_E_RECEBER_ARQUIVOS, Qt::LeftButton);
  janela.edicao("ATUALIZACAO_PROMOCOES")->clear();
  QTest::mouseClick(janela.nbPost, Qt::LeftButton);
  // A valid post raises no message.
  EXPECT_TRUE(TextosPerguntados().isEmpty());

  Table clientes(banco, "CLIENTES");
  clientes.open();
  ASSERT_TRUE(clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {ProgramaDesk::Loja}));
  EXPECT_EQ(clientes.fieldByName("USUARIO_CONEXAO").asString(), "loja1234");
  EXPECT_TRUE(clientes.fieldByName("ENVIAR_E_RECEBER_ARQUIVOS").asBoolean());
  EXPECT_TRUE(clientes.fieldByName("ATUALIZACAO_PROMOCOES").isNull());
  // ATUALIZACAO_ABRANGENCIAS is expected null after the post as well, although its edit was not
  // cleared.
  EXPECT_TRUE(clientes.fieldByName("ATUALIZACAO_ABRANGENCIAS").isNull());
}
}  // namespace
