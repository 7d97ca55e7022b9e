#pragma once
// The rows that can still be read from a damaged table file. The file is read on a connection of
// its own, so it must be no table of any open connection: the repair reads the file it has set
// aside. Rows are found through the table itself, through each of its indexes and by probing the
// row numbers up to the highest one known, and read one by one, so damage in one part of the file
// costs only the rows stored there.
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

struct sqlite3;

class ResgateTabela {
 public:
  ResgateTabela(const QString& arquivo, const QString& tabela);
  ~ResgateTabela();
  ResgateTabela(const ResgateTabela&) = delete;
  ResgateTabela& operator=(const ResgateTabela&) = delete;

  // The columns of the file's table; empty when not even the file's header can be read.
  const QStringList& campos() const { return campos_; }

  // Hands each readable row to `linha` (values in the order of campos(), as stored), in row
  // order; returns the number of rows the file knows of that could not be read.
  int percorre(const std::function<void(const QVector<QVariant>&)>& linha);

 private:
  void leEstrutura();
  void coleta(const QString& sql, QSet<qint64>& linhas) const;
  qint64 maiorLinha() const;

  sqlite3* db_ = nullptr;
  QString tabela_;
  QStringList campos_;
  QStringList indices_;
};
