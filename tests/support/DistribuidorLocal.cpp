/*
 * Runs the sample distributor script as a child process on a loopback port, in a temporary folder,
 * and holds what it prints in saida_. The constructor, saida() and the wait for the startup banner
 * all add to that same buffer. configura and aponta point a program folder's settings file at a
 * server. paraNoEnvioSegurado stops a session while the server holds an upload. The destructor and
 * mata kill the process and wait for it to end.
 */
#include "tests/support/DistribuidorLocal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include "core/ArquivoIni.h"
#include "transmission/TfrmComunicacao.h"

DistribuidorLocal::DistribuidorLocal(const QStringList& opcoes) {
  servidor_.setProcessChannelMode(QProcess::MergedChannels);
  // The import driver moves the test's current folder into a program folder that goes away.
  servidor_.setWorkingDirectory(dir_.path());
  // A free port is free only until the server binds it: tests running beside this one may take it
  // first, and the server then ends at once. Another port is tried; its folder is already laid out.
  for (int tentativa = 0; tentativa < 5 && !pronto_; ++tentativa) {
    // The port is only likely to be free: portaLivre releases it before the server starts.
    porta_ = portaLivre();
    saida_.clear();
    // Example: options {"--recusa"} give the script, then --pasta <dir>/ftp/, --porta N,
    // --sem-pacotes and --recusa; "--sem-pacotes" is left out only when the options hold
    // "--pacotes".
    servidor_.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(SOURCE_DIR "/tools/distribuidor/distribuidor.py"), QStringLiteral("--pasta"),
                                pasta(), QStringLiteral("--porta"), QString::number(porta_)} +
                        (opcoes.contains(QStringLiteral("--pacotes")) ? QStringList() : QStringList{QStringLiteral("--sem-pacotes")}) +
                        opcoes);
    // Reads until the banner appears. It gives up after 30 s with no new output, or as soon as the
    // process has ended and waitForReadyRead returns false.
    while (!saida_.contains("Distribuidora de exemplo em") && servidor_.waitForReadyRead(30000))
      saida_ += servidor_.readAll();
    pronto_ = saida_.contains("Distribuidora de exemplo em");
    // The failed process is reaped before the next start, because a QProcess cannot start again
    // while it is running.
    if (!pronto_) {
      servidor_.kill();
      servidor_.waitForFinished();
    }
  }
}

DistribuidorLocal::~DistribuidorLocal() {
  servidor_.kill();
  servidor_.waitForFinished();
}

void DistribuidorLocal::mata() {
  servidor_.kill();
  servidor_.waitForFinished();
}

int DistribuidorLocal::portaLivre() {
  QTcpServer s;
  // Port 0 lets the system choose; the port is released when s is destroyed on return.
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

void DistribuidorLocal::configura(const QString& programa, const QString& senha) const {
  aponta(programa, porta_, senha);
}

void DistribuidorLocal::aponta(const QString& programa, int porta, const QString& senha) {
  // The file name is appended directly, so programa must end with "/". Keys already in the file
  // are loaded and kept; only the four Distribuidor keys are set.
  const QString arquivo = programa + QStringLiteral("e-Norva.ini");
  ArquivoIni ini;
  ini.carrega(arquivo);
  const QString secao = QStringLiteral("Distribuidor");
  ini.defineValor(secao, QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
  ini.defineValor(secao, QStringLiteral("ServidorDiscado"), QStringLiteral("127.0.0.1"));
  ini.defineValor(secao, QStringLiteral("Porta"), QString::number(porta));
  ini.defineValor(secao, QStringLiteral("Senha"), senha);
  ini.grava(arquivo);
}

QString DistribuidorLocal::saida(const QString& ate, int esperaMs) {
  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    saida_ += servidor_.readAll();
    // The match runs over everything read since construction, so text printed before this call
    // also ends the wait. With an empty ate the loop runs until esperaMs has passed; with esperaMs
    // 0 it reads once and returns.
    if ((!ate.isEmpty() && QString::fromUtf8(saida_).contains(ate)) || relogio.elapsed() >= esperaMs) break;
    servidor_.waitForReadyRead(50);
  }
  return QString::fromUtf8(saida_);
}

bool DistribuidorLocal::paraNoEnvioSegurado(const std::function<void()>& sessao) const {
  const QString segurando = pasta() + QStringLiteral("../segurando-stor");
  QTimer vigia;
  // The check every 5 ms runs only while sessao spins the event loop. The timer stops itself, so
  // "Parar" is clicked at most once.
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!QFile::exists(segurando) || !frmComunicacao) return;
    vigia.stop();
    frmComunicacao->spdbtnParar->click();
  });
  vigia.start(5);
  sessao();
  // Delivers the deleteLater requests posted during the session before the marker is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return QFile::exists(segurando);
}

bool DistribuidorLocal::esperaArquivo(const QString& relativo) const {
  QElapsedTimer relogio;
  relogio.start();
  // Polls every 20 ms without running the event loop, and gives up after 20 s.
  while (!QFile::exists(pasta() + relativo)) {
    if (relogio.elapsed() > 20000) return false;
    QThread::msleep(20);
  }
  return true;
}
