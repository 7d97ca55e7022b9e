#pragma once
// An SQL text with :params over the tables of the data folder; the tables it names are attached
// on demand. Open materializes the rows; a filter applies on top of the text.
#include <QHash>

#include "core/db/DataSet.h"

class Query : public DataSet {
 public:
  explicit Query(Database& db);
  ~Query() override;

  void setSQL(const QString& texto);
  void addSQL(const QString& linha);  // one more line of the text
  const QString& sql() const { return sql_; }
  void setParam(const QString& nome, const QVariant& valor);  // name without ":"
  QVariant param(const QString& nome) const { return params_.value(nome.toUpper()); }
  void clearParams() { params_.clear(); }

  void open() override;
  void close() override;
  int execSQL();  // returns the rows affected
  int rowsAffected() const { return afetadas_; }

 protected:
  QVector<qint64> loadRows() override;
  void fetchRow(qint64 handle, QVector<QVariant>& buffer) override;

 private:
  struct Preparada;
  // Where the statement's tables are attached: where they are, on the read-only connection, or on
  // the connection of the transaction.
  enum class Anexos { Onde, Leitura, Gravacao };
  Preparada prepara(const QString& texto, Anexos anexos = Anexos::Onde);
  QString sql_;
  QHash<QString, QVariant> params_;
  QVector<QVector<QVariant>> resultado_;
  QList<TipoCampo> tipos_;
  int afetadas_ = 0;
};
