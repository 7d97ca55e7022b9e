// The table-structure tool: writes "PCaravela.est" from the tables of its data folder.
#include <QApplication>

#include "core/Programa.h"
#include "core/gui/IdiomaQt.h"
#include "structure_tool/ExecucaoMoldura.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CarregaIdiomaQt();
  LimpaPassagensDoPrograma();
  QApplication::setApplicationName(QStringLiteral("PMoldura"));
  ExecucaoMoldura moldura;
  if (!moldura.inicia()) return 0;
  moldura.exibe();
  return app.exec();
}
