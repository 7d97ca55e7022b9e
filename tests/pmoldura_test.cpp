// The table-structure tool: the file it writes from a data folder, and its window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>

#include "core/EstruturaTabela.h"
#include "tests/support/QtPrint.h"
#include "tests/support/RegistroEstrutura.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "structure_tool/UEstruturaTabelas.h"

namespace {
const int InicioIndices = 33 + 36 * 39;

QByteArray leArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
  void SetUp() override {
    DefinePastaPrograma(pasta.path());
    QDir().mkpath(pastaDados());
    RespostasMensagem::limpa();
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
  ASSERT_EQ(r.size(), TamanhoEstruturaTabela);
  QByteArray esperado = TextoEstrutura(32, "TABELA.DB") + EntradaCampo("CODIGO", 0, 3, true) +
                        EntradaCampo("NOME", 30, 1, false) + EntradaCampo("QUANDO", 0, 9, false);
  esperado.append(InicioIndices - esperado.size(), '\0');
  esperado += TextoEstrutura(32, "") + TextoEstrutura(255, "CODIGO") + char(3);
  esperado.append(TamanhoEstruturaTabela - esperado.size(), '\0');
  EXPECT_EQ(r, esperado);
}

TEST_F(Moldura, TabelaSemIndiceDeixaAEntradaZeroVazia) {
  criaTabelas({tresCampos("SOLTA", false)});
  EXPECT_EQ(grava(), QString());
  const QByteArray r = leArquivo(arquivoEstrutura());
  ASSERT_EQ(r.size(), TamanhoEstruturaTabela);
  EXPECT_EQ(r.mid(InicioIndices), QByteArray(13 * 290, '\0'));
}

TEST_F(Moldura, TabelaIlegivelEncerraALista) {
  criaTabelas({tresCampos("A", true), tresCampos("C", true)});
  QFile danificada(QDir(pastaDados()).filePath("B.DB"));
  ASSERT_TRUE(danificada.open(QIODevice::WriteOnly));
  danificada.write(QByteArray(4096, 'x'));
  danificada.close();
  EXPECT_FALSE(grava().isEmpty());
  const QList<EstruturaTabela> lidas = LeArquivoEstrutura(arquivoEstrutura());
  ASSERT_EQ(lidas.size(), 1);
  EXPECT_EQ(lidas.first().tabela, QStringLiteral("A.DB"));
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
  QDir(pastaDados()).removeRecursively();
  TForm1 janela;
  janela.findChild<QPushButton*>("Button1")->click();
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas().first().tipo, mtError);
  EXPECT_FALSE(QFile::exists(arquivoEstrutura()));
}
