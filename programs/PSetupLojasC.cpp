// The installer: registers a store with the distributor and writes the desk's configuration file.
// Its one window is the main window; closing it ends the program.
#include <QApplication>

#include "core/Programa.h"
#include "core/gui/IdiomaQt.h"
#include "installer/ExecucaoInstalador.h"

int main(int argc, char** argv) {
  QApplication aplicacao(argc, argv);
  CarregaIdiomaQt();
  LimpaPassagensDoPrograma();
  QApplication::setApplicationName(QStringLiteral("Instalador do sistema e-Norva"));
  ExecucaoInstalador instalador;
  if (!instalador.inicia()) return 0;
  instalador.exibe();
  return aplicacao.exec();
}
