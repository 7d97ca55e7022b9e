#pragma once
// Small helpers for building the desk's controls.
#include <QLatin1String>
#include <QString>
#include <QToolButton>
#include <QWidget>

// Controls carry the names the windows give them, so that tests and other windows find them.
template <typename T>
T* nomeia(T* controle, const char* nome) {
  controle->setObjectName(QLatin1String(nome));
  return controle;
}

// A hint is "short|long": the short part is the tip, the long part goes to the status bar.
inline void defineHint(QWidget* controle, const QString& hint) {
  controle->setToolTip(hint.section('|', 0, 0));
  controle->setStatusTip(hint.section('|', -1));
}

// The windows' flat buttons ("OK", "Fecha&r").
inline QToolButton* botaoPlano(QWidget* pai, const char* nome, const QString& texto) {
  auto* botao = nomeia(new QToolButton(pai), nome);
  botao->setText(texto);
  botao->setAutoRaise(true);
  return botao;
}
