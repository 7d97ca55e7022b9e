#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Backup.h"
#include "core/Programa.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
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

  // The backup's messages table as an earlier version laid it out (a shorter text, the store code
  // not required), with a row; without `codigo`, one that this version's table refuses.
  void mensagensDeOutraVersaoNoBackup(const QVariant& codigo = 1234) {
    DefinicaoTabela antiga = *TabelaDoModelo("MENSAGENS_RECEBIMENTO");
    antiga.campos[0].obrigatorio = false;
    antiga.campos[2].tamanho = 100;
    QFile::remove(backup() + "MENSAGENS_RECEBIMENTO.DB");
    Database copia(backup());
    copia.addPassword(SenhaSessao());
    copia.createTable(antiga);
    Table t(copia, "MENSAGENS_RECEBIMENTO");
    t.open();
    t.append();
    if (!codigo.isNull()) t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(codigo);
    t.fieldByName("DATA_DE_RECEBIMENTO").setValue(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    t.fieldByName("TEXTO").setValue("Do backup");
    t.post();
    t.flush();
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

// A file that cannot take its place stops the whole restore: every file stays as it was.
TEST_F(BackupTest, FalhaDeCopiaVaiParaOLogENadaMuda) {
  FazBackup(pasta(), banco);
  escreve(backup() + "NOTAS.TXT", "do backup");
  QDir().mkpath(dados() + "NOTAS.TXT");  // a folder where the file would go
  escreve(backup() + "LEIAME.TXT", "do backup");
  escreve(dados() + "LEIAME.TXT", "de dados");

  novaLoja(1);

  RestauraBackup(pasta(), banco);

  EXPECT_EQ(conteudo(dados() + "LEIAME.TXT"), "de dados");
  EXPECT_EQ(lojas(), 1);
  EXPECT_TRUE(QFileInfo(dados() + "NOTAS.TXT").isDir());
  EXPECT_FALSE(QFileInfo::exists(dados() + ".restaurando"));
  const QStringList l = log();
  ASSERT_EQ(l.size(), 1);
  // The log keeps the first 250 characters of a line, and the paths are as long as the temp folder's.
  const QString texto = "Não foi possível copiar o arquivo " + backup() + "NOTAS.TXT para " + dados() + "NOTAS.TXT";
  EXPECT_TRUE(l.first().startsWith(texto.left(250))) << l.first().toStdString();
}

// A backup of an earlier version comes back in tables of this one, with its rows: it never runs
// under these programs as it was laid out.
TEST_F(BackupTest, TabelaDeOutraVersaoVoltaNoModeloComAsLinhas) {
  FazBackup(pasta(), banco);
  mensagensDeOutraVersaoNoBackup();

  RestauraBackup(pasta(), banco);

  EXPECT_EQ(banco.tableDefinition("MENSAGENS_RECEBIMENTO"), *TabelaDoModelo("MENSAGENS_RECEBIMENTO"));
  Table t(banco, "MENSAGENS_RECEBIMENTO");
  t.open();
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.fieldByName("TEXTO").asString(), "Do backup");
  EXPECT_TRUE(log().contains("Tabela MENSAGENS_RECEBIMENTO do backup trazida ao modelo de dados desta versão"));
  EXPECT_FALSE(QFileInfo::exists(dados() + ".restaurando"));
}

// All or nothing: a backup row that this version's table refuses, or a live table another program
// holds, stops the restore before any file of the data folder changes, and the log tells why.
TEST_F(BackupTest, RestauracaoQueNaoSeCompletaNaoMudaNada) {
  FazBackup(pasta(), banco);
  escreve(backup() + "LEIAME.TXT", "do backup");
  escreve(dados() + "LEIAME.TXT", "de dados");
  novaLoja(1);
  const struct {
    const char* caso;
    const char* log;
  } casos[] = {{"linha recusada", "O backup não pôde ser trazido ao modelo de dados desta versão"},
               {"tabela presa", "Não foi possível copiar o arquivo"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const bool presa = QByteArray(c.caso) == "tabela presa";
    mensagensDeOutraVersaoNoBackup(presa ? QVariant(1234) : QVariant());
    Database outra(dados());
    outra.addPassword(SenhaSessao());
    Table aberta(outra, "PRODUTOSRJ");
    if (presa) aberta.open();

    RestauraBackup(pasta(), banco);

    EXPECT_EQ(conteudo(dados() + "LEIAME.TXT"), "de dados");
    EXPECT_EQ(lojas(), 1);
    EXPECT_EQ(banco.tableDefinition("MENSAGENS_RECEBIMENTO"), *TabelaDoModelo("MENSAGENS_RECEBIMENTO"));
    EXPECT_EQ(log().filter(c.log).size(), 1) << log().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dados() + ".restaurando"));
  }
}
