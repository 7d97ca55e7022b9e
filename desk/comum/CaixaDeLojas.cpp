/*
 * Sizes and paints a combo box whose current entry wraps onto Linhas lines. sizeHint searches,
 * entry by entry, for the narrowest width at which cabe says the text fits, keeps the widest of
 * those, and has the style turn it into a box size. paintEvent draws the frame with the text
 * cleared, then draws the saved text wrapped into the rectangle that areaDoTexto reports.
 */
#include "desk/comum/CaixaDeLojas.h"

#include <QListView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

CaixaDeLojas::CaixaDeLojas(QWidget* pai) : QComboBox(pai) {
  // The box's size follows its entries as they are filled in.
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Only a QListView popup can wrap; any other view keeps one line per entry.
  if (auto* lista = qobject_cast<QListView*>(view())) lista->setWordWrap(true);
  // No ellipsis in the popup, so a wrapped entry is shown whole.
  view()->setTextElideMode(Qt::ElideNone);
}

bool CaixaDeLojas::cabe(const QString& texto, int largura) const {
  // The text wraps within largura; the width found exceeds largura only when a single word is
  // wider than that.
  const QRect r = fontMetrics().boundingRect(QRect(0, 0, largura, 0), int(Alinhamento) | Qt::TextWordWrap, texto);
  return r.width() <= largura && r.height() <= Linhas * fontMetrics().lineSpacing();
}

QSize CaixaDeLojas::sizeHint() const {
  // The least text width at which every entry takes its lines at most.
  int largura = 7 * fontMetrics().horizontalAdvance(u'x');
  for (int i = 0; i < count(); ++i) {
    const QString texto = itemText(i);
    // maior starts one pixel past the single-line width, where the text fits on one line; menor
    // starts at the width reached so far.
    int menor = largura, maior = qMax(largura, fontMetrics().boundingRect(texto).width() + 1);
    if (cabe(texto, menor)) continue;
    // The text fails at menor and fits at maior, and halving keeps it so: with menor 70 and maior
    // 200, meio 135 fits (maior 135), meio 102 fails (menor 102), and so on until they are one
    // pixel apart.
    while (menor + 1 < maior) {
      const int meio = (menor + maior) / 2;
      (cabe(texto, meio) ? maior : menor) = meio;
    }
    // maior never drops below largura, so each entry can only widen the box.
    largura = maior;
  }
  QStyleOptionComboBox opcao;
  initStyleOption(&opcao);
  // The height is room for Linhas lines plus two pixels.
  QSize tamanho = style()->sizeFromContents(QStyle::CT_ComboBox, &opcao,
                                            QSize(largura, Linhas * fontMetrics().lineSpacing() + 2), this);
  // The style's text field may come out narrower than the text it sized the box for.
  opcao.rect = QRect(QPoint(0, 0), tamanho);
  tamanho.rwidth() += qMax(0, largura - style()->subControlRect(QStyle::CC_ComboBox, &opcao,
                                                                  QStyle::SC_ComboBoxEditField, this).width());
  return tamanho;
}

// The minimum equals the preferred size, so a layout never squeezes the box below what its widest
// entry needs on two lines.
QSize CaixaDeLojas::minimumSizeHint() const { return sizeHint(); }

QRect CaixaDeLojas::areaDoTexto() const {
  QStyleOptionComboBox opcao;
  initStyleOption(&opcao);
  return style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, this);
}

void CaixaDeLojas::paintEvent(QPaintEvent*) {
  QStylePainter pintor(this);
  QStyleOptionComboBox opcao;
  initStyleOption(&opcao);
  const QString texto = opcao.currentText;
  // The label control would draw the text on one line; clearing it leaves the text to the wrapped
  // drawText below.
  opcao.currentText.clear();
  pintor.drawComplexControl(QStyle::CC_ComboBox, opcao);
  pintor.drawControl(QStyle::CE_ComboBoxLabel, opcao);
  // The pen matches the enabled state through the palette's active or disabled ButtonText.
  pintor.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  pintor.drawText(areaDoTexto(), int(Alinhamento) | Qt::TextWordWrap, texto);
}
