#pragma once
// The orders grid's cell drawing: the orders marked for sending in white on the desktop colour, in
// every column and whether or not the row is selected. The selected row is white on a dark blue
// that the desktop colour cannot be taken for, and a marked row that is selected also carries
// white lines along its top and bottom.
#include <QColor>
#include <QStyledItemDelegate>

class DesenhoPedidos : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The desktop colour of the systems the desk came from, which has no counterpart here.
  static const QColor CorDesktop;
  // Their selection colour, darker than the desktop colour.
  static const QColor CorSelecao;

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
};
