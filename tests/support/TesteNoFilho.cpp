/*
 * Reruns this same executable, filtered to one test, as a child process. The caller's variables
 * are added to the inherited environment, and the merged output is returned unless the test
 * passed.
 */
#include "tests/support/TesteNoFilho.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

QString FalhaNoFilho(const QString& teste, const VariaveisFilho& variaveis) {
  QProcess filho;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  for (const auto& [nome, valor] : variaveis) ambiente.insert(nome, valor);
  filho.setProcessEnvironment(ambiente);
  filho.setProcessChannelMode(QProcess::MergedChannels);
  filho.setWorkingDirectory(QDir::tempPath());  // the test's own may be gone (the import driver moves it)
  filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + teste});
  // After two minutes the child is killed and awaited, so it does not outlive the call.
  if (!filho.waitForFinished(120000)) {
    filho.kill();
    filho.waitForFinished();
    return QStringLiteral("o processo de ") + teste + QStringLiteral(" não terminou");
  }
  const QString saida = QString::fromUtf8(filho.readAll());
  // A zero exit alone is not enough: the OK line of that test must appear, so a filter matching no
  // test counts as a failure.
  const bool passou = filho.exitCode() == 0 && saida.contains(QStringLiteral("[       OK ] ") + teste);
  return passou ? QString() : saida;
}
