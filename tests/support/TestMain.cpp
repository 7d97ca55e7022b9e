// Shared main of every test program: a widget application on the offscreen platform and the
// message box answering from its test queue.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/UMensagem.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RespostasMensagem::ativa();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
