#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "core/db/TravaTabela.h"
#include "core/platform/InstanciaUnica.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/ProgramaDesk.h"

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

// Whether the file of that name in the folder is deleted within `esperaMs`, as `inotify` watches.
class Remocao {
 public:
  Remocao(const QString& pasta, const QString& nome)
      : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), nome_(nome.toLocal8Bit()) {
    inotify_add_watch(fd_, QFile::encodeName(pasta).constData(), IN_DELETE);
  }
  ~Remocao() { ::close(fd_); }
  bool espera(int esperaMs) const {
    QElapsedTimer relogio;
    for (relogio.start(); relogio.elapsed() < esperaMs;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      alignas(inotify_event) char dados[4096];
      const ssize_t n = ::read(fd_, dados, sizeof dados);
      for (ssize_t i = 0; i < n;) {
        const auto* evento = reinterpret_cast<const inotify_event*>(dados + i);
        if (evento->len && nome_ == evento->name) return true;
        i += sizeof(inotify_event) + evento->len;
      }
    }
    return false;
  }

 private:
  int fd_;
  QByteArray nome_;
};

// A desk started while an update is applied refuses to start and says so; the box stays up, but
// the desk holds nothing the one the updater starts at its end needs: that one comes up, opens
// its tables and answers as the running instance.
TEST(InstanciaUnica, DeskQueRecusaAPartidaDeixaSubirADeskReiniciada) {
  ASSERT_TRUE(QFileInfo(PROGRAM_FOLDER "/PCaravela").isExecutable()) << "build PCaravela first";
  ProgramaDesk programa;
  ASSERT_TRUE(QFile::copy(PROGRAM_FOLDER "/PCaravela", programa.pasta() + "PCaravela"));
  const auto inicia = [&](QProcess& desk) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    desk.setProcessEnvironment(ambiente);
    desk.start(programa.pasta() + "PCaravela", {});
    return desk.waitForStarted();
  };
  const QString nome = InstanciaUnica("TfrmPrincipal", "e-Norva").nome();
  const Remocao instanciaLiberada(QDir::tempPath(), nome);

  TravaTabela atualizador(programa.pasta() + "PRenova", true);
  QProcess recusada, reiniciada;
  ASSERT_TRUE(inicia(recusada));
  ASSERT_TRUE(instanciaLiberada.espera(60000)) << "a desk que recusou a partida ainda responde como a instância";
  EXPECT_EQ(recusada.state(), QProcess::Running);
  atualizador.libera();

  ASSERT_TRUE(inicia(reiniciada));
  QElapsedTimer relogio;
  for (relogio.start(); reiniciada.state() == QProcess::Running && !programa.existe("PCaravela.CTL") && relogio.elapsed() < 60000;)
    QThread::msleep(20);
  EXPECT_EQ(reiniciada.state(), QProcess::Running) << "a desk reiniciada passou a vez para a que recusou";
  EXPECT_TRUE(programa.existe("PCaravela.CTL"));
  InstanciaUnica outra("TfrmPrincipal", "e-Norva");
  EXPECT_FALSE(outra.inicia());
  EXPECT_EQ(reiniciada.state(), QProcess::Running);
  for (QProcess* desk : {&recusada, &reiniciada}) {
    desk->kill();
    desk->waitForFinished();
  }
}
}  // namespace
