#pragma once
// The first columns of a grid stay in view while the others scroll sideways: a second view over
// the same model and selection, laid over the grid's left edge, shows only those columns.
#include <QObject>

class QTableView;

class ColunasFixas : public QObject {
  Q_OBJECT

 public:
  // Call once the grid has its model and its columns' widths.
  ColunasFixas(QTableView& grade, int colunas);

  QTableView& fixa() { return *fixa_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void posiciona();
  void mostraColunas();

  QTableView& grade_;
  QTableView* fixa_;
  int colunas_;
};
