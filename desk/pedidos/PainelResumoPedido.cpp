#include "desk/pedidos/PainelResumoPedido.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/gui/Medidas.h"
#include "desk/comum/Controles.h"

PainelResumoPedido::PainelResumoPedido(QWidget* pai) : QWidget(pai) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rotulo("Pedido");
  dbdtPedidoNumero = nomeia(new QLineEdit(this), "dbdtPedidoNumero");
  dbdtPedidoNumero->setReadOnly(true);
  layout->addWidget(dbdtPedidoNumero);
  rotulo("Valor bruto");
  stctxtValorBruto = valor("stctxtValorBruto", 12);
  rotulo("Valor líquido");
  stctxtValorLiquido = valor("stctxtValorLiquido", 12);
  rotulo("Itens");
  stctxtItens = valor("stctxtItens", 5);
  rotulo("Unidades");
  stctxtUnidades = valor("stctxtUnidades", 7);
  rotulo("Status");
  stctxtStatusPedido = nomeia(new QLabel(this), "stctxtStatusPedido");
  layout->addWidget(stctxtStatusPedido, 1);
}

void PainelResumoPedido::rotulo(const char* texto) { layout()->addWidget(new QLabel(QString::fromUtf8(texto), this)); }

// Empty, a box would shrink to its frame: each keeps room for the longest value of its field.
QLabel* PainelResumoPedido::valor(const char* nome, int caracteres) {
  auto* l = nomeia(new QLabel(this), nome);
  l->setFrameShape(QFrame::Panel);
  l->setMinimumWidth(LarguraEmCaracteres(l->fontMetrics(), caracteres) + 2 * l->frameWidth());
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout()->addWidget(l);
  return l;
}

void PainelResumoPedido::MostraResumo(const ResumoPedido& resumo) {
  dbdtPedidoNumero->setText(resumo.numero);
  stctxtValorBruto->setText(resumo.valorBruto);
  stctxtValorLiquido->setText(resumo.valorLiquido);
  stctxtItens->setText(resumo.itens);
  stctxtUnidades->setText(resumo.unidades);
}
