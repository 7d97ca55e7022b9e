#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/platform/InstanciaUnica.h"
#include "tests/support/PastaCurta.h"

namespace {
// An instance listens on a socket in the temp folder, and a socket's path holds at most 107
// characters: this program, and the desk it starts, take a short temp folder whatever TMPDIR holds.
const PastaCurta temporaria;
const bool temporariaCurta = qputenv("TMPDIR", temporaria.pasta().toLocal8Bit());

// A title of this test program's own, so that no running desk answers.
QString titulo(const char* nome) {
  return QStringLiteral("%1-%2").arg(QLatin1String(nome)).arg(QCoreApplication::applicationPid());
}

TEST(InstanciaUnica, SegundaPartidaTrazAPrimeiraParaAFrenteETermina) {
  InstanciaUnica primeira("TfrmPrincipal", titulo("e-Norva"));
  ASSERT_TRUE(primeira.inicia());
  QSignalSpy pedidos(&primeira, &InstanciaUnica::ativacaoSolicitada);
  InstanciaUnica segunda("TfrmPrincipal", titulo("e-Norva"));
  EXPECT_FALSE(segunda.inicia());
  EXPECT_TRUE(pedidos.count() == 1 || pedidos.wait(10000));
}

TEST(InstanciaUnica, JanelaDaMesmaClasseComOutroTituloNaoImpede) {
  InstanciaUnica outroPrograma("TfrmPrincipal", titulo("Outro programa"));
  ASSERT_TRUE(outroPrograma.inicia());
  InstanciaUnica desk("TfrmPrincipal", titulo("e-Norva"));
  EXPECT_TRUE(desk.inicia());
}

TEST(InstanciaUnica, NomeDeixadoPorUmaExecucaoQueMorreuNaoImpede) {
  InstanciaUnica morta("TfrmPrincipal", titulo("e-Norva"));
  QFile resto(QDir::tempPath() + '/' + morta.nome());
  ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
  resto.close();
  InstanciaUnica nova("TfrmPrincipal", titulo("e-Norva"));
  EXPECT_TRUE(nova.inicia());
  InstanciaUnica seguinte("TfrmPrincipal", titulo("e-Norva"));
  EXPECT_FALSE(seguinte.inicia());
}

// The desk itself, from a folder of its own: while a desk runs, a second one asks it to come to
// the front and ends before its splash or its start-up (which makes the work folders).
TEST(InstanciaUnica, DeskIniciadaDeNovoSaiSemSplashNemPartida) {
  const QString desk = QStringLiteral(PROGRAM_FOLDER "/PCaravela");
  ASSERT_TRUE(QFileInfo(desk).isExecutable()) << "build PCaravela first";
  QTemporaryDir pasta;
  const QString copia = pasta.path() + QStringLiteral("/PCaravela");
  ASSERT_TRUE(QFile::copy(desk, copia));

  InstanciaUnica rodando("TfrmPrincipal", "e-Norva");
  ASSERT_TRUE(rodando.inicia()) << "a desk is running on this session";
  QSignalSpy pedidos(&rodando, &InstanciaUnica::ativacaoSolicitada);
  QProcess segunda;
  segunda.setProcessEnvironment([] {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    return ambiente;
  }());
  segunda.start(copia, {});
  ASSERT_TRUE(segunda.waitForFinished(60000)) << "the second desk did not end";
  EXPECT_EQ(segunda.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(segunda.exitCode(), 0);
  EXPECT_TRUE(pedidos.count() == 1 || pedidos.wait(10000));
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"PCaravela"});
}
}  // namespace
