// Files the system writes, written whole or not at all: the package extractions and the backup's
// copies on a disk that fills, in a process of their own under the preloaded library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <functional>

#include "core/ArquivoInteiro.h"
#include "core/Backup.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "tests/support/MataNaChamada.h"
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

const char kEscritor[] = "ARQUIVO_INTEIRO_ESCRITOR";  // "<how>:<target file>"

// This test program, running the test `Escritor` as the writer `escritor`.
void preparaEscritor(QProcess& processo, const QString& escritor) {
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(kEscritor, escritor);
  processo.setProcessEnvironment(ambiente);
  processo.setProgram(QCoreApplication::applicationFilePath());
  processo.setArguments({"--gtest_filter=ArquivoInteiro.Escritor"});
}

QStringList arquivosDaPasta(const QString& pasta) { return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

const char kEscrevendo[] = "escrevendo";

// Whether the process wrote `texto` within a minute.
bool esperaSaida(QProcess& processo, const char* texto) {
  QByteArray saida;
  while (!saida.contains(texto)) {
    if (!processo.waitForReadyRead(60000)) return false;
    saida += processo.readAll();
  }
  return true;
}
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

// Run by the test below in a process of its own: one whole-file writer, which that test kills at the
// rename of its passing file, or which writes half and waits for the word to end.
TEST(ArquivoInteiro, Escritor) {
  const QString escritor = qEnvironmentVariable(kEscritor);
  if (escritor.isEmpty()) GTEST_SKIP();
  const QString como = escritor.section(':', 0, 0), destino = escritor.section(':', 1);
  const QString fora = QFileInfo(destino).path() + "/../";  // sources apart from the folder written
  if (como == "extração") {
    GravaZip(fora + "PACOTE.ZIP", {{QFileInfo(destino).fileName(), kTexto}});
    EXPECT_EQ(DescompactaArquivo(fora + "PACOTE.ZIP", QFileInfo(destino).path() + '/', "*.*"), "");
  } else if (como == "cópia") {
    EXPECT_EQ(GravaArquivoInteiro(fora + "ORIGEM", kTexto), "");
    EXPECT_EQ(CopiaArquivoInteiro(fora + "ORIGEM", destino), "");
  } else if (como == "gravação") {
    EXPECT_EQ(GravaArquivoInteiro(destino, kTexto), "");
  } else {
    ArquivoInteiro arquivo(destino);
    ASSERT_TRUE(arquivo.abre() && arquivo.grava("metade"));
    std::printf("%s\n", kEscrevendo);
    std::fflush(stdout);
    std::getchar();  // until the test closes the channel
    EXPECT_TRUE(arquivo.grava(" e o resto") && arquivo.conclui());
  }
}

// Writers killed while writing (a package extraction, a copy, a plain write) leave their passing
// files behind; the next writer in the folder, or the next start of a program, removes them all,
// and never one that a live writer, of another process or of this one, still writes.
TEST(ArquivoInteiro, PassagemDeEscritorMortoSaiNaProximaEscritaOuNaPartida) {
  const struct {
    const char* caso;
    std::function<void(const QString& raiz)> limpa;
  } casos[] = {
      {"próxima escrita na pasta", [](const QString& raiz) { EXPECT_EQ(GravaArquivoInteiro(raiz + "/Arquivos/OUTRO.TXT", "x"), ""); }},
      {"partida do programa",
       [](const QString& raiz) {
         DefinePastaPrograma(raiz);
         LimpaPassagensDoPrograma();
         DefinePastaPrograma({});
       }},
  };
  const struct {
    const char *como, *arquivo;
  } mortos[] = {{"extração", "PRODUTOS.TXT"}, {"cópia", "COPIA.TXT"}, {"gravação", "GRAVADO.TXT"}};
  const QRegularExpression passagem("\\.TXT\\.");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QTemporaryDir raiz;
    const QString pasta = raiz.filePath("Arquivos");
    ASSERT_TRUE(QDir().mkpath(pasta));
    QProcess vivo;
    preparaEscritor(vivo, "pausa:" + pasta + "/VIVO.TXT");
    vivo.setProcessChannelMode(QProcess::MergedChannels);
    vivo.start();
    ASSERT_TRUE(esperaSaida(vivo, kEscrevendo));
    ArquivoInteiro meu(pasta + "/MEU.TXT");
    ASSERT_TRUE(meu.abre() && meu.grava("meu"));
    for (const auto& m : mortos) {
      SCOPED_TRACE(m.como);
      QProcess morto;
      preparaEscritor(morto, QString::fromUtf8(m.como) + ":" + pasta + "/" + m.arquivo);
      ASSERT_TRUE(MorreNaChamada(morto, MATA_NA_CHAMADA, QStringLiteral("rename:antes:") + m.arquivo, 60000));
      EXPECT_FALSE(QFile::exists(pasta + "/" + m.arquivo));
    }
    // Each writer cleans before it writes: the last one killed left its passing file.
    ASSERT_GE(arquivosDaPasta(pasta).filter(passagem).size(), 3) << arquivosDaPasta(pasta).join(' ').toStdString();

    c.limpa(raiz.path());
    const QStringList restantes = arquivosDaPasta(pasta).filter(passagem);
    EXPECT_EQ(restantes.size(), 2) << restantes.join(' ').toStdString();
    EXPECT_EQ(restantes.filter(QRegularExpression("^(VIVO|MEU)\\.TXT\\.")), restantes);
    vivo.closeWriteChannel();
    ASSERT_TRUE(vivo.waitForFinished(60000));
    EXPECT_EQ(vivo.exitCode(), 0) << vivo.readAll().toStdString();
    ASSERT_TRUE(meu.conclui());
    EXPECT_EQ(le(pasta + "/VIVO.TXT"), "metade e o resto");
    EXPECT_EQ(le(pasta + "/MEU.TXT"), "meu");
    EXPECT_EQ(arquivosDaPasta(pasta).filter(passagem), QStringList{});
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
