#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Backup.h"
#include "core/Programa.h"
#include "core/db/Table.h"
#include "tests/support/PastaInstalada.h"

namespace {
class BackupTest : public PastaInstalada {
 protected:
  QString backup() const { return pasta() + "Backup/"; }

  void novaLoja(double codigo) {
    insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                        {"CODIGO_DA_ENT_COMERCIAL_2", codigo},
                        {"NOME_ENTIDADE_COMERCIAL", "Farmácia"}});
  }
  int lojas() {
    Table t(banco, "CLIENTES");
    t.open();
    return t.recordCount();
  }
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

  FazBackup(pasta(), banco);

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
  FazBackup(pasta(), banco);
  EXPECT_EQ(QFileInfo(backup()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  EXPECT_TRUE(QFileInfo::exists(backup() + "CLIENTES.DB"));
}

TEST_F(BackupTest, RestauraOBackupSobreADadosAberta) {
  FazBackup(pasta(), banco);
  novaLoja(1);
  novaLoja(2);
  Table aberta(banco, "CLIENTES");
  aberta.open();
  escreve(dados() + "SO_EM_DADOS.TXT", "fica");

  RestauraBackup(pasta(), banco);

  EXPECT_FALSE(aberta.active());
  EXPECT_EQ(lojas(), 0);
  EXPECT_EQ(conteudo(dados() + "SO_EM_DADOS.TXT"), "fica");
  // The connection writes into the restored file, not into the file it had open before.
  novaLoja(3);
  Database outra(dados());
  outra.addPassword(SenhaSessao());
  Table t(outra, "CLIENTES");
  t.open();
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(BackupTest, DiarioAcompanhaSuaTabela) {
  // Not hot (its first byte is zero), so SQLite leaves it as it is; a hot one is settled first.
  const QByteArray diario = QByteArray(1, '\0') + "diario de CLIENTES";
  escreve(dados() + "CLIENTES.DB-journal", diario);
  QDir().mkpath(backup());
  escreve(backup() + "PRODUTOS.DB-journal", "diario velho de PRODUTOS");

  FazBackup(pasta(), banco);
  EXPECT_EQ(conteudo(backup() + "CLIENTES.DB-journal"), diario);
  EXPECT_FALSE(QFileInfo::exists(backup() + "PRODUTOS.DB-journal"));

  // Restoring: the journal of the backup goes with its table; a stale one of the data folder goes.
  escreve(dados() + "PRODUTOS.DB-journal", "diario velho de PRODUTOS");
  QFile::remove(dados() + "CLIENTES.DB-journal");
  RestauraBackup(pasta(), banco);
  EXPECT_EQ(conteudo(dados() + "CLIENTES.DB-journal"), diario);
  EXPECT_FALSE(QFileInfo::exists(dados() + "PRODUTOS.DB-journal"));
}

TEST_F(BackupTest, SemBackupNadaMuda) {
  novaLoja(1);
  for (bool pastaVazia : {false, true}) {
    if (pastaVazia) QDir().mkpath(backup());
    RestauraBackup(pasta(), banco);
    EXPECT_EQ(lojas(), 1);
    EXPECT_TRUE(log().isEmpty());
  }
}

TEST_F(BackupTest, FalhaDeCopiaVaiParaOLogEMantemOArquivo) {
  FazBackup(pasta(), banco);
  escreve(backup() + "NOTAS.TXT", "do backup");
  QDir().mkpath(dados() + "NOTAS.TXT");  // a folder where the file would go
  escreve(backup() + "LEIAME.TXT", "do backup");
  escreve(dados() + "LEIAME.TXT", "de dados");

  RestauraBackup(pasta(), banco);

  EXPECT_EQ(conteudo(dados() + "LEIAME.TXT"), "do backup");
  EXPECT_TRUE(QFileInfo(dados() + "NOTAS.TXT").isDir());
  const QStringList l = log();
  ASSERT_EQ(l.size(), 1);
  // The log keeps the first 250 characters of a line, and the paths are as long as the temp folder's.
  const QString texto = "Não foi possível copiar o arquivo " + backup() + "NOTAS.TXT para " + dados() + "NOTAS.TXT";
  EXPECT_TRUE(l.first().startsWith(texto.left(250))) << l.first().toStdString();
}
