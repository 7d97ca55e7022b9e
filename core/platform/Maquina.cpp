/*
 * Reads the host name, the effective user's account name, the process id and the executable path
 * through Qt and POSIX. A uid with no passwd entry gives an empty user.
 */
#include "core/platform/Maquina.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

QString Maquina::nomeComputador() { return QSysInfo::machineHostName().left(255); }

QString Maquina::usuario() {
  const passwd* conta = getpwuid(geteuid());
  return conta ? QString::fromLocal8Bit(conta->pw_name).left(255) : QString();
}

qint64 Maquina::idProcesso() { return QCoreApplication::applicationPid(); }

QString Maquina::programaAtual() { return QCoreApplication::applicationFilePath(); }
