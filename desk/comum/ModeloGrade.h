#pragma once
// A read-only grid over a data set of the engine: the rows are counted from the data set's row
// list, handed to the view in batches as it scrolls, and each row is read only when the view
// shows it. The data set is a cursor of the grid's own, so reading never scrolls a data set
// whose events load the window's state.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

class DataSet;
class Field;
class QTableView;

struct ColunaDaGrade {
  QString campo, rotulo;
  // A number's display format ("###,##0.00", "R$ ###,##0.00"; "##0.00%" shows the stored percent),
  // or a text's edit mask whose "0" take the text's characters in turn and "\" marks a literal.
  QString formato;
  int largura = 0;  // in characters; 0 = the view's default
};

class ModeloGrade : public QAbstractTableModel {
  Q_OBJECT

 public:
  ModeloGrade(DataSet& dados, QList<ColunaDaGrade> colunas, QObject* pai = nullptr);

  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& pai) const override;
  void fetchMore(const QModelIndex& pai) override;

  // Shows the model in the grid: read-only, a whole row selected, the columns' widths.
  void LigaGrade(QTableView& grade);
  // The width that shows every column of the grid without scrolling.
  static int LarguraDasColunas(const QTableView& grade);
  // After the data set's rows changed: counts them again and forgets what was read.
  void Recarrega();
  int linhasLidas() const { return lidas_; }  // rows read from the data set since the last Recarrega
  // After what Marcada answers changed: the rows shown are read again as they are painted.
  void Repinta();

  // Whether the row under the data set's cursor is drawn as marked (PapelMarcada); none: no row is.
  std::function<bool(const DataSet& linha)> Marcada;
  static constexpr int PapelMarcada = Qt::UserRole + 1;

  static QString Formata(const Field& campo, const QString& formato);
  static constexpr int Lote = 1000;

 private:
  const QStringList& linha(int i) const;

  DataSet& dados_;
  QList<ColunaDaGrade> colunas_;
  int total_ = 0, mostradas_ = 0;
  mutable int lidas_ = 0;
  mutable QHash<int, QStringList> cache_;
  mutable QHash<int, bool> marcadas_;  // read with the rows of cache_
};
