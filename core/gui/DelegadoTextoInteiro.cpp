/*
 * Measures whether a cell's display text is wider than the cell and, on a tooltip request, shows
 * the whole text only then, hiding any earlier tip otherwise.
 */
#include "core/gui/DelegadoTextoInteiro.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

// One line of the cell, between the style's margins of an item's text.
bool DelegadoTextoInteiro::cortado(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
  const QStyle* estilo = opcao.widget ? opcao.widget->style() : QApplication::style();
  // Each side's margin is the focus-frame margin plus one pixel, doubled for both sides.
  const int margens = 2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, &opcao, opcao.widget) + 1);
  return opcao.fontMetrics.horizontalAdvance(indice.data(Qt::DisplayRole).toString()) + margens > opcao.rect.width();
}

bool DelegadoTextoInteiro::helpEvent(QHelpEvent* evento, QAbstractItemView* grade, const QStyleOptionViewItem& opcao,
                                     const QModelIndex& indice) {
  if (evento->type() != QEvent::ToolTip || !indice.isValid())
    return QStyledItemDelegate::helpEvent(evento, grade, opcao, indice);
  // Passing the cell's rectangle keeps the tip up only while the mouse stays inside that cell.
  if (cortado(opcao, indice))
    QToolTip::showText(evento->globalPos(), indice.data(Qt::DisplayRole).toString(), grade->viewport(),
                       grade->visualRect(indice));
  else
    QToolTip::hideText();
  // Every valid tooltip request is handled here, so the base class's tip never appears.
  return true;
}
