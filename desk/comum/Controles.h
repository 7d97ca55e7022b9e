#pragma once
// Small helpers for building the desk's controls.
#include <QLatin1String>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "core/gui/Controles.h"

// The windows' flat buttons ("OK", "Fecha&r").
inline QToolButton* botaoPlano(QWidget* pai, const char* nome, const QString& texto) {
  auto* botao = nomeia(new QToolButton(pai), nome);
  botao->setText(texto);
  botao->setAutoRaise(true);
  return botao;
}
