// A desk that dies in the middle of an import: the next start finds the tables as they were
// before the package and the package still waiting, and the next import takes it whole. A desk
// that dies once the import committed finds the package imported: it is deleted, not taken twice.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QThread>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/Table.h"
#include "core/importacao/ImportaPacotes.h"
#include "tests/support/MataNaChamada.h"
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

// The child test below, set to import the packages of the program folder `pasta`.
void preparaFilho(QProcess& filho, const QString& pasta) {
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(kPasta, pasta);
  filho.setProcessEnvironment(ambiente);
  filho.setProgram(QCoreApplication::applicationFilePath());
  filho.setArguments({"--gtest_filter=ImportaQueda.Filho"});
}

int produtos(Database& banco) {
  Table t(banco, "PRODUTOSRJ");
  t.open();
  return t.recordCount();
}
}  // namespace

// Run by the tests below in a process of its own, which they kill.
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
  preparaFilho(filho, p.pasta());
  filho.start();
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

// Killed between the commit of a package's import and the package's deletion ("antes"), or right
// after a deletion that a power cut then takes back ("depois": the package is put back), the desk
// finds the package again: the next import deletes it without adding its rows a second time.
TEST(ImportaQueda, PacoteImportadoNaoEImportadoDeNovo) {
  // The distributor's answer to order 42, its record alone.
  const QByteArray retorno = "1000123400000000042" + QByteArray(19, ' ') + "OFF" + QByteArray(38, ' ') +
                             "00010010000000010000000000077\r\n";
  const struct {
    const char* tipo;
    const char* tabela;  // gains one row per import
    QByteArray texto;
  } casos[] = {
      {"40_CTS", "PEDIDOS_DE_VENDA", "100012340001001\r\n2                         0000000012345600002\r\n"},
      {"40_CAO", "STATUS_EM_PEDIDOS", "00000000042=1,2,05032024101500,Pedido faturado\r\n"},
      {"40_CRP", "STATUS_EM_PEDIDOS", retorno},
      {"40_CMD", "MENSAGENS_RECEBIMENTO", "Bom dia\r\n"},
  };
  for (const auto& c : casos)
    for (const QString quando : {"antes", "depois"}) {
      SCOPED_TRACE(std::string(c.tipo) + " morto " + quando.toStdString() + " de apagar o pacote");
      PastaImportacao p;
      {
        Table pedidos(p.banco(), "PEDIDOS_DE_VENDA");
        pedidos.open();
        pedidos.append();
        pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setValue(1001);
        pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(1234);
        pedidos.fieldByName("NUMERO_DO_PEDIDO").setValue(42);
        pedidos.fieldByName("DATA_GERACAO_DO_PEDIDO").setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        pedidos.post();
      }
      p.banco().close();
      const QString pacote = QString(c.tipo) + "000100100012341.ZIP";
      p.pacote(pacote, c.texto);
      QFile arquivo(p.trabalho() + pacote);
      ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
      const QByteArray conteudo = arquivo.readAll();
      arquivo.close();
      const int antes = p.linhasDaTabela(c.tabela);

      QProcess filho;
      preparaFilho(filho, p.pasta());
      ASSERT_TRUE(MorreNaChamada(filho, MATA_NA_CHAMADA, "unlink:" + quando + ":" + pacote, 60000));
      EXPECT_EQ(p.linhasDaTabela(c.tabela), antes + 1);  // the import had committed
      if (quando == "depois") {
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
        arquivo.close();
      }

      TfrmProgresso progresso;
      EXPECT_EQ(importa(p.trabalho(), p.banco(), *progresso.ProgressBar1), "");
      EXPECT_EQ(p.linhasDaTabela(c.tabela), antes + 1);
      EXPECT_EQ(p.arquivos(), QStringList());
      EXPECT_EQ(p.log().filter("Pacote " + pacote + " já importado").size(), 1) << p.log().join('\n').toStdString();
      // Gone from the folder, the package may still be on the server: the record stays.
      EXPECT_EQ(p.linhasDaTabela("PACOTES_IMPORTADOS"), 1);
    }
}
