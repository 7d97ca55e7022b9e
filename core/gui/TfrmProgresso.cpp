/*
 * Builds the fixed-size progress dialog by hand: a bold title centred over a textless bar, with a
 * right-aligned status label below it. The constructor publishes the window in frmProgresso and
 * the destructor clears it, so the global is non-null only while a window lives. The window
 * deletes itself on close.
 */
#include "core/gui/TfrmProgresso.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include "core/gui/Medidas.h"

TfrmProgresso* frmProgresso = nullptr;

// The customize hint with only the title hint leaves a title bar without close, minimize or
// maximize buttons.
TfrmProgresso::TfrmProgresso() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmProgresso"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QFontMetrics medidas = fontMetrics();
  // Every size and position passes through x or y, so the whole layout follows what
  // LarguraEmPixels and AlturaEmPixels make of this font's metrics.
  const auto x = [&medidas](int pixels) { return LarguraEmPixels(medidas, pixels); };
  const auto y = [&medidas](int pixels) { return AlturaEmPixels(medidas, pixels); };
  setFixedSize(x(294), y(87));
  setWindowTitle(QStringLiteral("Atualização"));

  // Centres the 256-unit column in the window: if x were the identity, the margin would be (294 -
  // 256) / 2 = 19.
  const int margem = (width() - x(256)) / 2;
  lblTitulo = new QLabel(QStringLiteral("Atualizando "), this);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setGeometry(margem, y(10), x(256), y(18));
  lblTitulo->setAlignment(Qt::AlignCenter);
  QFont negrito = lblTitulo->font();
  negrito.setBold(true);
  lblTitulo->setFont(negrito);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(margem, y(34), x(256), y(16));
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setValue(0);

  lblStatus = new QLabel(QStringLiteral("1 / 1"), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  // Right-aligns the label's box with the bar's right edge: it starts 70 units before the end of
  // the 256-unit column.
  lblStatus->setGeometry(margem + x(256) - x(70), y(56), x(70), y(16));
  lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  frmProgresso = this;
}

TfrmProgresso::~TfrmProgresso() {
  // Cleared only if this is still the published window, so an older window's destruction does not
  // clear a newer one.
  if (frmProgresso == this) frmProgresso = nullptr;
}

// A dialog closes on Esc, and closing frees this window under the operation that drives it.
void TfrmProgresso::keyPressEvent(QKeyEvent* evento) {
  if (evento->matches(QKeySequence::Cancel)) return;
  QDialog::keyPressEvent(evento);
}
