#pragma once
// A grid's cell whose text is cut to its column ("…") shows the whole text as a tooltip, so that a
// long free text (a log line) can be read without widening the column.
#include <QStyledItemDelegate>

class DelegadoTextoInteiro : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* evento, QAbstractItemView* grade, const QStyleOptionViewItem& opcao,
                 const QModelIndex& indice) override;
  // Whether the cell's text needs more than the cell's width.
  bool cortado(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const;
};
