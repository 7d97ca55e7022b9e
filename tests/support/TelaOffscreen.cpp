/*
 * Runs the program's tests on the offscreen platform with one screen of the requested size. The
 * screen is described in a JSON file named through QT_QPA_PLATFORM before the application is
 * created.
 */
#include "tests/support/TelaOffscreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/UMensagem.h"

int ExecutaTestesNaTela(int argc, char** argv, const QSize& tela) {
  QTemporaryDir pasta;  // the platform reads its configuration while the application lives
  const QString configuracao = pasta.filePath(QStringLiteral("tela.json"));
  QFile arquivo(configuracao);
  // Returns 2, a failing exit code, when the configuration cannot be written, before any test
  // runs.
  if (!arquivo.open(QIODevice::WriteOnly)) return 2;
  arquivo.write(QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                    .arg(tela.width())
                    .arg(tela.height())
                    .toUtf8());
  arquivo.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuracao.toUtf8());
  QApplication app(argc, argv);
  RespostasMensagem::ativa();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
