/*
 * Tests the package functions (compressing, extracting, accepting received packages and the error
 * log) inside a temporary program folder. SetUp creates the Arquivos, Destino and Dados folders
 * under it and opens a database whose occurrence table becomes the log, so each test can read back
 * what was logged. Archives are built either by the external zip tool with the default password or
 * by GravaZip with hand-made entries, and results are checked with unzip or by reading files back.
 * TearDown closes the log before the database goes away and then clears the program folder, so no
 * later test points into a deleted temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "tests/support/ZipDeTeste.h"

namespace {
// The password that SenhaArquivo returns when e-Norva.ini names none (see the first test); zip and
// unzip are given it so their archives match what the functions under test write and read.
const QString kSenha = QStringLiteral("Y2FtaW5ob19kZV9mZXJyb192ZWxobzE3K2RhcnRlMA==");

// Exit code and standard output of a finished external process; standard error is not kept.
struct Saida {
  int codigo;
  QByteArray texto;
};

// Waits with no time limit. A process that crashed reports -1 instead of its exit code, so a crash
// can never pass as the success code 0.
Saida executa(const QString& programa, const QStringList& argumentos, const QString& pasta) {
  QProcess p;
  p.setWorkingDirectory(pasta);
  p.start(programa, argumentos);
  p.waitForFinished(-1);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// ASSERT_TRUE needs a void function; when the open fails it records the failure and leaves only
// this helper, and the calling test keeps running.
void grava(const QString& caminho, const QByteArray& conteudo) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

// An unreadable or missing file gives an empty array, so it compares equal to an empty expected
// content, as the check on the first rejected copy relies on.
QByteArray le(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Pacotes : public ::testing::Test {
 protected:
  // The program folder is set before anything else because e-Norva.ini and the Rejeitados folder
  // are resolved under it. The log table is created before AbreLog opens the log on it, and the
  // recorded message answers are cleared so questions from earlier tests are not counted.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    raiz = QDir(dir.path());
    DefinePastaPrograma(dir.path());
    raiz.mkpath("Arquivos");
    raiz.mkpath("Destino");
    raiz.mkpath("Dados");
    // Both folders end in a separator because the functions under test append bare file names to
    // them.
    trabalho = dir.filePath("Arquivos/");
    destino = dir.filePath("Destino/");
    banco = std::make_unique<Database>(dir.filePath("Dados"));
    banco->createTable(*TabelaDoModelo("LOGS_DE_OCORRENCIA"));
    AbreLog(*banco);
    RespostasMensagem::limpa();
  }
  // The log is closed before the database it was opened on is destroyed, and the program folder is
  // cleared last.
  void TearDown() override {
    FechaLog();
    banco.reset();
    DefinePastaPrograma({});
  }

  // Opens a fresh Table on each call so rows written since the last call are seen, and returns
  // every DESCRICAO in table order.
  QStringList log() {
    QStringList linhas;
    Table t(*banco, "LOGS_DE_OCORRENCIA");
    t.open();
    for (t.first(); !t.eof(); t.next()) linhas << t.fieldByName("DESCRICAO").asString();
    t.close();
    return linhas;
  }

  // Runs zip from destino so the entries are stored under bare names while the archive lands in
  // trabalho. The source files are then removed so a later extraction has to recreate them. EXPECT
  // rather than ASSERT is used because the helper returns a value.
  QString zipComTool(const QString& nome, const QStringList& arquivos) {
    QStringList args{"-q", "-P", kSenha, trabalho + nome};
    args += arquivos;
    EXPECT_EQ(executa("zip", args, destino).codigo, 0);
    for (const QString& a : arquivos) QFile::remove(destino + a);
    return trabalho + nome;
  }

  QTemporaryDir dir;
  QDir raiz;
  QString trabalho, destino;
  std::unique_ptr<Database> banco;
};

// The ini file is written after the first two calls, so the third result shows that the setting is
// read on each call and overrides the default.
TEST_F(Pacotes, SenhaVemDaConfiguracaoComOValorDeSempreComoPadrao) {
  EXPECT_EQ(SenhaArquivo("Pedidos_Norva_OffLine_versao3.0"), kSenha);
  EXPECT_EQ(SenhaArquivo("qualquer outro"), kSenha);
  grava(dir.filePath("e-Norva.ini"), "[Pacotes]\nSenha=outra\n");
  EXPECT_EQ(SenhaArquivo("Pedidos_Norva_OffLine_versao3.0"), "outra");
}

// The stale CPD0001.ZIP is replaced, and the source text stays. unzip -Z1 lists names only, so its
// output shows the archive holds exactly that one entry. The last check shows the content cannot
// be read with another password.
TEST_F(Pacotes, CompactaArquivoEscreveZipQueUnzipAbreComASenha) {
  grava(trabalho + "CPD0001.TXT", "linha 1\r\nlinha 2\r\n");
  grava(trabalho + "CPD0001.ZIP", "um arquivo antigo que vai ser trocado");
  EXPECT_EQ(CompactaArquivo("CPD0001.TXT", trabalho), "");
  EXPECT_TRUE(QFile::exists(trabalho + "CPD0001.TXT"));
  EXPECT_EQ(executa("unzip", {"-Z1", "CPD0001.ZIP"}, trabalho).texto, "CPD0001.TXT\n");
  const Saida certa = executa("unzip", {"-P", kSenha, "-p", "CPD0001.ZIP", "CPD0001.TXT"}, trabalho);
  EXPECT_EQ(certa.codigo, 0);
  EXPECT_EQ(certa.texto, "linha 1\r\nlinha 2\r\n");
  EXPECT_NE(executa("unzip", {"-P", "errada", "-p", "CPD0001.ZIP"}, trabalho).texto, "linha 1\r\nlinha 2\r\n");
}

// Unlike a missing destination folder for DescompactaArquivo, a missing source file is reported
// without any log line.
TEST_F(Pacotes, CompactaArquivoAusenteNaoCriaNada) {
  EXPECT_EQ(CompactaArquivo("X.TXT", trabalho), "Arquivo X.TXT não encontrado!");
  EXPECT_FALSE(QFile::exists(trabalho + "X.ZIP"));
  EXPECT_TRUE(log().isEmpty());
}

TEST_F(Pacotes, DescompactaArquivoAbreOQueZipEscreveComAHoraDaEntrada) {
  // A 200000-byte entry, much larger than the catalogue, so extraction is checked on data that zip
  // compresses.
  const QByteArray grande(200000, 'x');
  grava(destino + "40_CPC0001.TXT", "catalogo");
  grava(destino + "OUTRO.TXT", grande);
  const QDateTime hora(QDate(2023, 3, 4), QTime(5, 6, 8));
  QFile f(destino + "40_CPC0001.TXT");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // The modification time is set before zipping so the entry carries it; after extraction
  // DataCriacaoArquivo must give that time converted by NoRelogioLocal.
  ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
  f.close();
  const QString pacote = zipComTool("40_CPC0001.ZIP", {"40_CPC0001.TXT", "OUTRO.TXT"});
  // An older file already in the destination must be overwritten by the entry.
  grava(destino + "OUTRO.TXT", "versao velha que a extracao substitui");

  EXPECT_EQ(DescompactaArquivo(pacote, destino, "*.*"), "");
  EXPECT_EQ(le(destino + "40_CPC0001.TXT"), "catalogo");
  EXPECT_EQ(le(destino + "OUTRO.TXT"), grande);
  EXPECT_EQ(DataCriacaoArquivo(destino + "40_CPC0001.TXT"), NoRelogioLocal(hora));
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

// Whatever CompactaArquivo writes, DescompactaArquivo reads back with the same default password.
TEST_F(Pacotes, IdaEVoltaPelasDuasFuncoes) {
  grava(trabalho + "CMC0001.TXT", "mensagem");
  ASSERT_EQ(CompactaArquivo("CMC0001.TXT", trabalho), "");
  EXPECT_EQ(DescompactaArquivo(trabalho + "CMC0001.ZIP", destino, "*.*"), "");
  EXPECT_EQ(le(destino + "CMC0001.TXT"), "mensagem");
}

// The mask INSTRUCOES.INI matches the entry instucoes.ini regardless of case, and keeps PCaravela
// out.
TEST_F(Pacotes, SoAsEntradasDaMascaraSemDistinguirCaixa) {
  grava(destino + "instrucoes.ini", "[x]");
  grava(destino + "PCaravela", "programa");
  const QString pacote = zipComTool("40_CAX.ZIP", {"instrucoes.ini", "PCaravela"});
  EXPECT_EQ(DescompactaArquivo(pacote, destino, "INSTRUCOES.INI"), "");
  EXPECT_TRUE(QFile::exists(destino + "instrucoes.ini"));
  EXPECT_FALSE(QFile::exists(destino + "PCaravela"));
}

// A missing archive is named by its full path. A missing destination is reported with the
// archive's bare name and the folder path, the folder is not created, and only this second error
// goes to the log.
TEST_F(Pacotes, ArquivoOuPastaAusentes) {
  EXPECT_EQ(DescompactaArquivo(trabalho + "NADA.ZIP", destino, "*.*"),
            "Arquivo " + trabalho + "NADA.ZIP não encontrado!");
  grava(trabalho + "A.TXT", "a");
  ASSERT_EQ(CompactaArquivo("A.TXT", trabalho), "");
  const QString sem = dir.filePath("NaoExiste/");
  const QString erro = DescompactaArquivo(trabalho + "A.ZIP", sem, "*.*");
  EXPECT_EQ(erro, "Arquivo A.ZIP: pasta de destino " + sem + " não encontrada");
  EXPECT_FALSE(QFileInfo::exists(sem));
  EXPECT_EQ(log(), QStringList{erro});
}

// Three broken packages (empty, cut in half and plain text). Each one returns
// NenhumArquivoRecebido, leaves trabalho, and lands byte for byte in Rejeitados under the program
// folder. Each gets a log line starting with "Pacote <name> rejeitado (", and nothing reaches the
// destination.
TEST_F(Pacotes, PacoteDanificadoVaiParaRejeitadosENadaERecebido) {
  grava(destino + "A.TXT", QByteArray(5000, 'a'));
  const QByteArray inteiro = le(zipComTool("INTEIRO.ZIP", {"A.TXT"}));
  const struct {
    const char* nome;
    QByteArray conteudo;
  } casos[] = {{"40_CPC_VAZIO.ZIP", {}}, {"40_CPC_CORTADO.ZIP", inteiro.left(inteiro.size() / 2)},
               {"40_CPC_TEXTO.ZIP", "isto nao e um zip\r\n"}};
  for (const auto& c : casos) {
    const QString nome = c.nome;
    grava(trabalho + nome, c.conteudo);
    EXPECT_EQ(DescompactaArquivo(trabalho + nome, destino, "*.*"), NenhumArquivoRecebido) << c.nome;
    EXPECT_FALSE(QFile::exists(trabalho + nome)) << c.nome;
    EXPECT_EQ(le(dir.filePath("Rejeitados/") + nome), c.conteudo) << c.nome;
    ASSERT_FALSE(log().isEmpty());
    EXPECT_TRUE(log().last().startsWith("Pacote " + nome + " rejeitado (")) << log().last().toStdString();
  }
  EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{});

  // A second damaged package of the same name keeps the first one's copy.
  grava(trabalho + "40_CPC_VAZIO.ZIP", "outro");
  // The earlier copy stays under the plain name, and the new one is stored with the suffix .1.
  EXPECT_EQ(DescompactaArquivo(trabalho + "40_CPC_VAZIO.ZIP", destino, "*.*"), NenhumArquivoRecebido);
  EXPECT_EQ(le(dir.filePath("Rejeitados/40_CPC_VAZIO.ZIP")), "");
  EXPECT_EQ(le(dir.filePath("Rejeitados/40_CPC_VAZIO.ZIP.1")), "outro");
}

TEST_F(Pacotes, SenhaErradaAvisaEDizQueNadaFoiExtraido) {
  // Entries A.TXT and B.TXT under another password. The one-byte password check lets a wrong
  // password through once in 256 archives, so the archive is a fixture known to be refused.
  const QString pacote = trabalho + "40_CMD.ZIP";
  // TEST_DATA_DIR comes from the build as a string literal, so it joins the path by literal
  // concatenation.
  ASSERT_TRUE(QFile::copy(TEST_DATA_DIR "/zip/senha_errada.zip", pacote));
  const QString erro = DescompactaArquivo(pacote, destino, "A.TXT");
  EXPECT_EQ(erro, "Arquivo 40_CMD.ZIP: A.TXT: senha inválida");
  // Every entry is tried, as the user is told about each one.
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 2);
  // The warning is an OK-only message. The returned error names just A.TXT, the entry the mask
  // asked for.
  EXPECT_EQ(RespostasMensagem::perguntas()[0].texto, "Senha invalida");
  EXPECT_EQ(RespostasMensagem::perguntas()[0].botoes, BotoesMensagem(mbOK));
  EXPECT_FALSE(QFile::exists(destino + "A.TXT"));
  // Unlike a damaged package, a package refused for its password stays where it is.
  EXPECT_TRUE(QFile::exists(pacote));
  EXPECT_EQ(log(), QStringList{erro});
}

// About 20 KB stored uncompressed (-0), so the byte flipped by XOR 0x55 in the middle of the
// archive lands in the entry's raw data rather than in its headers. Extraction must then fail with
// "não foi extraído" and leave no file, hidden ones included.
TEST_F(Pacotes, DadosDanificadosDentroDoPacoteNaoDeixamArquivoPelaMetade) {
  QByteArray texto;
  for (int i = 0; i < 2000; ++i) texto += "linha " + QByteArray::number(i) + "\r\n";
  grava(destino + "A.TXT", texto);
  QStringList args{"-q", "-0", "-P", kSenha, trabalho + "40_CRP.ZIP", "A.TXT"};
  ASSERT_EQ(executa("zip", args, destino).codigo, 0);
  QFile::remove(destino + "A.TXT");
  QByteArray pacote = le(trabalho + "40_CRP.ZIP");
  pacote[pacote.size() / 2] = char(pacote[pacote.size() / 2] ^ 0x55);
  grava(trabalho + "40_CRP.ZIP", pacote);

  const QString erro = DescompactaArquivo(trabalho + "40_CRP.ZIP", destino, "*.*");
  EXPECT_TRUE(erro.startsWith("Arquivo 40_CRP.ZIP: A.TXT não foi extraído: ")) << erro.toStdString();
  EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(Pacotes, NomesQueSaemDaPastaSaoRecusadosENadaFicaExtraido) {
  const QString absoluto = dir.filePath("absoluto.txt");
  // Hostile names: a relative escape, an absolute path, a subfolder, a backslash escape, a bare
  // "..", and a folder entry. certo.txt is valid, so the error has exactly one line per hostile
  // name, in archive order.
  const QStringList hostis{"../fora.txt", absoluto, "sub/dentro.txt", "..\\janela.txt", "..", "pasta/"};
  QList<EntradaZip> entradas{{"certo.txt", "conteudo"}};
  for (const QString& nome : hostis) entradas << EntradaZip{nome, "conteudo"};
  GravaZip(trabalho + "40_CAD.ZIP", entradas);

  const QString erro = DescompactaArquivo(trabalho + "40_CAD.ZIP", destino, "*.*");
  const QStringList linhas = erro.split('\r');
  ASSERT_EQ(linhas.size(), hostis.size()) << erro.toStdString();
  for (int i = 0; i < hostis.size(); ++i)
    EXPECT_EQ(linhas[i], "Arquivo 40_CAD.ZIP: recusado o nome \"" + hostis[i] + "\", que sai da pasta de destino");
  // What came out before the failure goes too: a package is extracted whole or not at all.
  EXPECT_EQ(QDir(destino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
  EXPECT_FALSE(QFileInfo::exists(absoluto));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("fora.txt")));
  // Each refusal is also a separate log line, matching the returned lines one to one.
  EXPECT_EQ(log(), linhas);
}

TEST_F(Pacotes, PacoteRecebidoDaSoOTextoQueSeuNomeAnuncia) {
  const QString pacote = "40_CPC00010010001234RJ.ZIP", texto = "40_CPC00010010001234RJ.TXT";
  // The announced text is the package name with .ZIP replaced by .TXT; a name with no extension
  // just gets .TXT appended.
  EXPECT_EQ(TextoDoPacote(pacote), texto);
  EXPECT_EQ(TextoDoPacote("40_CBA00010010001234202403051015"), "40_CBA00010010001234202403051015.TXT");
  const QString rejeitado = "Pacote " + pacote + " rejeitado (";
  const struct {
    const char* caso;
    QList<EntradaZip> entradas;
    QString motivo;  // empty: the text is delivered
  } casos[] = {
      {"vazio", {}, "pacote vazio"},
      {"outro nome", {{"OUTRO.TXT", "x"}}, "o pacote não traz o arquivo " + texto},
      {"numa pasta", {{"sub/" + texto, "x"}}, "o pacote não traz o arquivo " + texto},
      {"duas vezes", {{texto, "a"}, {texto.toLower(), "b"}}, "o pacote traz mais de um arquivo " + texto},
      {"outra senha", {{texto, QByteArray(5000, 'a'), "outra"}}, texto + ": "},
      {"grande demais", {{texto, QByteArray(TamanhoMaximoRecebido + 1, ' ')}},
       "Arquivo " + texto + ": 67108865 bytes, acima do limite de 67108864 bytes de um arquivo recebido"},
      {"com sobras", {{"EXTRA.TXT", "extra"}, {texto.toLower(), "catalogo"}, {"../fora.txt", "x"}}, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Rejeitados is emptied so each rejected copy keeps the plain package name instead of getting
    // a numbered suffix.
    QDir(dir.filePath("Rejeitados")).removeRecursively();
    GravaZip(trabalho + pacote, c.entradas);
    RespostasMensagem::limpa();
    // The log keeps growing across cases, so each case compares against its own starting length.
    const int linhasDoLog = log().size();

    const QString erro = ExtraiPacoteRecebido(trabalho + pacote, destino);
    if (c.motivo.isEmpty()) {
      EXPECT_EQ(erro, "");
      EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{texto});
      EXPECT_EQ(le(destino + texto), "catalogo");
      EXPECT_TRUE(QFile::exists(trabalho + pacote));
      EXPECT_EQ(log().size(), linhasDoLog);
    } else {
      EXPECT_EQ(erro, NenhumArquivoRecebido);
      EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{});
      EXPECT_FALSE(QFile::exists(trabalho + pacote));
      EXPECT_TRUE(QFile::exists(dir.filePath("Rejeitados/") + pacote));
      ASSERT_EQ(log().size(), linhasDoLog + 1);
      EXPECT_TRUE(log().last().startsWith(rejeitado + c.motivo)) << log().last().toStdString();
    }
    // The destination is emptied so the next case's file count starts from zero.
    for (const QString& f : QDir(destino).entryList(QDir::Files)) QFile::remove(destino + f);
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("fora.txt")));
}

// A write failure, and a missing destination folder, are returned but not logged, and the package
// is kept for another try; only a rejected package is logged and moved.
TEST_F(Pacotes, PacoteRecebidoQueNaoPodeSerGravadoFicaEODizSemRegistrar) {
  const QString pacote = "40_CAD00010010001234.ZIP";
  GravaZip(trabalho + pacote, {{"40_CAD00010010001234.TXT", "[0001001]"}});
  ASSERT_TRUE(QDir(destino).mkdir("40_CAD00010010001234.TXT"));  // the name is taken by a folder
  const QString erro = ExtraiPacoteRecebido(trabalho + pacote, destino);
  EXPECT_TRUE(erro.startsWith("Arquivo " + pacote + ": 40_CAD00010010001234.TXT não foi extraído: ")) << erro.toStdString();
  EXPECT_TRUE(QFile::exists(trabalho + pacote));
  EXPECT_TRUE(log().isEmpty());
  EXPECT_EQ(ExtraiPacoteRecebido(trabalho + pacote, dir.filePath("NaoExiste/")),
            "Arquivo " + pacote + ": pasta de destino " + dir.filePath("NaoExiste/") + " não encontrada");
  EXPECT_TRUE(log().isEmpty());
}

// Messages are joined with a carriage return, an empty message changes nothing, and every
// non-empty one is also written to the log in order.
TEST_F(Pacotes, AdicionaErroJuntaComRetornoDeCarroEGravaNoLog) {
  QString erros;
  AdicionaErro(erros, "A");
  EXPECT_EQ(erros, "A");
  AdicionaErro(erros, "B");
  EXPECT_EQ(erros, "A\rB");
  AdicionaErro(erros, "");
  EXPECT_EQ(erros, "A\rB");
  EXPECT_EQ(log().mid(0, 2), (QStringList{"A", "B"}));
}
}  // namespace
