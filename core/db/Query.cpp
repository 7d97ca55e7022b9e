/*
 * Runs a SQL text against the data folder's tables. `prepara` rewrites each table name the text
 * mentions into its attached schema and table, pins those attachments for as long as the statement
 * lives, and binds the named parameters from `params_`. `open` may wrap the text in a filtered
 * SELECT, reads every row into `resultado_`, derives the field definitions from the columns and
 * then lets the data set walk the rows by their index. `execSQL` runs a writing text, inside an
 * implicit transaction when none is open. `setSQL` and `addSQL` close the set first, so old rows
 * never outlive their text.
 */
#include "core/db/Query.h"

#include <QFileInfo>

#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/Filtro.h"
#include "core/db/Sqlite.h"

// Owns one prepared statement and the attachments it pinned; the destructor unpins them.
struct Query::Preparada {
  Database* banco = nullptr;
  std::unique_ptr<Declaracao> declaracao;
  sqlite3* conexao = nullptr;
  QList<Database::Anexo*> fixados;  // attachments pinned while the statement runs
  Preparada() = default;
  Preparada(Preparada&&) = default;
  ~Preparada() { solta(); }
  // Clears `fixados` after unpinning, so a later call (the destructor's, after an explicit one)
  // unpins nothing twice.
  void solta() {
    for (Database::Anexo* a : std::as_const(fixados)) banco->unpin(*a);
    fixados.clear();
  }
};

namespace {
// Dates, date-times and times are bound as `DiaNumero` values and booleans as 0 or 1; anything
// else is bound unchanged.
QVariant valorParametro(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate: return DiaNumero(v.toDate());
    case QMetaType::QDateTime: return DiaNumero(v.toDateTime());
    case QMetaType::QTime: return DiaNumero(v.toTime());
    case QMetaType::Bool: return qint64(v.toBool());
    default: return v;
  }
}
}  // namespace

Query::Query(Database& db) : DataSet(db) {}

Query::~Query() { close(); }

void Query::setSQL(const QString& texto) {
  close();
  sql_ = texto;
}

void Query::addSQL(const QString& linha) {
  close();
  if (!sql_.isEmpty()) sql_ += '\n';
  sql_ += linha;
}

void Query::setParam(const QString& nome, const QVariant& valor) {
  // Keys are kept upper-case without the colon, so ":Loja" and "LOJA" set the same parameter,
  // matching how `prepara` looks names up.
  QString n = nome.toUpper();
  if (n.startsWith(':')) n.remove(0, 1);
  params_.insert(n, valor);
}

// Qualifies the tables of the data folder that the text names with their attachment, so that a
// set-aside copy of a table never answers for it; "NAME.DB" means the table NAME. The tables of one
// statement share a connection: when some could be attached only for reading, all are; a statement
// that writes goes through the connection of the transaction, or is busy.
Query::Preparada Query::prepara(const QString& texto, Anexos anexos) {
  Preparada p;
  p.banco = db_;
  QString sql;
  int i = 0;
  while (i < texto.size()) {
    const QChar c = texto[i];
    // A quoted literal is copied as it stands; an unclosed quote copies the rest of the text.
    if (c == '\'') {
      const int fim = texto.indexOf('\'', i + 1);
      const int ate = fim < 0 ? int(texto.size()) : fim + 1;
      sql += texto.mid(i, ate - i);
      i = ate;
      continue;
    }
    // Only a word's first letter starts a name, and not after a dot (a column or a qualified name)
    // or a colon (a named parameter such as ":CLIENTES").
    if (!(c.isLetter() || c == '_') || (i > 0 && (texto[i - 1].isLetterOrNumber() || texto[i - 1] == '_' || texto[i - 1] == '.' || texto[i - 1] == ':'))) {
      sql += c;
      ++i;
      continue;
    }
    int fim = i;
    while (fim < texto.size() && (texto[fim].isLetterOrNumber() || texto[fim] == '_')) ++fim;
    const QString nome = texto.mid(i, fim - i);
    // "clientes.db" takes the suffix, so the name is "clientes"; in "clientes.dbx" the suffix is
    // left alone.
    if (texto.mid(fim, 3).compare(QLatin1String(".db"), Qt::CaseInsensitive) == 0 &&
        (fim + 3 >= texto.size() || !(texto[fim + 3].isLetterOrNumber() || texto[fim + 3] == '_')))
      fim += 3;
    if (db_->tableExists(nome)) {
      Database::Anexo& a = anexos == Anexos::Leitura    ? db_->attachForReading(nome)
                           : anexos == Anexos::Gravacao ? db_->attachForWriting(nome)
                                                        : db_->attach(nome);
      // A table named twice in the text is pinned only once.
      if (!p.fixados.contains(&a)) {
        db_->pin(a);
        p.fixados << &a;
      }
      // Tables on two connections cannot share a statement: it starts again with every table
      // attached for reading.
      if (p.conexao && p.conexao != a.conexao) {
        p.solta();
        return prepara(texto, Anexos::Leitura);
      }
      p.conexao = a.conexao;
      sql += Aspas(a.schema) + '.' + Aspas(a.tabela);
    } else {
      sql += texto.mid(i, fim - i);
    }
    i = fim;
  }
  // A text that names no table of the folder runs on the main handle.
  if (!p.conexao) p.conexao = db_->handle();
  p.declaracao = std::make_unique<Declaracao>(p.conexao, sql);
  sqlite3_stmt* st = p.declaracao->get();
  // A writing statement prepared on another connection is prepared again with the tables attached
  // for writing.
  if (p.conexao != db_->handle() && !sqlite3_stmt_readonly(st)) {
    p.declaracao.reset();
    p.solta();
    return prepara(texto, Anexos::Gravacao);
  }
  // SQLite reports each name with its prefix, so ":loja" is looked up as "LOJA"; a name with no
  // value raises ErroBanco.
  for (int n = 1; n <= sqlite3_bind_parameter_count(st); ++n) {
    QString nome = QString::fromUtf8(sqlite3_bind_parameter_name(st, n));
    nome.remove(0, 1);
    if (!params_.contains(nome.toUpper()))
      throw ErroBanco(CodigoErro::ErroSql, QStringLiteral("No value for parameter '%1'").arg(nome));
    p.declaracao->bind(n, valorParametro(params_.value(nome.toUpper())));
  }
  return p;
}

void Query::open() {
  if (active()) return;
  db_->open();
  QString texto = sql_;
  if (filtrado_ && !filtro_.trimmed().isEmpty()) {
    // The filter applies on top of the text: find the text's columns first.
    QList<DefinicaoCampo> colunas;
    {
      // Scoped so that this statement and its pins are released before the filtered text is
      // prepared.
      Preparada base = prepara(sql_);
      sqlite3_stmt* st = base.declaracao->get();
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const char* decl = sqlite3_column_decltype(st, c);
        colunas << DefinicaoCampo{QString::fromUtf8(sqlite3_column_name(st, c)),
                                  decl ? TipoDeclarado(QString::fromUtf8(decl)) : TipoCampo::Numero, 0, false};
      }
    }
    QVariantList valores;
    const QString onde = TraduzFiltro(filtro_, [&](const QString& n) -> const DefinicaoCampo* {
      for (const DefinicaoCampo& c : colunas) if (c.nome.compare(n, Qt::CaseInsensitive) == 0) return &c;
      return nullptr;
    }, valores, QStringLiteral("__F"));
    // The filter's values are bound as :__F0, :__F1 and so on, then removed from `params_` once
    // the rows are read.
    texto = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(sql_, onde);
    for (int v = 0; v < valores.size(); ++v) params_.insert(QStringLiteral("__F%1").arg(v), valores[v]);
  }
  Preparada p = prepara(texto);
  sqlite3_stmt* st = p.declaracao->get();
  resultado_.clear();
  const int n = sqlite3_column_count(st);
  while (p.declaracao->step()) {
    QVector<QVariant> linha(n);
    for (int c = 0; c < n; ++c) linha[c] = p.declaracao->value(c);
    resultado_ << linha;
  }
  QList<DefinicaoCampo> defs;
  for (int c = 0; c < n; ++c) {
    DefinicaoCampo d{QString::fromUtf8(sqlite3_column_name(st, c)), TipoCampo::Nenhum, 0, false};
    if (const char* decl = sqlite3_column_decltype(st, c)) d.tipo = TipoDeclarado(QString::fromUtf8(decl), &d.tamanho);
    // The first non-null value sets the type; an integer keeps looking, so 1 then 2.5 ends as
    // Numero. With every value null the column stays Texto.
    if (d.tipo == TipoCampo::Nenhum) {
      // An expression: its values tell its type.
      d.tipo = TipoCampo::Texto;
      for (const QVector<QVariant>& linha : std::as_const(resultado_)) {
        const QVariant& v = linha[c];
        if (v.isNull()) continue;
        d.tipo = v.typeId() == QMetaType::LongLong ? TipoCampo::Inteiro
                 : v.typeId() == QMetaType::Double ? TipoCampo::Numero
                 : v.typeId() == QMetaType::QByteArray ? TipoCampo::Blob : TipoCampo::Texto;
        if (d.tipo != TipoCampo::Inteiro) break;
      }
    }
    d.tamanho = tipoTexto(d.tipo) ? 0 : d.tamanho;
    defs << d;
  }
  // The rows are already buffered, so the pins can go before the fields are built.
  p.solta();
  params_.removeIf([](const auto& p) { return p.key().startsWith(QLatin1String("__F")); });
  createFields(defs);
  state_ = DataSetState::Browse;
  // Each row handle is that row's index in `resultado_`.
  linhas_ = loadRows();
  if (afterOpen) afterOpen(*this);
  posicionaNoInicio();
}

void Query::close() {
  if (!active()) return;
  state_ = DataSetState::Inactive;
  resultado_.clear();
  esvaziaCursor();
}

int Query::execSQL() {
  db_->open();
  Preparada p = prepara(sql_);
  // Only a transaction this call began is flushed here; an open one is left to its owner.
  const bool implicita = !db_->inTransaction();
  if (implicita) db_->beginImplicit();
  while (p.declaracao->step()) {
  }
  // Counts the changes on the statement's own connection, which may not be the main handle.
  afetadas_ = sqlite3_changes(p.conexao);
  // The statement is finalized before its pins are released and the implicit transaction is
  // flushed.
  p.declaracao.reset();
  p.solta();
  if (implicita) db_->flush();
  return afetadas_;
}

QVector<qint64> Query::loadRows() {
  QVector<qint64> linhas(resultado_.size());
  for (int i = 0; i < linhas.size(); ++i) linhas[i] = i;
  return linhas;
}

// The buffer must already hold at least as many slots as the row has columns.
void Query::fetchRow(qint64 handle, QVector<QVariant>& buffer) {
  const QVector<QVariant>& linha = resultado_.at(int(handle));
  for (int i = 0; i < linha.size(); ++i) buffer[i] = linha[i];
}
