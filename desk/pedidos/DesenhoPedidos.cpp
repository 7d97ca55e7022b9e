/*
 * Paints a grid cell itself only when its row is marked or selected, and leaves every other cell
 * to the default delegate.
 */
#include "desk/pedidos/DesenhoPedidos.h"

#include <QPainter>

#include "desk/comum/ModeloGrade.h"

const QColor DesenhoPedidos::CorDesktop(0x3A, 0x6E, 0xA5);
const QColor DesenhoPedidos::CorSelecao(0x00, 0x00, 0x80);

namespace {
constexpr int EspessuraLinha = 2;
}

void DesenhoPedidos::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
  const bool marcada = indice.data(ModeloGrade::PapelMarcada).toBool();
  const bool selecionada = opcao.state & QStyle::State_Selected;
  if (!marcada && !selecionada) {
    QStyledItemDelegate::paint(pintor, opcao, indice);
    return;
  }
  pintor->save();
  // Marking wins: a marked, selected row keeps the desktop colour and gets the white lines
  // instead.
  pintor->fillRect(opcao.rect, marcada ? CorDesktop : CorSelecao);
  if (marcada && selecionada) {
    const QRect& r = opcao.rect;
    pintor->fillRect(QRect(r.left(), r.top(), r.width(), EspessuraLinha), Qt::white);
    // For a rect with top 0 and height 20, bottom is 19, so the lines cover rows 0-1 and 18-19.
    pintor->fillRect(QRect(r.left(), r.bottom() - EspessuraLinha + 1, r.width(), EspessuraLinha), Qt::white);
  }
  pintor->setPen(Qt::white);
  pintor->setFont(opcao.font);
  pintor->drawText(opcao.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, indice.data().toString());
  pintor->restore();
}
