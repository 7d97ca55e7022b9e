// The table-structure tool: the file it writes from a data folder, and its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstring>

#include "core/EstruturaTabela.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "tests/support/QtPrint.h"
#include "tests/support/RegistroEstrutura.h"
#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "structure_tool/UEstruturaTabelas.h"

namespace {
// Offset where a table's index entries begin in its record: 33 + 36 * 39 = 1437 bytes; whatever
// the fields take before it is filled with zeros.
const int InicioIndices = 33 + 36 * 39;

// An unreadable or missing file reads as an empty array.
QByteArray leArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three fields with CODIGO required; comChave adds an unnamed primary, unique index on CODIGO.
DefinicaoTabela tresCampos(const QString& nome, bool comChave) {
  DefinicaoTabela def{nome,
                      {{"CODIGO", TipoCampo::Inteiro, 0, true},
                       {"NOME", TipoCampo::Texto, 30, false},
                       {"QUANDO", TipoCampo::Data, 0, false}},
                      {}};
  if (comChave) def.indices << DefinicaoIndice{QString(), "CODIGO", ixPrimario | ixUnico};
  return def;
}

class Moldura : public ::testing::Test {
 protected:
  // The program folder is a fresh temporary folder per test, with Dados inside it, and both answer
  // queues are emptied so counts start at zero; TearDown clears the program folder again.
  void SetUp() override {
    DefinePastaPrograma(pasta.path());
    QDir().mkpath(pastaDados());
    RespostasMensagem::limpa();
    RespostasTexto::limpa();
  }
  void TearDown() override { DefinePastaPrograma(QString()); }

  QString pastaDados() const { return pasta.filePath("Dados"); }
  QString arquivoEstrutura() const { return pasta.filePath("PCaravela.est"); }

  void criaTabelas(const QList<DefinicaoTabela>& defs) {
    Database banco(pastaDados());
    banco.open();
    for (const DefinicaoTabela& def : defs) banco.createTable(def);
    banco.close();
  }

  // As the desk's validation leaves them: packed, with the session password as master password.
  void protegeTabelas() {
    // Each table is opened exclusively to be packed by CompactaTabela.
    Database banco(pastaDados());
    banco.open();
    for (const QString& nome : banco.tableNames()) {
      Table t(banco, nome);
      t.setExclusive(true);
      t.open();
      CompactaTabela(t);
    }
  }

  void gravaArquivo(const QByteArray& conteudo) {
    QFile f(arquivoEstrutura());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
  }

  // Writes the structure file for every table of the data folder and returns the error text, empty
  // on success.
  QString grava() {
    Database banco(pastaDados());
    banco.open();
    Table tabela(banco);
    const QString erro = GravaEstruturaTabelas(tabela, banco.tableNames(), arquivoEstrutura());
    banco.close();
    return erro;
  }

  QTemporaryDir pasta;
};
}  // namespace

TEST_F(Moldura, TabelaDeTresCamposComChavePrimaria) {
  criaTabelas({tresCampos("TABELA", true)});
  EXPECT_EQ(grava(), QString());
  const QByteArray r = leArquivo(arquivoEstrutura());
  // One record of TamanhoEstruturaTabela bytes per table.
  ASSERT_EQ(r.size(), TamanhoEstruturaTabela);
  QByteArray esperado = TextoEstrutura(32, "TABELA.DB") + EntradaCampo("CODIGO", 0, 3, true) +
                        EntradaCampo("NOME", 30, 1, false) + EntradaCampo("QUANDO", 0, 9, false);
  esperado.append(InicioIndices - esperado.size(), '\0');
  // The index entry: an empty name, the field list, then a byte 3; the rest of the record is
  // zeros.
  esperado += TextoEstrutura(32, "") + TextoEstrutura(255, "CODIGO") + char(3);
  esperado.append(TamanhoEstruturaTabela - esperado.size(), '\0');
  EXPECT_EQ(r, esperado);
}

TEST_F(Moldura, TabelaSemIndiceDeixaAEntradaZeroVazia) {
  criaTabelas({tresCampos("SOLTA", false)});
  EXPECT_EQ(grava(), QString());
  const QByteArray r = leArquivo(arquivoEstrutura());
  ASSERT_EQ(r.size(), TamanhoEstruturaTabela);
  // With no index the whole remainder, 13 * 290 = 3770 bytes, stays zero.
  EXPECT_EQ(r.mid(InicioIndices), QByteArray(13 * 290, '\0'));
}

// A file that lists only some tables would pass for the whole list: the old file stays.
TEST_F(Moldura, TabelaIlegivelMantemOArquivoAnterior) {
  // B.DB sits between A and C and is overwritten with 4096 bytes of 'x', so the failure comes
  // mid-list.
  criaTabelas({tresCampos("A", true), tresCampos("C", true)});
  QFile danificada(QDir(pastaDados()).filePath("B.DB"));
  ASSERT_TRUE(danificada.open(QIODevice::WriteOnly));
  danificada.write(QByteArray(4096, 'x'));
  danificada.close();
  // First with no earlier file, then with one holding "anterior": a failure must neither create
  // the file nor touch the old one.
  for (const bool havia : {false, true}) {
    SCOPED_TRACE(havia ? "com arquivo anterior" : "sem arquivo anterior");
    if (havia) gravaArquivo("anterior");
    const QString erro = grava();
    EXPECT_TRUE(erro.startsWith("Tabela B.DB: ")) << erro.toStdString();
    EXPECT_EQ(QFile::exists(arquivoEstrutura()), havia);
    if (havia) EXPECT_EQ(leArquivo(arquivoEstrutura()), QByteArray("anterior"));
    // No temporary file is left beside the structure file in either pass.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), havia ? QStringList{"PCaravela.est"} : QStringList{});
  }
}

TEST_F(Moldura, JanelaComOsControlesNomeados) {
  TForm1 janela;
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Form1"));
  auto* botao = janela.findChild<QPushButton*>("Button1");
  ASSERT_NE(botao, nullptr);
  EXPECT_EQ(botao->text(), QStringLiteral("Button1"));
  for (const char* nome : {"lstbxTabelas", "lstbxCampos", "lstbxIndices", "lstbxIndicesCampos"})
    EXPECT_NE(janela.findChild<QListWidget*>(nome), nullptr) << nome;
}

// B is created before A, yet the list comes sorted; two clicks leave two records, not four, so
// each click rewrites the file, and the field list stays empty with no table chosen.
TEST_F(Moldura, BotaoListaAsTabelasEGravaOArquivoDeNovoACadaClique) {
  criaTabelas({tresCampos("B", true), tresCampos("A", false)});
  TForm1 janela;
  auto* botao = janela.findChild<QPushButton*>("Button1");
  auto* tabelas = janela.findChild<QListWidget*>("lstbxTabelas");
  botao->click();
  botao->click();
  ASSERT_EQ(tabelas->count(), 2);
  EXPECT_EQ(tabelas->item(0)->text(), QStringLiteral("A.DB"));
  EXPECT_EQ(tabelas->item(1)->text(), QStringLiteral("B.DB"));
  EXPECT_EQ(leArquivo(arquivoEstrutura()).size(), 2 * TamanhoEstruturaTabela);
  EXPECT_EQ(LeArquivoEstrutura(arquivoEstrutura()).last().tabela, QStringLiteral("B.DB"));
  EXPECT_EQ(janela.findChild<QListWidget*>("lstbxCampos")->count(), 0);
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

// Every table of the data model listed with its whole name, the window inside its screen.
TEST_F(Moldura, NomesDasTabelasInteirosAoListar) {
  criaTabelas(ModeloDados());
  TForm1 janela;
  janela.show();
  janela.findChild<QPushButton*>("Button1")->click();
  QApplication::processEvents();
  auto* tabelas = janela.findChild<QListWidget*>("lstbxTabelas");
  ASSERT_EQ(tabelas->count(), ModeloDados().size());
  // No name is cut and the list does not scroll sideways, and the framed window fits the screen's
  // available area.
  EXPECT_LE(tabelas->sizeHintForColumn(0), tabelas->viewport()->width());
  EXPECT_EQ(tabelas->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(janela.screen()->availableGeometry().contains(janela.frameGeometry()));
}

// By default the data folder is Dados under the program folder; a Dados key in the [PMoldura]
// section of e-Norva.ini moves it, while the structure file is still written in the program
// folder.
TEST_F(Moldura, PastaDeDadosEhUmaConfiguracao) {
  EXPECT_EQ(TForm1::PastaDados(), PastaPrograma() + "Dados");
  const QString outra = pasta.filePath("Outra");
  QDir().mkpath(outra);
  {
    Database banco(outra);
    banco.open();
    banco.createTable(tresCampos("DE_OUTRA", true));
  }
  QFile ini(pasta.filePath("e-Norva.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[PMoldura]\nDados=" + outra.toUtf8() + "\n");
  ini.close();
  TForm1 janela;
  janela.findChild<QPushButton*>("Button1")->click();
  const QList<EstruturaTabela> lidas = LeArquivoEstrutura(arquivoEstrutura());
  ASSERT_EQ(lidas.size(), 1);
  EXPECT_EQ(lidas.first().tabela, QStringLiteral("DE_OUTRA.DB"));
}

TEST_F(Moldura, PastaDeDadosAusenteEhMostradaSemGravarArquivo) {
  // Removes the data folder, so the click must report one error and write nothing.
  QDir(pastaDados()).removeRecursively();
  TForm1 janela;
  janela.findChild<QPushButton*>("Button1")->click();
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas().first().tipo, mtError);
  EXPECT_FALSE(QFile::exists(arquivoEstrutura()));
}

// After the desk's validation every table has the session password: the tool asks for it once,
// the session's own as default, and a cancelled prompt names the table and keeps the old file.
TEST_F(Moldura, TabelasProtegidasPedemASenha) {
  criaTabelas({tresCampos("A", true), tresCampos("B", false)});
  protegeTabelas();
  // Each case: answers queued for the prompt, prompts expected, and whether the file is rewritten.
  const struct {
    const char* caso;
    QList<std::optional<QString>> respostas;
    int perguntas;
    bool gravado;
  } casos[] = {
      {"senha da sessão", {SenhaSessao()}, 1, true},
      {"errada, depois a certa", {"errada", SenhaSessao()}, 2, true},
      {"cancelada", {std::nullopt}, 1, false},
      {"errada, depois cancelada", {"errada", std::nullopt}, 2, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    RespostasMensagem::limpa();
    RespostasTexto::limpa();
    // The old content is restored per case so failing cases can prove it is kept.
    gravaArquivo("anterior");
    for (const std::optional<QString>& r : c.respostas) RespostasTexto::enfileira(r);
    // A new window per case; since every case expects a prompt, a password accepted in an earlier
    // case is not reused by it.
    TForm1 janela;
    auto* botao = janela.findChild<QPushButton*>("Button1");
    botao->click();
    const QList<PedidoTexto> perguntas = RespostasTexto::perguntas();
    ASSERT_EQ(perguntas.size(), c.perguntas);
    // Only the first prompt is checked: title Senha, A.DB named, the session password as hidden
    // default. In the first case a single prompt serves both tables, so B.DB is read without a
    // prompt of its own.
    EXPECT_EQ(perguntas.first().titulo, "Senha");
    EXPECT_EQ(perguntas.first().prompt, "Informe a senha da tabela A.DB");
    EXPECT_EQ(perguntas.first().padrao, SenhaSessao());
    EXPECT_TRUE(perguntas.first().oculto);
    if (c.gravado) {
      EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
      const QList<EstruturaTabela> lidas = LeArquivoEstrutura(arquivoEstrutura());
      ASSERT_EQ(lidas.size(), 2);
      EXPECT_EQ(lidas.last().definicao(), tresCampos("B", false));
      botao->click();  // the session keeps the password
      EXPECT_EQ(RespostasTexto::perguntas().size(), c.perguntas);
    } else {
      ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
      EXPECT_EQ(RespostasMensagem::perguntas().first().tipo, mtError);
      // The error names the table whose prompt was cancelled.
      EXPECT_TRUE(RespostasMensagem::perguntas().first().texto.contains("Tabela A.DB: "))
          << RespostasMensagem::perguntas().first().texto.toStdString();
      EXPECT_EQ(leArquivo(arquivoEstrutura()), QByteArray("anterior"));
    }
  }
}
