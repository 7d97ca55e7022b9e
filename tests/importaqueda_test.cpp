// A desk that dies in the middle of an import: the next start finds the tables as they were
// before the package and the package still waiting, and the next import takes it whole.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QThread>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/Table.h"
#include "core/importacao/ImportaPacotes.h"
#include "tests/support/PastaImportacao.h"

namespace {
const char kPasta[] = "PASTA_DA_QUEDA";

QString importa(const QString& trabalho, Database& banco, QProgressBar& barra) {
  QLabel titulo, status;
  bool lojas = false, pedidos = false, produtos = false, promocoes = false, mensagens = false;
  QString erros;
  AtualizaArquivosRecebidos(trabalho, banco, barra, titulo, status, lojas, pedidos, produtos, promocoes, mensagens,
                            erros);
  return erros;
}

int produtos(Database& banco) {
  Table t(banco, "PRODUTOSRJ");
  t.open();
  return t.recordCount();
}
}  // namespace

// Run by the test below in a process of its own, which it kills half-way.
TEST(ImportaQueda, Filho) {
  const QString pasta = qEnvironmentVariable(kPasta);
  if (pasta.isEmpty()) GTEST_SKIP();
  Database banco(pasta + "Dados");
  banco.addPassword(SenhaSessao());
  AbreLog(banco);
  TfrmProgresso progresso;
  importa(pasta + "Arquivos/", banco, *progresso.ProgressBar1);
}

TEST(ImportaQueda, NadaPelaMetadeEOPacoteEspera) {
  PastaImportacao p;
  const QJsonObject catalogo =
      p.gera({"catalogo", "--filial", "1001", "--uf", "RJ", "--produtos", "50000"});
  const QString pacote = catalogo["nome"].toString();
  ASSERT_EQ(produtos(p.banco()), 1);  // the fixture's one product
  p.banco().close();

  QProcess filho;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(kPasta, p.pasta());
  filho.setProcessEnvironment(ambiente);
  filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ImportaQueda.Filho"});
  ASSERT_TRUE(filho.waitForStarted());
  // The transaction has begun once the table's journal exists; let it write for a while.
  const QString diario = p.dados() + "PRODUTOSRJ.DB-journal";
  QElapsedTimer espera;
  espera.start();
  while (!QFileInfo::exists(diario) && espera.elapsed() < 60000 && filho.state() == QProcess::Running)
    QThread::msleep(2);
  ASSERT_TRUE(QFileInfo::exists(diario)) << "a importação terminou antes de ser interrompida";
  QThread::msleep(30);
  filho.kill();
  filho.waitForFinished();
  ASSERT_TRUE(QFileInfo::exists(diario)) << "a transação terminou antes da queda";  // a hot journal

  EXPECT_TRUE(QFileInfo::exists(p.trabalho() + pacote));
  EXPECT_EQ(produtos(p.banco()), 1);
  TfrmProgresso progresso;
  EXPECT_EQ(importa(p.trabalho(), p.banco(), *progresso.ProgressBar1), "");
  EXPECT_FALSE(QFileInfo::exists(p.trabalho() + pacote));
  EXPECT_GT(produtos(p.banco()), 25000);
}
