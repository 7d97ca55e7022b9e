#include "core/gui/CaixaPasta.h"

#include <QApplication>
#include <QFileDialog>

CaixaPasta::CaixaPasta() { DefineApresentadorPasta(&CaixaPasta::Mostra); }

CaixaPasta::~CaixaPasta() { DefineApresentadorPasta({}); }

std::optional<QString> CaixaPasta::Mostra(const PedidoPasta& pedido) {
  QFileDialog caixa(QApplication::activeWindow(), pedido.titulo, pedido.inicial);
  caixa.setObjectName(QStringLiteral("CaixaPasta"));
  caixa.setFileMode(QFileDialog::Directory);
  caixa.setOption(QFileDialog::ShowDirsOnly);
  if (caixa.exec() != QDialog::Accepted || caixa.selectedFiles().isEmpty()) return std::nullopt;
  return caixa.selectedFiles().first();
}
