/*
 * Decides for each cell, from its column's field name and its text, whether the products grid's
 * own drawing is replaced; a replaced cell gets the style's background without text, then the text
 * in the chosen colour, weight and size.
 */
#include "desk/produtos/DesenhoProdutos.h"

#include <QApplication>
#include <QPainter>

#include "desk/produtos/ModeloProdutos.h"

namespace {
const QColor Roxo(128, 0, 128);  // the platform's clPurple
}  // namespace

DesenhoProdutos::Escrita DesenhoProdutos::gridProdutosDrawColumnCell(const QString& campo, const QString& valor,
                                                                   bool soSelecionada) {
  Escrita e;
  if (campo == QLatin1String("NIVEL_DE_ESTOQUE")) {
    e.redesenha = true;
    if (valor == QLatin1String("Sem estoque")) {
      e.cor = Qt::red;
      e.negrito = true;
    } else {
      e.negrito = valor == QLatin1String("Baixo");
      // Selected without focus writes white; otherwise "Baixo" is bold blue and any other level
      // black.
      e.cor = soSelecionada ? QColor(Qt::white) : (e.negrito ? QColor(Qt::blue) : QColor(Qt::black));
    }
  } else if (campo == QLatin1String("CODIGO_PROMOCAO") && valor == QLatin1String("*")) {
    // Purple, not bold, 14 points, centred.
    e = Escrita{true, Roxo, false, 14, true};
  }
  return e;
}

void DesenhoProdutos::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
  const QString campo = ModeloProdutos::Campos().value(indice.column());
  const QString valor = indice.data().toString();
  // Selected and focused counts as not selected here, so such a cell keeps the blue or black.
  const bool soSelecionada = (opcao.state & QStyle::State_Selected) && !(opcao.state & QStyle::State_HasFocus);
  const Escrita e = gridProdutosDrawColumnCell(campo, valor, soSelecionada);
  if (!e.redesenha) {
    QStyledItemDelegate::paint(pintor, opcao, indice);
    return;
  }
  // The grid's own drawing without the text, then the text in the cell's font.
  QStyleOptionViewItem fundo = opcao;
  initStyleOption(&fundo, indice);
  // Cleared so the style does not draw the text under the one written below.
  fundo.text.clear();
  const QWidget* grade = opcao.widget;
  (grade ? grade->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &fundo, pintor, grade);
  QFont fonte = fundo.font;
  fonte.setBold(e.negrito);
  if (e.tamanho > 0) fonte.setPointSize(e.tamanho);
  pintor->save();
  pintor->setFont(fonte);
  pintor->setPen(e.cor);
  const QFontMetrics medidas(fonte);
  const QRect r = opcao.rect;
  // Centring example: a 100-pixel cell and a 10-pixel "*" start at left + 45.
  const int esquerda = e.centralizada ? r.left() + (r.width() - medidas.horizontalAdvance(valor)) / 2 : r.left() + 2;
  const int topo = r.top() + 1;
  pintor->setClipRect(r);
  // The baseline is one pixel below the top plus the ascent, with no vertical centring; the clip
  // keeps the larger text inside the cell.
  pintor->drawText(QPoint(esquerda, topo + medidas.ascent()), valor);
  pintor->restore();
}
