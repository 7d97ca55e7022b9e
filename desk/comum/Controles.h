#pragma once
// Small helpers for building the desk's controls.
#include <QLatin1String>
#include <QLineEdit>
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

// The code of a negotiated promotion: six digits, none of them required; the order file has room
// for six and reads them as a number.
inline void AceitaCodigoPromocao(QLineEdit* campo) { campo->setInputMask(QStringLiteral("000000;_")); }
