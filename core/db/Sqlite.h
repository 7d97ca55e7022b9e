#pragma once
// Small helpers over the SQLite C interface shared by the engine's classes.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariant>
#include <vector>

#include "core/db/ErroBanco.h"

class Declaracao {
 public:
  Declaracao(sqlite3* db, const QString& sql);
  ~Declaracao();
  Declaracao(const Declaracao&) = delete;
  Declaracao& operator=(const Declaracao&) = delete;
  sqlite3_stmt* get() const { return st_; }
  void bind(int i, const QVariant& v);
  bool step();  // true while a row is there; errors raise ErroBanco
  void reset();
  qint64 int64(int col) const { return sqlite3_column_int64(st_, col); }
  QString text(int col) const;
  QVariant value(int col) const;

 private:
  void bindTexto(int i, QStringView texto);
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  // The UTF-8 of each bound text, kept until it is bound again: SQLite reads it in place.
  std::vector<QByteArray> textos_;
  QStringEncoder utf8_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};

QString Aspas(const QString& identificador);  // "NAME"
// Lets SQLite settle the hot journal a crash left beside a table file: rolled back, or dropped
// when its super-journal is gone because the commit was whole. A file it cannot open stays as is.
void AcertaDiario(const QString& arquivo);
[[noreturn]] void ErroSqlite(sqlite3* db, int rc, const QString& contexto);
int CodigoDoErroSqlite(int rc);

#include "core/db/Estrutura.h"
// Declared column types carry the field's type and size; their names give SQLite the right affinity.
QString TipoSqlite(const DefinicaoCampo& c);
TipoCampo TipoDeclarado(const QString& declarado, int* tamanho = nullptr);
