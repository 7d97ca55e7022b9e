#pragma once
// What a report prints: bands of text lines, each line a row of cells placed in millimetres from
// the left margin. A band is never split across pages.
#include <QList>
#include <QString>

struct Celula {
  double x = 0;  // mm from the left margin; the right edge when `direita`
  QString texto;
  bool negrito = false;
  bool direita = false;
  double pontos = 7;
  // A picture file drawn in place of the text, this high from the line's top, its width in
  // proportion; a file that cannot be read draws nothing.
  QString imagem{};
  double alturaMm = 0;
};

using LinhaRelatorio = QList<Celula>;

struct Banda {
  QList<LinhaRelatorio> linhas;
  Banda& linha(LinhaRelatorio celulas) {
    linhas << std::move(celulas);
    return *this;
  }
};
