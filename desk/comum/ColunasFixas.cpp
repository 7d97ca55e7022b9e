/*
 * Keeps a grid's first columns in a child QTableView that shares the grid's model and selection
 * model, placed over the grid's left edge and as wide as those columns together. Column widths,
 * row heights and the vertical scroll position are mirrored through signal connections. A model
 * reset reapplies which columns show, and a resize of the grid's viewport moves the overlay. The
 * object and the overlay are both children of the grid.
 */
#include "desk/comum/ColunasFixas.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

ColunasFixas::ColunasFixas(QTableView& grade, int colunas)
    : QObject(&grade), grade_(grade), fixa_(new QTableView(&grade)), colunas_(colunas) {
  fixa_->setObjectName(grade.objectName() + QStringLiteral("Fixas"));
  fixa_->setModel(grade.model());
  // With the selection model shared, a row picked in either view is selected in both.
  fixa_->setSelectionModel(grade.selectionModel());
  fixa_->setEditTriggers(grade.editTriggers());
  fixa_->setSelectionBehavior(grade.selectionBehavior());
  fixa_->setSelectionMode(grade.selectionMode());
  // No focus, so keyboard input stays with the grid itself.
  fixa_->setFocusPolicy(Qt::NoFocus);
  fixa_->verticalHeader()->hide();
  // The overlay never scrolls sideways, and its vertical position comes from the grid through the
  // connections below.
  fixa_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixa_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixa_->setVerticalScrollMode(grade.verticalScrollMode());
  fixa_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
  // The grid's viewport goes under the overlay, so the fixed columns cover the grid's own copy of
  // them.
  grade.viewport()->stackUnder(fixa_);
  mostraColunas();
  // posiciona runs on every column resize, though only the first colunas_ columns change the
  // overlay's width.
  connect(grade.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
    if (coluna < colunas_) fixa_->setColumnWidth(coluna, largura);
    posiciona();
  });
  connect(grade.verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int linha, int, int altura) { fixa_->setRowHeight(linha, altura); });
  // The two connections feed each other only until setValue meets an unchanged value, which emits
  // nothing.
  connect(grade.verticalScrollBar(), &QScrollBar::valueChanged, fixa_->verticalScrollBar(), &QScrollBar::setValue);
  connect(fixa_->verticalScrollBar(), &QScrollBar::valueChanged, grade.verticalScrollBar(), &QScrollBar::setValue);
  // After a reset the hidden columns and sizes are set again for the new column count.
  connect(grade.model(), &QAbstractItemModel::modelReset, this, &ColunasFixas::mostraColunas);
  grade.viewport()->installEventFilter(this);
  posiciona();
  fixa_->show();
}

void ColunasFixas::mostraColunas() {
  // Row sizes come from the grid, so rows line up before any row is resized.
  fixa_->verticalHeader()->setMinimumSectionSize(grade_.verticalHeader()->minimumSectionSize());
  fixa_->verticalHeader()->setDefaultSectionSize(grade_.verticalHeader()->defaultSectionSize());
  // The same header height makes row 0 start at the same height in both views.
  fixa_->horizontalHeader()->setFixedHeight(grade_.horizontalHeader()->height());
  for (int c = 0; c < grade_.model()->columnCount(); ++c) {
    // With colunas 2 and six model columns, columns 2 to 5 are hidden.
    fixa_->setColumnHidden(c, c >= colunas_);
    if (c < colunas_) fixa_->setColumnWidth(c, grade_.columnWidth(c));
  }
}

bool ColunasFixas::eventFilter(QObject* objeto, QEvent* evento) {
  // Every event still reaches the viewport, since the base filter's result is returned.
  if (objeto == grade_.viewport() && evento->type() == QEvent::Resize) posiciona();
  return QObject::eventFilter(objeto, evento);
}

void ColunasFixas::posiciona() {
  int largura = 0;
  for (int c = 0; c < colunas_; ++c) largura += grade_.columnWidth(c);
  // x skips the grid's row header and frame; the height adds the column header because the overlay
  // draws its own.
  fixa_->setGeometry(grade_.verticalHeader()->width() + grade_.frameWidth(), grade_.frameWidth(), largura,
                     grade_.viewport()->height() + grade_.horizontalHeader()->height());
}
