#include "tests/support/DistribuidorLocal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

DistribuidorLocal::DistribuidorLocal(const QStringList& opcoes) : porta_(portaLivre()) {
  servidor_.setProcessChannelMode(QProcess::MergedChannels);
  // The import driver moves the test's current folder into a program folder that goes away.
  servidor_.setWorkingDirectory(dir_.path());
  servidor_.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(SOURCE_DIR "/tools/distribuidor/distribuidor.py"), QStringLiteral("--pasta"),
                              pasta(), QStringLiteral("--porta"), QString::number(porta_)} +
                      (opcoes.contains(QStringLiteral("--pacotes")) ? QStringList() : QStringList{QStringLiteral("--sem-pacotes")}) +
                      opcoes);
  QByteArray saida;
  while (!saida.contains("Distribuidora de exemplo em") && servidor_.waitForReadyRead(30000)) saida += servidor_.readAll();
  pronto_ = saida.contains("Distribuidora de exemplo em");
}

DistribuidorLocal::~DistribuidorLocal() {
  servidor_.kill();
  servidor_.waitForFinished();
}

int DistribuidorLocal::portaLivre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

void DistribuidorLocal::configura(const QString& programa, const QString& senha) const {
  QSettings s(programa + QStringLiteral("e-Norva.ini"), QSettings::IniFormat);
  s.setValue(QStringLiteral("Distribuidor/Servidor"), QStringLiteral("127.0.0.1"));
  s.setValue(QStringLiteral("Distribuidor/ServidorDiscado"), QStringLiteral("127.0.0.1"));
  s.setValue(QStringLiteral("Distribuidor/Porta"), porta_);
  s.setValue(QStringLiteral("Distribuidor/Senha"), senha);
}

bool DistribuidorLocal::esperaArquivo(const QString& relativo) const {
  QElapsedTimer relogio;
  relogio.start();
  while (!QFile::exists(pasta() + relativo)) {
    if (relogio.elapsed() > 20000) return false;
    QThread::msleep(20);
  }
  return true;
}
