/*
 * A fixed 41-pixel bar whose 90x25 flat button is moved on each resize to sit 10 pixels from the
 * right edge, centred vertically.
 */
#include "core/gui/BarraFechar.h"

#include <QResizeEvent>
#include <QToolButton>

namespace {
constexpr int Altura = 41;
constexpr int Margem = 10;
}  // namespace

BarraFechar::BarraFechar(QWidget* janela) : QWidget(janela), botao_(new QToolButton(this)) {
  setObjectName(QStringLiteral("pnlBotoes"));
  setFixedHeight(Altura);
  botao_->setObjectName(QStringLiteral("spdbtnCancelar"));
  botao_->setText(QStringLiteral("Fecha&r"));
  botao_->setAutoRaise(true);
  botao_->resize(90, 25);
}

void BarraFechar::AlinhaBotao() {
  // A 600-wide bar puts the button at left 600-90-10=500 and top (41-25)/2=8.
  botao_->move(width() - botao_->width() - Margem, (height() - botao_->height()) / 2);
}

void BarraFechar::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  AlinhaBotao();
}
