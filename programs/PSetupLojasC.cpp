// The installer: registers a store with the distributor and writes the desk's configuration file.
// Its one window is the main window; closing it ends the program.
#include <QApplication>

#include "core/AcessoBanco.h"
#include "core/gui/IdiomaQt.h"
#include "core/gui/TfrmMensagem.h"
#include "installer/TfrmInstalacao.h"

int main(int argc, char** argv) {
  QApplication aplicacao(argc, argv);
  CarregaIdiomaQt();
  QApplication::setApplicationName(QStringLiteral("Instalador do sistema e-Norva"));
  int resultado = 0;
  {
    TfrmMensagem mensagem;  // the window's start may already have something to say
    TfrmInstalacao janela;
    janela.show();
    resultado = aplicacao.exec();
  }
  FechaLog();
  return resultado;
}
