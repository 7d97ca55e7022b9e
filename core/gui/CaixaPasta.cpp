#include "core/gui/CaixaPasta.h"

#include <QFileDialog>

#include "core/gui/JanelaAtiva.h"

CaixaPasta::CaixaPasta() { DefineApresentadorPasta(&CaixaPasta::Mostra); }

CaixaPasta::~CaixaPasta() { DefineApresentadorPasta({}); }

std::optional<QString> CaixaPasta::Mostra(const PedidoPasta& pedido) {
  QFileDialog caixa(JanelaAtiva(), pedido.titulo, pedido.inicial);
  caixa.setObjectName(QStringLiteral("CaixaPasta"));
  caixa.setFileMode(QFileDialog::Directory);
  caixa.setOption(QFileDialog::ShowDirsOnly);
  if (ExibeModal(caixa) != QDialog::Accepted || caixa.selectedFiles().isEmpty()) return std::nullopt;
  return caixa.selectedFiles().first();
}
