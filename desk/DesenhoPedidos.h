#pragma once
// The orders grid's cell drawing: the orders marked for sending in white on the desktop colour, in
// every column and whether or not the row is selected; other rows keep the grid's drawing.
#include <QColor>
#include <QStyledItemDelegate>

class DesenhoPedidos : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The desktop colour of the systems the desk came from, which has no counterpart here.
  static const QColor CorDesktop;

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
};
