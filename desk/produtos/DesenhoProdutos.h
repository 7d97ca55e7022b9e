#pragma once
// The product grid's cell drawing: the stock level in the colour of its value and the large
// purple "*" of a product in promotions in force without an applied promotion.
#include <QColor>
#include <QStyledItemDelegate>

class DesenhoProdutos : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // How a cell of one of the two drawn columns is written again; other cells keep the grid's drawing.
  struct Escrita {
    bool redesenha = false;
    QColor cor;
    bool negrito = false;
    int tamanho = 0;  // points; 0 keeps the grid's size
    bool centralizada = false;
  };
  // soSelecionada: the cell's state is exactly "selected" (not focused as well).
  static Escrita gridProdutosDrawColumnCell(const QString& campo, const QString& valor, bool soSelecionada);

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
};
