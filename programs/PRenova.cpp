// The updater: applies the update package its caller received and starts the caller again.
#include <QApplication>

#include "core/Programa.h"
#include "core/gui/IdiomaQt.h"
#include "updater/ExecucaoRenova.h"

int main(int argc, char** argv) {
  QApplication aplicacao(argc, argv);
  CarregaIdiomaQt();
  LimpaPassagensDoPrograma();
  QApplication::setApplicationName(QStringLiteral("PRenova"));
  ExecutaRenova(QApplication::arguments().mid(1));
  return 0;
}
