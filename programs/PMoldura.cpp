// The table-structure tool: writes "PCaravela.est" from the tables of its data folder.
#include <QApplication>

#include "core/gui/CaixaTexto.h"
#include "core/gui/IdiomaQt.h"
#include "core/gui/TfrmMensagem.h"
#include "structure_tool/UEstruturaTabelas.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CarregaIdiomaQt();
  QApplication::setApplicationName(QStringLiteral("PMoldura"));
  TForm1 Form1;
  Form1.show();
  TfrmMensagem mensagem;  // the system's message box
  CaixaTexto senha;       // the password prompt of a protected table
  return app.exec();
}
