#pragma once
// Controls carry the names the windows give them, so tests find them by name.
#include <QLatin1String>

template <typename T>
T* nomeia(T* controle, const char* nome) {
  controle->setObjectName(QLatin1String(nome));
  return controle;
}
