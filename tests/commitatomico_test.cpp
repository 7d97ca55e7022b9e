// A package that writes two table files, killed inside its commit: after reopening the tables are
// all as they were or all as the package left them, never one of each.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/AcessoBanco.h"
#include "core/Backup.h"
#include "core/db/Sqlite.h"
#include "core/db/Table.h"
#include "tests/support/MataNaChamada.h"
#include "tests/support/PastaDados.h"

namespace {
const char kPasta[] = "PASTA_DO_COMMIT";

void gravaLoja(Table& lojas, const QString& nome) {
  if (lojas.recordCount() == 0) {
    lojas.append();
    lojas.fieldByName("CODIGO").setAsFloat(1);
  } else {
    lojas.edit();
  }
  lojas.fieldByName("NOME").setAsString(nome);
  lojas.post();
}

void gravaItem(Table& itens, int item) {
  itens.append();
  itens.fieldByName("CODIGO").setAsFloat(1);
  itens.fieldByName("ITEM").setAsInteger(item);
  itens.post();
}

// The store's name and the number of items.
QString estado(Database& banco) {
  Table lojas(banco, "LOJAS"), itens(banco, "ITENS");
  lojas.open();
  itens.open();
  return lojas.fieldByName("NOME").asString() + ' ' + QString::number(itens.recordCount());
}

// Two tables with an old row each, and a package that changes both run in a process of its own,
// which the preloaded library kills in the commit as the rule says.
::testing::AssertionResult caiNoCommit(Database& banco, const char* regra) {
  banco.createTable(DefinicaoLojas());
  banco.createTable(DefinicaoItens());
  {
    Table lojas(banco, "LOJAS"), itens(banco, "ITENS");
    lojas.open();
    itens.open();
    gravaLoja(lojas, "ANTIGA");
    gravaItem(itens, 1);
    SalvaTabela(itens);
  }
  banco.close();

  QProcess filho;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(kPasta, banco.pasta());
  filho.setProcessEnvironment(ambiente);
  filho.setProgram(QCoreApplication::applicationFilePath());
  filho.setArguments({"--gtest_filter=CommitAtomico.Filho"});
  return MorreNaChamada(filho, MATA_NA_CHAMADA, regra, 60000);
}

QStringList restos(const QString& pasta) {
  return QDir(pasta).entryList({"*-journal"}, QDir::Files) +
         QDir(pasta + ".travas").entryList({"*-mj*"}, QDir::Files);
}
}  // namespace

// Run by the test below in a process of its own, which the preloaded library kills in the commit.
TEST(CommitAtomico, Filho) {
  const QString pasta = qEnvironmentVariable(kPasta);
  if (pasta.isEmpty()) GTEST_SKIP();
  Database banco(pasta);
  Table lojas(banco, "LOJAS"), itens(banco, "ITENS");
  lojas.open();
  itens.open();
  banco.startTransaction();
  gravaLoja(lojas, "NOVA");
  gravaItem(itens, 2);
  banco.commit();
}

TEST(CommitAtomico, QuedaNoCommitDeDuasTabelas) {
  struct Caso {
    const char* regra;
    const char* esperado;
  };
  const Caso casos[] = {
      {"unlink:antes:-mj", "ANTIGA 1"},      // the super-journal still there: nothing was committed
      {"unlink:depois:-journal", "NOVA 2"},  // one table's journal gone: the whole package was
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.regra);
    PastaDados pasta;
    ASSERT_TRUE(caiNoCommit(pasta.banco(), c.regra));
    EXPECT_EQ(estado(pasta.banco()), QString(c.esperado));
    pasta.banco().close();
    EXPECT_EQ(restos(pasta.caminho()), QStringList());
  }
}

// A backup taken before anything opened the tables again holds no journal whose super-journal it
// lacks: restored, it does not bring the package that was never committed.
TEST(CommitAtomico, BackupDepoisDaQuedaNaoTrazOPacoteIncompleto) {
  QTemporaryDir raiz;
  const QString programa = raiz.path() + '/';
  QDir().mkpath(programa + "Dados");
  Database banco(programa + "Dados");
  ASSERT_TRUE(caiNoCommit(banco, "unlink:antes:-mj"));

  FazBackup(programa, banco);
  EXPECT_EQ(QDir(programa + "Backup").entryList({"*-journal"}, QDir::Files), QStringList());
  EXPECT_EQ(estado(banco), QString("ANTIGA 1"));
  RestauraBackup(programa, banco);
  EXPECT_EQ(estado(banco), QString("ANTIGA 1"));
}

// The connection's main database is an empty file in the lock folder; what is found there is not
// ours and goes. Every table file is attached with a rollback journal and full syncs, also when a
// package's transaction is already open.
TEST(CommitAtomico, ArquivoPrincipalVazioEDiarioCompletoEmCadaTabela) {
  PastaDados pasta;
  pasta.criaLojas();
  pasta.criaItens();
  pasta.banco().close();
  const QString principal = pasta.caminho() + ".travas/conexao.db";
  QFile lixo(principal);
  ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
  lixo.write(QByteArray(4096, 'x'));
  lixo.close();

  Database& banco = pasta.banco();
  Table lojas(banco, "LOJAS"), itens(banco, "ITENS");
  lojas.open();
  banco.startTransaction();
  itens.open();
  gravaLoja(lojas, "NOVA");
  gravaItem(itens, 1);
  for (const char* tabela : {"LOJAS", "ITENS"}) {
    SCOPED_TRACE(tabela);
    const QString schema = Aspas(banco.attach(tabela).schema);
    Declaracao modo(banco.handle(), QStringLiteral("PRAGMA %1.journal_mode").arg(schema));
    ASSERT_TRUE(modo.step());
    EXPECT_EQ(modo.text(0), "delete");
    Declaracao sincronia(banco.handle(), QStringLiteral("PRAGMA %1.synchronous").arg(schema));
    ASSERT_TRUE(sincronia.step());
    EXPECT_EQ(sincronia.int64(0), 2);  // FULL
  }
  banco.commit();

  EXPECT_EQ(QString::fromUtf8(sqlite3_db_filename(banco.handle(), "main")), QFileInfo(principal).absoluteFilePath());
  EXPECT_EQ(estado(banco), QString("NOVA 1"));
  EXPECT_EQ(QFileInfo(principal).size(), 0);
}
