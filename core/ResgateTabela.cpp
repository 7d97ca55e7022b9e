#include "core/ResgateTabela.h"

#include <algorithm>
#include <memory>

#include "core/db/Colacao.h"
#include "core/db/Sqlite.h"

namespace {
// Row numbers probed beyond the rows the file lists, so a corrupt count cannot run for ever.
constexpr qint64 MaximoSondagem = 100000;
}  // namespace

ResgateTabela::ResgateTabela(const QString& arquivo, const QString& tabela) : tabela_(tabela) {
  // Read and write: a hot journal beside the file is rolled back into it before it is read.
  if (sqlite3_open_v2(arquivo.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  RegistraColacao(db_);
  // Lets SQLite read a file shorter than its header says as far as it goes.
  sqlite3_exec(db_, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  try {
    leEstrutura();
  } catch (const ErroBanco&) {
    campos_.clear();
    indices_.clear();
  }
}

ResgateTabela::~ResgateTabela() { sqlite3_close_v2(db_); }

void ResgateTabela::leEstrutura() {
  Declaracao colunas(db_, QStringLiteral("PRAGMA table_info(%1)").arg(Aspas(tabela_)));
  while (colunas.step()) campos_ << colunas.text(1);
  Declaracao indices(db_, QStringLiteral("PRAGMA index_list(%1)").arg(Aspas(tabela_)));
  while (indices.step()) indices_ << indices.text(1);
}

// The row numbers a walk yields until it meets damage.
void ResgateTabela::coleta(const QString& sql, QSet<qint64>& linhas) const {
  try {
    Declaracao d(db_, sql);
    while (d.step()) linhas << d.int64(0);
  } catch (const ErroBanco&) {
  }
}

qint64 ResgateTabela::maiorLinha() const {
  try {
    Declaracao d(db_, QStringLiteral("SELECT max(rowid) FROM %1").arg(Aspas(tabela_)));
    return d.step() ? d.int64(0) : 0;
  } catch (const ErroBanco&) {
    return 0;
  }
}

int ResgateTabela::percorre(const std::function<void(const QVector<QVariant>&)>& linha) {
  if (campos_.isEmpty()) return 0;
  QSet<qint64> conhecidas;
  coleta(QStringLiteral("SELECT rowid FROM %1 NOT INDEXED").arg(Aspas(tabela_)), conhecidas);
  for (const QString& indice : std::as_const(indices_))
    coleta(QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(Aspas(tabela_), Aspas(indice)), conhecidas);

  // Rows behind a damaged page of the table are still reached by their number.
  qint64 limite = maiorLinha();
  for (qint64 n : std::as_const(conhecidas)) limite = std::max(limite, n);
  limite = std::min(limite, qint64(conhecidas.size()) + MaximoSondagem);
  QList<qint64> candidatas(conhecidas.begin(), conhecidas.end());
  for (qint64 n = 1; n <= limite; ++n)
    if (!conhecidas.contains(n)) candidatas << n;
  std::sort(candidatas.begin(), candidatas.end());

  QStringList colunas;
  for (const QString& c : std::as_const(campos_)) colunas << Aspas(c);
  std::unique_ptr<Declaracao> le;
  try {
    le = std::make_unique<Declaracao>(
        db_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(colunas.join(','), Aspas(tabela_)));
  } catch (const ErroBanco&) {
    return int(conhecidas.size());
  }
  int perdidas = 0;
  QVector<QVariant> valores(campos_.size());
  for (qint64 n : std::as_const(candidatas)) {
    le->reset();
    le->bind(1, n);
    bool lida = false;
    try {
      lida = le->step();
      for (int i = 0; lida && i < valores.size(); ++i) valores[i] = le->value(i);
    } catch (const ErroBanco&) {
    }
    if (lida) linha(valores);
    else if (conhecidas.contains(n)) ++perdidas;
  }
  return perdidas;
}
