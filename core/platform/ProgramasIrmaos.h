#pragma once
// The sibling programs that live in the program folder.
#include <QString>

struct EdicaoInstalador {
  QString letra;     // "C", "A", "R", or "X" when no edition is present
  QString programa;  // full path; empty when no edition is present
};

// The first installer edition present, looked for in the order C, A, R.
EdicaoInstalador EdicaoInstaladorPresente();
QString InstaladorPadrao();  // started when no edition can be
QString Atualizador();
