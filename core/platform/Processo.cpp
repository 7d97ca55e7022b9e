/*
 * executaEEspera blocks with no time limit until the child ends, sharing this process's terminal;
 * inicia detaches the child and can return its id.
 */
#include "core/platform/Processo.h"

#include <QProcess>

bool Processo::executaEEspera(const QString& programa, const QStringList& argumentos) {
  QProcess processo;
  processo.setProgram(programa);
  processo.setArguments(argumentos);
  // The child talks to our terminal, not to pipes nobody reads.
  processo.setProcessChannelMode(QProcess::ForwardedChannels);
  processo.setInputChannelMode(QProcess::ForwardedInputChannel);
  processo.start();
  // False only when the program cannot start; the child's exit status is not reported.
  if (!processo.waitForStarted(-1)) return false;
  processo.waitForFinished(-1);
  return true;
}

bool Processo::inicia(const QString& programa, const QStringList& argumentos, qint64* id) {
  return QProcess::startDetached(programa, argumentos, {}, id);
}
