/*
 * Runs a prepared process with a preload library set up through the environment, waits for it,
 * then judges how it ended. The library's marker file must name the expected call and its text,
 * and the process must have crashed with SIGKILL; otherwise the failure carries the marker and the
 * merged output.
 */
#include "tests/support/MataNaChamada.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>

::testing::AssertionResult MorreNaChamada(QProcess& processo, const QString& biblioteca, const QString& regra,
                                          int esperaMs) {
  QTemporaryDir pasta;
  const QString marca = pasta.filePath("marca");
  QProcessEnvironment ambiente = processo.processEnvironment();
  // An empty environment means none was set on the process, so the system's is used as the base.
  if (ambiente.isEmpty()) ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("LD_PRELOAD", biblioteca);
  ambiente.insert("MATA_NA_CHAMADA", regra);
  ambiente.insert("MATA_NA_CHAMADA_MARCA", marca);
  processo.setProcessEnvironment(ambiente);
  processo.setProcessChannelMode(QProcess::MergedChannels);
  processo.start();
  if (!processo.waitForFinished(esperaMs)) {
    processo.kill();
    processo.waitForFinished();
    return ::testing::AssertionFailure() << "o processo não terminou";
  }
  const std::string saida = processo.readAll().toStdString();
  QFile arquivo(marca);
  const QString morta = arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
  // Example: rule "open:depois:ARQ.DB" gives call "open", quando ":depois:" and texto "ARQ.DB".
  // The marker must start with "open:depois:", and the rest must contain ARQ.DB. Because texto
  // takes every field from the third on, it may itself contain colons.
  const QString quando = ':' + regra.section(':', 1, 1) + ':', texto = regra.section(':', 2);
  // For the call "qualquer", the call name is taken from the marker's first field, so any call
  // passes the prefix test.
  const QString chamada = regra.section(':', 0, 0) == QLatin1String("qualquer") ? morta.section(':', 0, 0) : regra.section(':', 0, 0);
  if (!morta.startsWith(chamada + quando) || !morta.mid(chamada.size() + quando.size()).contains(texto))
    return ::testing::AssertionFailure() << "o processo não chegou à chamada " << regra.toStdString()
                                         << " (marca: \"" << morta.toStdString() << "\"):\n" << saida;
  // On a crash QProcess reports the signal as the exit code.
  if (processo.exitStatus() != QProcess::CrashExit || processo.exitCode() != SIGKILL)
    return ::testing::AssertionFailure() << "o processo terminou sem o SIGKILL da chamada (estado "
                                         << processo.exitStatus() << ", código " << processo.exitCode() << "):\n"
                                         << saida;
  return ::testing::AssertionSuccess();
}
