/*
 * Fills a cell that the model reports through the marked role with the fixed colour, and writes
 * its text in white one pixel in from the top left. Other cells keep the default drawing.
 */
#include "desk/DesenhoPedidos.h"

#include <QPainter>

#include "desk/ModeloGrade.h"

const QColor DesenhoPedidos::CorDesktop(0x3A, 0x6E, 0xA5);

void DesenhoPedidos::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
  if (!indice.data(ModeloGrade::PapelMarcada).toBool()) {
    QStyledItemDelegate::paint(pintor, opcao, indice);
    return;
  }
  pintor->save();
  pintor->fillRect(opcao.rect, CorDesktop);
  pintor->setPen(Qt::white);
  pintor->setFont(opcao.font);
  pintor->drawText(opcao.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, indice.data().toString());
  pintor->restore();
}
