#pragma once
// Sizes of the windows as their first platform gave them: a field's width in characters, or
// pixels at that platform's default font (8 pt MS Sans Serif). This platform's fonts are wider,
// so each size is converted here, once, so that the same texts fit.
#include <QSize>

class QFontMetrics;

// A field shown `caracteres` wide: that many digits or capitals, whichever are wider, and the
// cell's margins.
int LarguraEmCaracteres(const QFontMetrics& fonte, int caracteres);

// A width or a height in the first platform's pixels, grown as the font's characters are.
int LarguraEmPixels(const QFontMetrics& fonte, int pixels);
int AlturaEmPixels(const QFontMetrics& fonte, int pixels);
QSize TamanhoEmPixels(const QFontMetrics& fonte, QSize pixels);
