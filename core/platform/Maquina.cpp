#include "core/platform/Maquina.h"

#include <QCoreApplication>
#include <QSysInfo>

QString Maquina::nomeComputador() { return QSysInfo::machineHostName().left(255); }

qint64 Maquina::idProcesso() { return QCoreApplication::applicationPid(); }

QString Maquina::programaAtual() { return QCoreApplication::applicationFilePath(); }
