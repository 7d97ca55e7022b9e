#include "core/gui/CaixaTexto.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

CaixaTexto::CaixaTexto() { DefineApresentadorTexto(&CaixaTexto::Mostra); }

CaixaTexto::~CaixaTexto() { DefineApresentadorTexto({}); }

std::optional<QString> CaixaTexto::Mostra(const PedidoTexto& pedido) {
  QInputDialog caixa(QApplication::activeWindow());
  caixa.setObjectName(QStringLiteral("CaixaTexto"));
  caixa.setWindowTitle(pedido.titulo);
  caixa.setLabelText(pedido.prompt);
  caixa.setTextValue(pedido.padrao);
  caixa.setTextEchoMode(pedido.oculto ? QLineEdit::Password : QLineEdit::Normal);
  if (caixa.exec() != QDialog::Accepted) return std::nullopt;
  return caixa.textValue();
}
