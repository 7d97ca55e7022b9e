#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AcessoBanco.h"
#include "core/Backup.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "tests/support/QtPrint.h"

namespace {
QByteArray conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreve(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CriaDadosInstalados(dados());
    banco.setPasta(dados());
    banco.addPassword(Database::senhaSessao());
    AbreLog(banco);
  }
  void TearDown() override { FechaLog(); }

  QString programa() const { return raiz.path() + '/'; }
  QString dados() const { return programa() + "Dados/"; }
  QString backup() const { return programa() + "Backup/"; }

  void novaLoja(double codigo) {
    Table t(banco, "CLIENTES");
    t.open();
    t.append();
    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setValue(1001);
    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(codigo);
    t.fieldByName("NOME_ENTIDADE_COMERCIAL").setValue("Farmácia");
    t.post();
    SalvaTabela(t);
  }
  int lojas() {
    Table t(banco, "CLIENTES");
    t.open();
    return t.recordCount();
  }
  QStringList log() {
    Table t(banco, "LOGS_DE_OCORRENCIA");
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next()) l << t.fieldByName("DESCRICAO").asString();
    return l;
  }

  QTemporaryDir raiz;
  Database banco;
};
}  // namespace

TEST_F(BackupTest, BackupCopiaCadaArquivoDaPastaDados) {
  novaLoja(1);
  Table aberta(banco, "CLIENTES");
  aberta.open();
  escreve(dados() + "LEIAME.TXT", "dados");
  QDir().mkpath(backup());
  escreve(backup() + "SO_NO_BACKUP.TXT", "antigo");
  escreve(backup() + "LEIAME.TXT", "copia antiga");

  FazBackup(programa(), banco);

  EXPECT_FALSE(aberta.active());
  EXPECT_FALSE(banco.connected());
  const QStringList arquivos = QDir(dados()).entryList(QDir::Files | QDir::Hidden);
  ASSERT_GT(arquivos.size(), 40);
  for (const QString& nome : arquivos) EXPECT_EQ(conteudo(backup() + nome), conteudo(dados() + nome)) << nome.toStdString();
  EXPECT_EQ(conteudo(backup() + "SO_NO_BACKUP.TXT"), "antigo");
  EXPECT_FALSE(QFileInfo::exists(backup() + ".travas"));
  EXPECT_TRUE(log().isEmpty());
}

TEST_F(BackupTest, BackupCriaAPastaSoParaODono) {
  FazBackup(programa(), banco);
  EXPECT_EQ(QFileInfo(backup()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  EXPECT_TRUE(QFileInfo::exists(backup() + "CLIENTES.DB"));
}

TEST_F(BackupTest, RestauraOBackupSobreADadosAberta) {
  FazBackup(programa(), banco);
  novaLoja(1);
  novaLoja(2);
  Table aberta(banco, "CLIENTES");
  aberta.open();
  escreve(dados() + "SO_EM_DADOS.TXT", "fica");

  RestauraBackup(programa(), banco);

  EXPECT_FALSE(aberta.active());
  EXPECT_EQ(lojas(), 0);
  EXPECT_EQ(conteudo(dados() + "SO_EM_DADOS.TXT"), "fica");
  // The connection writes into the restored file, not into the file it had open before.
  novaLoja(3);
  Database outra(dados());
  outra.addPassword(Database::senhaSessao());
  Table t(outra, "CLIENTES");
  t.open();
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(BackupTest, DiarioAcompanhaSuaTabela) {
  escreve(dados() + "CLIENTES.DB-journal", "diario de CLIENTES");
  QDir().mkpath(backup());
  escreve(backup() + "PRODUTOS.DB-journal", "diario velho de PRODUTOS");

  FazBackup(programa(), banco);
  EXPECT_EQ(conteudo(backup() + "CLIENTES.DB-journal"), "diario de CLIENTES");
  EXPECT_FALSE(QFileInfo::exists(backup() + "PRODUTOS.DB-journal"));

  // Restoring: the journal of the backup goes with its table; a stale one of the data folder goes.
  escreve(dados() + "PRODUTOS.DB-journal", "diario velho de PRODUTOS");
  QFile::remove(dados() + "CLIENTES.DB-journal");
  RestauraBackup(programa(), banco);
  EXPECT_EQ(conteudo(dados() + "CLIENTES.DB-journal"), "diario de CLIENTES");
  EXPECT_FALSE(QFileInfo::exists(dados() + "PRODUTOS.DB-journal"));
}

TEST_F(BackupTest, SemBackupNadaMuda) {
  novaLoja(1);
  for (bool pastaVazia : {false, true}) {
    if (pastaVazia) QDir().mkpath(backup());
    RestauraBackup(programa(), banco);
    EXPECT_EQ(lojas(), 1);
    EXPECT_TRUE(log().isEmpty());
  }
}

TEST_F(BackupTest, FalhaDeCopiaVaiParaOLogEMantemOArquivo) {
  FazBackup(programa(), banco);
  escreve(backup() + "NOTAS.TXT", "do backup");
  QDir().mkpath(dados() + "NOTAS.TXT");  // a folder where the file would go
  escreve(backup() + "LEIAME.TXT", "do backup");
  escreve(dados() + "LEIAME.TXT", "de dados");

  RestauraBackup(programa(), banco);

  EXPECT_EQ(conteudo(dados() + "LEIAME.TXT"), "do backup");
  EXPECT_TRUE(QFileInfo(dados() + "NOTAS.TXT").isDir());
  const QStringList l = log();
  ASSERT_EQ(l.size(), 1);
  EXPECT_TRUE(l.first().startsWith("Não foi possível copiar o arquivo " + backup() + "NOTAS.TXT para " + dados() + "NOTAS.TXT"))
      << l.first().toStdString();
}
