#pragma once
// What a report prints: bands of text lines, each line a row of cells placed in millimetres from
// the left margin. A band is never split across pages.
#include <QList>
#include <QString>

// The page's width inside its margins, A4 portrait.
constexpr double LarguraUtilMm = 190;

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
  // The cell's column: a left-aligned cell runs to the next cell of its line, or to the page's
  // edge, unless given; a right-aligned one takes its text's width unless given.
  double largura = 0;
  // A free text (a name, a description, a reason) too wide for its column prints smaller, down to
  // a readable size, or else wraps at its blanks and its band grows; a word too wide for the
  // column prints smaller, and is cut only when even the readable size is too wide. Any other text
  // (a number, a date, a code, a label) is never broken: too wide for its column, it prints smaller.
  bool quebra = false;
};

using LinhaRelatorio = QList<Celula>;

struct Banda {
  QList<LinhaRelatorio> linhas;
  Banda& linha(LinhaRelatorio celulas) {
    linhas << std::move(celulas);
    return *this;
  }
};
