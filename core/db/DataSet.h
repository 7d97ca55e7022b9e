#pragma once
// What tables and queries share: fields over a record buffer, a cursor over an ordered list of
// rows fetched on demand, filters, calculated and lookup fields and the events.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "core/db/Field.h"

class Database;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum LocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = unsigned;

class DataSet {
 public:
  explicit DataSet(Database& db);
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  Database& database() const { return *db_; }

  virtual void open() = 0;
  virtual void close() = 0;
  bool active() const { return state_ != DataSetState::Inactive; }
  void setActive(bool a) { a ? open() : close(); }
  DataSetState state() const { return state_; }

  // Cursor.
  void first();
  void last();
  void next();
  void prior();
  void moveBy(int n);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty();
  int recordCount();
  int recNo();
  void setRecNo(int n);
  bool locate(const QString& campos, const QVariantList& valores, LocateOptions opcoes = 0);
  QVariant lookup(const QString& campos, const QVariantList& valores, const QString& resultado);
  // The data fields of the row at position i of the view (from 0), as values of their fields,
  // without moving the cursor or calculating: what a grid reads for the rows it shows.
  QVector<QVariant> rowValues(int i);

  // Bookmarks are row handles; a deleted row's bookmark is no longer valid.
  using Bookmark = qint64;
  Bookmark bookmark();
  bool bookmarkValid(Bookmark b);
  void gotoBookmark(Bookmark b);

  // Filter in the system's filter syntax; the platform's blank rules apply.
  void setFilter(const QString& filtro);
  const QString& filter() const { return filtro_; }
  void setFiltered(bool f);
  bool filtered() const { return filtrado_; }

  // Fields.
  const QList<Field*>& fields() const { return campos_; }
  int fieldCount() const { return campos_.size(); }
  Field& fieldByName(const QString& nome) const;  // unknown name: ErroBanco 10038
  Field* findField(const QString& nome) const;
  Field& field(int i) const { return *campos_.at(i); }
  Field& addCalculatedField(const QString& nome, TipoCampo tipo, int tamanho = 0);
  Field& addLookupField(const QString& nome, TipoCampo tipo, int tamanho, const QString& keyFields,
                        DataSet& lookupDataSet, const QString& lookupKeyFields,
                        const QString& lookupResultField);

  // Events; assigning an empty function switches a handler off.
  std::function<void(DataSet&)> beforePost, afterPost, afterScroll, onCalcFields, afterOpen,
      beforeDelete, afterDelete, afterCancel, afterInsert, beforeScroll;

  // Detail data sets follow this one (master-detail links); they refresh on every scroll.
  void addDetail(DataSet* detalhe);
  void removeDetail(DataSet* detalhe);

  // Internal: used by Field and by the master of a detail.
  virtual void masterChanged() {}
  QVariant rawValue(int i) const;
  void setRawValue(int i, const QVariant& v);
  void checkWritable(const Field& f) const;

 protected:
  // Loads the ordered list of row handles of the view.
  virtual QVector<qint64> loadRows() = 0;
  // Fills the record buffer's data fields of one row.
  virtual void fetchRow(qint64 handle, QVector<QVariant>& buffer) = 0;
  virtual void detachMaster(DataSet* mestre) {}
  // Posts a pending edit and brings the row list up to date before the cursor moves.
  virtual void checkBrowseMode() { sincroniza(); }
  virtual void sincroniza() {}
  // First row of the view whose fields match; -1 when none.
  virtual qint64 findRow(const QStringList& campos, const QVariantList& valores, LocateOptions opcoes);
  bool rowMatches(const QVector<QVariant>& linha, const QList<Field*>& campos, const QVariantList& valores,
                  LocateOptions opcoes) const;

  void createFields(const QList<DefinicaoCampo>& defs);
  void reload();          // reloads the row list, keeps the position where it can
  void setPosition(int i, bool scroll = true);
  void loadCurrent();     // fetches the current row and calculates
  void calculate();
  void notifyScroll();
  void clearBuffer();
  void posicionaNoInicio();  // the first row of the list, Bof set
  void esvaziaCursor();      // no rows, no position: what a closed data set holds
  int findHandle(qint64 h) const;

  Database* db_;
  DataSetState state_ = DataSetState::Inactive;
  QList<Field*> campos_;
  int dados_ = 0;  // number of data fields (they come first)
  QVector<qint64> linhas_;
  int atual_ = -1;
  bool eof_ = true, bof_ = true;
  QVector<QVariant> buffer_;
  QString filtro_;
  bool filtrado_ = false;
  QList<DataSet*> detalhes_;
  bool calculando_ = false;
};
