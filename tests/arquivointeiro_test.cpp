// Files the system writes, written whole or not at all: the package extractions and the backup's
// copies on a disk that fills, in a process of their own under the preloaded library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/ArquivoInteiro.h"
#include "core/Backup.h"
#include "core/Pacotes.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/PastaImportacao.h"
#include "tests/support/TesteNoFilho.h"
#include "tests/support/ZipDeTeste.h"

namespace {
const char kFilho[] = "ARQUIVO_INTEIRO_FILHO";
const QByteArray kTexto(12000, 'x');  // more than the room the disk has left

QByteArray le(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// From now on, writes to files whose path holds `texto` meet the full disk.
void encheDisco(const char* texto) { qputenv("DISCO_CHEIO", texto); }
}  // namespace

// Run by the test below in a process of its own, under the preloaded library that fills the disk as
// its variables say: each writer fails with the cause, and nothing is deleted or set aside.
TEST(ArquivoInteiro, Filho) {
  if (qEnvironmentVariableIsEmpty(kFilho)) GTEST_SKIP();
  PastaImportacao pasta;
  {
    SCOPED_TRACE("pacote recebido");
    const QString pacote = "40_CAD00010010001234.ZIP";
    pasta.pacote(pacote, kTexto);
    bool lido = false;
    encheDisco(".TXT");
    const QString erros = pasta.importa("40_CAD", [&](ImportacaoPacotes&, const ArquivosPacote&) {
      lido = true;
      return NenhumArquivoRecebido;
    });
    EXPECT_FALSE(lido);
    EXPECT_EQ(erros, "Arquivo " + pacote + ": 40_CAD00010010001234.TXT não foi extraído: disco cheio");
    EXPECT_EQ(pasta.arquivos(), QStringList{pacote});
    EXPECT_EQ(pasta.rejeitados(), QStringList{});
  }
  {
    SCOPED_TRACE("instruções de uma atualização");
    const QString pacote = pasta.trabalho() + "40_CAX00000000000000-0000004071.ZIP";
    GravaZip(pacote, {{"instrucoes.ini", kTexto}});
    encheDisco("instrucoes.ini");
    EXPECT_EQ(DescompactaArquivo(pacote, pasta.pasta(), "instrucoes.ini"),
              "Arquivo 40_CAX00000000000000-0000004071.ZIP: instrucoes.ini não foi extraído: disco cheio");
    EXPECT_TRUE(QFile::exists(pacote));
    EXPECT_EQ(QDir(pasta.pasta()).entryList({"instrucoes.ini*"}, QDir::Files | QDir::Hidden), QStringList{});
  }
  {
    SCOPED_TRACE("cópia do backup");
    encheDisco("<nenhum>");
    QDir(pasta.pasta()).mkdir("Backup");
    pasta.escreve("Dados/LEIAME.TXT", kTexto);
    pasta.escreve("Backup/LEIAME.TXT", "cópia anterior");
    encheDisco("Backup/LEIAME.TXT");
    FazBackup(pasta.pasta(), pasta.banco());
    EXPECT_EQ(le(pasta.pasta() + "Backup/LEIAME.TXT"), "cópia anterior");
    EXPECT_EQ(QDir(pasta.pasta() + "Backup").entryList({"LEIAME.TXT*"}, QDir::Files | QDir::Hidden), QStringList{"LEIAME.TXT"});
    EXPECT_EQ(pasta.log().filter(QRegularExpression("^Não foi possível copiar o arquivo .*/Dados/LEIAME.TXT para .*: disco cheio$")).size(), 1)
        << pasta.log().join('\n').toStdString();
  }
}

// The disk fills with no room at all, at the last write of a file, or at its close (as a network
// file system reports it).
TEST(ArquivoInteiro, DiscoCheioEFalhaComACausaENadaSeApaga) {
  const struct {
    const char* nome;
    const char* variavel;
    const char* valor;
  } casos[] = {
      {"sem espaço", "DISCO_CHEIO_ESPACO", "0"},
      {"na última escrita", "DISCO_CHEIO_ESPACO", "8192"},
      {"ao fechar", "DISCO_CHEIO_AO_FECHAR", "1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The log keeps a line's first 250 characters: the cause must fit behind the paths.
    const PastaCurta temporaria;
    EXPECT_EQ(FalhaNoFilho("ArquivoInteiro.Filho", {{kFilho, "1"},
                                                    {"LD_PRELOAD", FALHAS_DE_ARQUIVO},
                                                    {c.variavel, c.valor},
                                                    {"TMPDIR", temporaria.pasta()}}),
              "");
  }
}

// A file in place is replaced whole and keeps its permissions, a new one is not open to all; no
// passing file stays behind.
TEST(ArquivoInteiro, SubstituiInteiroEMantemAsPermissoes) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("PCaravela.ini");
  ASSERT_EQ(GravaArquivoInteiro(arquivo, "antes"), "");
  EXPECT_FALSE(QFileInfo(arquivo).permissions() & QFile::WriteOther);
  ASSERT_TRUE(QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_EQ(GravaArquivoInteiro(arquivo, "depois"), "");
  EXPECT_EQ(le(arquivo), "depois");
  EXPECT_EQ(int(QFileInfo(arquivo).permissions() & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"PCaravela.ini"});
  EXPECT_FALSE(GravaArquivoInteiro(dir.filePath("NaoExiste/PCaravela.ini"), "x").isEmpty());
  EXPECT_FALSE(FaltouEspaco(GravaArquivoInteiro(dir.filePath("NaoExiste/PCaravela.ini"), "x")));
}
