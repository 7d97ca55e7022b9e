// Shared main of every test program: a widget application on the offscreen platform and the
// message box, the text prompt and the folder picker answering from their test queues, and the
// desktop recording what it was asked to open; F1 opens the help as in the programs.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/PerguntaTexto.h"
#include "core/SelecionaPasta.h"
#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/platform/AbreNoSistema.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the bank slip's browser needs it first
  QApplication app(argc, argv);
  RespostasMensagem::ativa();
  RespostasTexto::ativa();
  RespostasPasta::ativa();
  EnderecosAbertos::ativa();
  AtivaTeclaAjuda();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
