#pragma once
// Sizes of the windows as their first platform gave them: a field's width in characters, or
// pixels at that platform's default font (8 pt MS Sans Serif). This platform's fonts are wider,
// so each size is converted here, once, so that the same texts fit.
#include <QPoint>
#include <QSize>

class QFontMetrics;
class QLineEdit;
class QString;
class QTreeView;
class QWidget;

// A field shown `caracteres` wide: that many digits or capitals, whichever are wider, and the
// cell's margins.
int LarguraEmCaracteres(const QFontMetrics& fonte, int caracteres);

// A width or a height in the first platform's pixels, grown as the font's characters are.
int LarguraEmPixels(const QFontMetrics& fonte, int pixels);
int AlturaEmPixels(const QFontMetrics& fonte, int pixels);
QSize TamanhoEmPixels(const QFontMetrics& fonte, QSize pixels);

// The width a window needs for its title bar to read its title whole: the title in bold beside
// the window's icon and its buttons.
int LarguraDoTitulo(const QWidget& janela);

// The width that shows every column of a list, with its frame and a vertical scroll bar.
int LarguraDaLista(const QTreeView& lista);

// A window's size no larger than its screen leaves for it.
QSize LimitadoATela(const QWidget& janela, QSize tamanho);

// Puts the window's frame, title bar included, with its top-left corner at `canto`.
void PoeMolduraEm(QWidget& janela, const QPoint& canto);

// Centres the window, its frame included, on the free area of its screen.
void CentraNaTela(QWidget& janela);

// The characters a field of the data model shows at most: a text's size, a date "dd/MM/yyyy",
// a time "HH:mm:ss", both together; 0 for numbers, whose width their display format decides.
int CaracteresDoCampo(const QString& tabela, const QString& campo);

// The characters of the longest amount the distributor's files carry (12 digits in hundredths:
// invoices, their items and bills) in a display format ("R$ ###,##0.00").
int CaracteresDoValor(const QString& formato);

// Gives a line edit the least width that shows `caracteres` characters whole (see
// LarguraEmCaracteres), with the style's frame and the edit's own margins.
void LarguraMinimaDaEdicao(QLineEdit& edicao, int caracteres);
