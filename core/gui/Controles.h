#pragma once
// Small helpers for building the controls of every program's windows.
#include <QLatin1String>
#include <QString>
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
