#include "core/gui/CaixaTexto.h"

#include <QInputDialog>
#include <QLineEdit>

#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"

namespace {
// A long answer (a return reason of 255 characters) reads this much at a time, as the returns
// grid shows it.
constexpr int CaracteresVisiveis = 50;
}  // namespace

CaixaTexto::CaixaTexto() { DefineApresentadorTexto(&CaixaTexto::Mostra); }

CaixaTexto::~CaixaTexto() { DefineApresentadorTexto({}); }

std::optional<QString> CaixaTexto::Mostra(const PedidoTexto& pedido) {
  QInputDialog caixa(JanelaAtiva());
  caixa.setObjectName(QStringLiteral("CaixaTexto"));
  caixa.setWindowTitle(pedido.titulo);
  caixa.setLabelText(pedido.prompt);
  caixa.setTextValue(pedido.padrao);
  caixa.setTextEchoMode(pedido.oculto ? QLineEdit::Password : QLineEdit::Normal);
  if (auto* edicao = caixa.findChild<QLineEdit*>()) LarguraMinimaDaEdicao(*edicao, CaracteresVisiveis);
  caixa.setMinimumWidth(LarguraDoTitulo(caixa));
  if (ExibeModal(caixa) != QDialog::Accepted) return std::nullopt;
  return caixa.textValue();
}
