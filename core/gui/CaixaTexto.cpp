#include "core/gui/CaixaTexto.h"

#include <QInputDialog>
#include <QLineEdit>

#include "core/gui/JanelaAtiva.h"

CaixaTexto::CaixaTexto() { DefineApresentadorTexto(&CaixaTexto::Mostra); }

CaixaTexto::~CaixaTexto() { DefineApresentadorTexto({}); }

std::optional<QString> CaixaTexto::Mostra(const PedidoTexto& pedido) {
  QInputDialog caixa(JanelaAtiva());
  caixa.setObjectName(QStringLiteral("CaixaTexto"));
  caixa.setWindowTitle(pedido.titulo);
  caixa.setLabelText(pedido.prompt);
  caixa.setTextValue(pedido.padrao);
  caixa.setTextEchoMode(pedido.oculto ? QLineEdit::Password : QLineEdit::Normal);
  if (ExibeModal(caixa) != QDialog::Accepted) return std::nullopt;
  return caixa.textValue();
}
