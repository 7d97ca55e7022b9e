/*
 * Checks the program's system helpers against a fresh temporary program folder set with
 * DefinePastaPrograma. Programs are played by shell scripts written into that folder, and a test
 * knows one ran, and with which arguments, by the ".args" file the script leaves. Messages go to
 * RespostasMensagem, whose record shows what the user would have been told, and program exit is
 * counted through the hook set by DefineEncerramentoPrograma. Further cases cover the version
 * text, the installed edition, printers, file size, modem listing, unique numbers, host name and
 * paths.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/Programa.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/platform/DiscadorSimulado.h"
#include "core/platform/Impressoras.h"

namespace {
// A program of the system played by a script that writes the arguments it got, one a line,
// to a file beside itself named as it with ".args".
const char kScript[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
    "mv \"$0.tmp\" \"$0.args\"\n";

class Sistema : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The trailing '/' lets file names be appended directly.
    pasta = dir.path() + '/';
    DefinePastaPrograma(pasta);
    RespostasMensagem::limpa();
  }
  void TearDown() override { DefinePastaPrograma({}); }

  void programa(const QString& nome, bool executavel = true) {
    QFile f(pasta + nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kScript);
    f.close();
    // With executavel false the script lacks owner execute permission, giving a file that is
    // present but cannot be started.
    if (executavel) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  QStringList argumentos(const QString& nome) {
    QFile f(pasta + nome + ".args");
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<não executou>")};
    QStringList linhas = QString::fromUtf8(f.readAll()).split('\n');
    // The script ends every argument with a newline, so split leaves one empty last item. Dropping
    // it turns a run with no arguments into an empty list. A missing file gives "<não executou>"
    // instead, so the comparison fails visibly.
    linhas.removeLast();
    return linhas;
  }
  bool executou(const QString& nome) { return QFile::exists(pasta + nome + ".args"); }
  // A program started on its own writes its file when it gets to run.
  bool esperaExecucao(const QString& nome) {
    // Polls every 20 ms for up to 60 s. The script writes ".tmp" and then renames it, so ".args"
    // only ever appears complete.
    const QDeadlineTimer limite(60000);
    while (!executou(nome) && !limite.hasExpired()) QTest::qWait(20);
    return executou(nome);
  }

  QTemporaryDir dir;
  QString pasta;
};

TEST_F(Sistema, VersaoDoPrograma) {
  for (const char* tipo : {"COMPLETA", "completa", "Completa"}) EXPECT_EQ(VersaoPrograma(tipo), "4.0.7.0") << tipo;
  for (const char* tipo : {"", "RESUMIDA", "COMPLETA "}) EXPECT_EQ(VersaoPrograma(tipo), "4070") << tipo;
}

TEST_F(Sistema, TipoInstalacaoPelaPrimeiraEdicaoPresente) {
  // With no edition file the type is "X". As files are added, C wins over A, and A over R.
  EXPECT_EQ(TipoInstalacao(), "X");
  programa("PSetupLojasR");
  EXPECT_EQ(TipoInstalacao(), "R");
  programa("PSetupLojasA");
  EXPECT_EQ(TipoInstalacao(), "A");
  programa("PSetupLojasC");
  EXPECT_EQ(TipoInstalacao(), "C");
}

TEST_F(Sistema, ExecutaInstaladorAvisaIniciaAEdicaoEEspera) {
  programa("PSetupLojasR");
  programa("PSetupLojas");
  // With edition R present, the call shows one information box with the given title and text and
  // only OK, then runs PSetupLojasR with no arguments and waits for it, since its file exists
  // right after the call. The generic PSetupLojas is not run.
  ExecutaInstalador("Instalação", "Nenhuma loja cadastrada");
  EXPECT_TRUE(executou("PSetupLojasR"));
  EXPECT_EQ(argumentos("PSetupLojasR"), QStringList{});
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  const PerguntaMensagem p = RespostasMensagem::perguntas()[0];
  EXPECT_EQ(p.titulo, "Instalação");
  EXPECT_EQ(p.texto, "Nenhuma loja cadastrada");
  EXPECT_EQ(p.tipo, mtInformation);
  EXPECT_EQ(p.botoes, BotoesMensagem(mbOK));
  EXPECT_FALSE(executou("PSetupLojas"));

  // Empty title and text add no message.
  ExecutaInstalador("", "");
  EXPECT_EQ(RespostasMensagem::perguntas().size(), 1);
}

TEST_F(Sistema, ExecutaInstaladorSemEdicaoQueInicieUsaOInstaladorPadrao) {
  // Whether there is no edition file or only one that cannot be executed, PSetupLojas runs
  // instead. It runs on its own, hence the wait. Removing its file lets the second round see a
  // fresh run.
  for (bool comEdicaoInerte : {false, true}) {
    if (comEdicaoInerte) programa("PSetupLojasC", false);  // present, but cannot be started
    programa("PSetupLojas");
    ExecutaInstalador("", "");
    ASSERT_TRUE(esperaExecucao("PSetupLojas"));
    QFile::remove(pasta + "PSetupLojas.args");
  }
}

TEST_F(Sistema, ExecutaAtualizadorPassaOsCincoArgumentosSemShellEEncerra) {
  programa("PRenova");
  QDir(pasta).mkdir("Dados");
  Database banco(pasta + "Dados");
  int encerramentos = 0;
  DefineEncerramentoPrograma([&] { ++encerramentos; });
  // The package path holds a space and "$(touch invadido)". The exact argument list and the absent
  // "invadido" file show the path reaches PRenova as one argument, with no shell expanding it.
  const QString pacote = pasta + "Arquivos/40_CAX 0001000 $(touch invadido).ZIP";

  ExecutaAtualizador(banco, pacote);
  DefineEncerramentoPrograma({});
  ASSERT_TRUE(esperaExecucao("PRenova"));

  // The five arguments in order: data folder, PCaravela.ini in the program folder, package path,
  // this process's id and this executable's path.
  EXPECT_EQ(argumentos("PRenova"),
            (QStringList{banco.pasta(), pasta + "PCaravela.ini", pacote,
                         QString::number(QCoreApplication::applicationPid()), QCoreApplication::applicationFilePath()}));
  EXPECT_FALSE(banco.connected());
  EXPECT_EQ(encerramentos, 1);
  EXPECT_FALSE(QFile::exists(pasta + "invadido"));
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

TEST_F(Sistema, AtualizadorAusenteEAvisadoEOProgramaEncerraDoMesmoJeito) {
  // With no PRenova file, a message naming its full path is shown and the exit hook still runs
  // once.
  Database banco(pasta);
  int encerramentos = 0;
  DefineEncerramentoPrograma([&] { ++encerramentos; });
  ExecutaAtualizador(banco, pasta + "40_CAX.ZIP");
  DefineEncerramentoPrograma({});
  EXPECT_EQ(encerramentos, 1);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].texto, "Não foi possível iniciar o programa de atualização " + pasta + "PRenova");
}

TEST_F(Sistema, ExisteImpressora) {
  Impressoras::simula({});
  EXPECT_FALSE(ExisteImpressora());
  Impressoras::simula({"Laser da loja"});
  EXPECT_TRUE(ExisteImpressora());
  Impressoras::usaSistema();
}

TEST_F(Sistema, TamanhoArquivo) {
  QFile f(pasta + "A.TXT");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("12345");
  f.close();
  QDir(pasta).mkdir("Pasta");
  const struct {
    const char* nome;
    qint64 tamanho;
  } casos[] = {{"A.TXT", 5}, {"B.TXT", -1}, {"Pasta", -1}};
  for (const auto& c : casos) {
    qint64 tamanho = 0;
    EXPECT_EQ(TamanhoArquivo(pasta + c.nome, tamanho), "");
    EXPECT_EQ(tamanho, c.tamanho) << c.nome;
  }
}

TEST_F(Sistema, ListaModemsDoUltimoAoPrimeiro) {
  EXPECT_EQ(ListaModems(), "");  // the stand-in lists no device
  const struct {
    QList<DispositivoDiscagem> dispositivos;
    const char* esperado;
  } casos[] = {
      {{}, ""},
      {{{"RDSI 1", "isdn"}}, ""},
      {{{"Modem A", "modem"}, {"RDSI 1", "ISDN"}, {"Modem B", "MODEM"}}, "\"Modem B\",\"Modem A\""},
      {{{"Unico", "Modem"}}, "\"Unico\""},
  };
  // Only devices whose type is "modem", in any case, are listed, quoted and comma-separated, from
  // last to first. An unreadable list gives "Modem não encontrado", and a failure gives the
  // failure's own text.
  for (const auto& c : casos) {
    auto discador = std::make_unique<DiscadorSimulado>();
    discador->defineDispositivos(c.dispositivos);
    Discador::instala(std::move(discador));
    EXPECT_EQ(ListaModems(), c.esperado);
  }
  auto ilegivel = std::make_unique<DiscadorSimulado>();
  ilegivel->defineIlegivel();
  Discador::instala(std::move(ilegivel));
  EXPECT_EQ(ListaModems(), "Modem não encontrado");
  auto falho = std::make_unique<DiscadorSimulado>();
  falho->defineFalha("Serviço de acesso remoto parado");
  Discador::instala(std::move(falho));
  EXPECT_EQ(ListaModems(), "Serviço de acesso remoto parado");
  Discador::instala(nullptr);
}

TEST_F(Sistema, GeraNumeroUnico) {
  const struct {
    const char* prefixo;
    QDateTime agora;
    const char* esperado;
  } casos[] = {
      {"005", {QDate(2000, 1, 1), QTime(0, 0, 0, 1)}, "500000000000100"},
      {"005", {QDate(2000, 1, 2), QTime(1, 0)}, "500010360000000"},
      {"AB", {QDate(2027, 5, 18), QTime(23, 59, 59, 999)}, "B99998639999900"},
      {"AB", {QDate(2027, 5, 19), QTime(0, 0)}, "B100000000000000"},
      {"", {QDate(2000, 1, 1), QTime(0, 0)}, "00000000000000"},
  };
  // The cases fit the prefix's last character, then a day count that is 0 on the first case's day,
  // padded to four digits, then the milliseconds of the day times 100, padded to ten. For example,
  // 1 ms gives "0000" + "0000000100", and day 10000 just widens the number to 15 digits.
  for (const auto& c : casos) EXPECT_EQ(GeraNumeroUnico(c.prefixo, c.agora), c.esperado) << c.esperado;
  const QString agora = GeraNumeroUnico("005");
  EXPECT_TRUE(agora.startsWith('5'));
  EXPECT_TRUE(agora.endsWith("00"));
  EXPECT_GE(agora.size(), 15);
}

TEST_F(Sistema, NomeDoComputadorECaminhoComoEsta) {
  // CaminhoCurto leaves the path as given and clears the error text that held "anterior".
  EXPECT_EQ(NomeComputador(), QSysInfo::machineHostName());
  QString caminho = pasta + "Dados/";
  QString erro = "anterior";
  CaminhoCurto(caminho, erro);
  EXPECT_EQ(caminho, pasta + "Dados/");
  EXPECT_EQ(erro, "");
}
}  // namespace
