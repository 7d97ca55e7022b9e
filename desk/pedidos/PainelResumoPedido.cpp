#include "desk/pedidos/PainelResumoPedido.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/gui/Medidas.h"
#include "desk/comum/Controles.h"

namespace {
// An order number of eleven digits, a status of forty characters, as their fields hold.
constexpr int DigitosDoPedido = 11;
}  // namespace

PainelResumoPedido::PainelResumoPedido(QWidget* pai) : QWidget(pai) {
  auto* linhas = new QVBoxLayout(this);
  linhas->setContentsMargins(0, 0, 0, 0);
  linha_ = new QHBoxLayout();
  linhas->addLayout(linha_);
  rotulo("Pedido");
  dbdtPedidoNumero = nomeia(new QLineEdit(this), "dbdtPedidoNumero");
  dbdtPedidoNumero->setReadOnly(true);
  LarguraMinimaDaEdicao(*dbdtPedidoNumero, DigitosDoPedido);
  linha_->addWidget(dbdtPedidoNumero);
  rotulo("Valor bruto");
  stctxtValorBruto = valor("stctxtValorBruto", 12);
  rotulo("Valor líquido");
  stctxtValorLiquido = valor("stctxtValorLiquido", 12);
  rotulo("Itens");
  stctxtItens = valor("stctxtItens", 5);
  rotulo("Unidades");
  stctxtUnidades = valor("stctxtUnidades", 7);
  linha_->addStretch(1);
  // The status on a line of its own: beside the values it would not fit a 1024-pixel screen.
  linha_ = new QHBoxLayout();
  linhas->addLayout(linha_);
  rotulo("Status");
  stctxtStatusPedido = nomeia(new QLabel(this), "stctxtStatusPedido");
  stctxtStatusPedido->setMinimumWidth(LarguraEmCaracteres(
      stctxtStatusPedido->fontMetrics(), CaracteresDoCampo(QStringLiteral("STATUS_EM_PEDIDOS"), QStringLiteral("CODIGO_DO_STATUS"))));
  linha_->addWidget(stctxtStatusPedido, 1);
}

void PainelResumoPedido::rotulo(const char* texto) { linha_->addWidget(new QLabel(QString::fromUtf8(texto), this)); }

// Empty, a box would shrink to its frame: each keeps room for the longest value of its field.
QLabel* PainelResumoPedido::valor(const char* nome, int caracteres) {
  auto* l = nomeia(new QLabel(this), nome);
  l->setFrameShape(QFrame::Panel);
  l->setMinimumWidth(LarguraEmCaracteres(l->fontMetrics(), caracteres) + 2 * l->frameWidth());
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  linha_->addWidget(l);
  return l;
}

void PainelResumoPedido::MostraResumo(const ResumoPedido& resumo) {
  dbdtPedidoNumero->setText(resumo.numero);
  stctxtValorBruto->setText(resumo.valorBruto);
  stctxtValorLiquido->setText(resumo.valorLiquido);
  stctxtItens->setText(resumo.itens);
  stctxtUnidades->setText(resumo.unidades);
}
