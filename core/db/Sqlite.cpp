/*
 * Wraps prepared SQLite statements in Declaracao, which binds Qt values by their type, steps, and
 * reads columns back as QVariant. Failures in preparing, binding and stepping become a thrown
 * ErroBanco through ErroSqlite, which also builds the user's message. The same kTipos table serves
 * TipoSqlite and TipoDeclarado. A column declared from a DefinicaoCampo therefore reads back as
 * the same field type and size.
 */
#include "core/db/Sqlite.h"

// A failed prepare throws from the constructor, with the SQL text given as the error's context.
Declaracao::Declaracao(sqlite3* db, const QString& sql) : db_(db) {
  const QByteArray u = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st_, nullptr);
  if (rc != SQLITE_OK) ErroSqlite(db, rc, sql);
}

Declaracao::~Declaracao() { sqlite3_finalize(st_); }

// Placeholders are numbered from 1, as in SQLite. Integers and booleans go in as 64-bit integers
// and floats as doubles. Byte arrays are copied by SQLite because of SQLITE_TRANSIENT. Strings,
// dates and any other type go through toString and are bound as text.
void Declaracao::bind(int i, const QVariant& v) {
  int rc;
  if (v.isNull()) {
    rc = sqlite3_bind_null(st_, i);
  } else {
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
      case QMetaType::Bool:
        rc = sqlite3_bind_int64(st_, i, v.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(st_, i, v.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default:
        return bindTexto(i, v.toString());
    }
  }
  if (rc != SQLITE_OK) ErroSqlite(db_, rc, QStringLiteral("bind"));
}

// Written into a buffer of this statement that is reused row after row, and bound without a copy.
void Declaracao::bindTexto(int i, QStringView texto) {
  // Sized once to the parameter count plus one, so each slot's index is the 1-based placeholder
  // number and slot 0 stays unused.
  if (textos_.empty()) textos_.resize(size_t(sqlite3_bind_parameter_count(st_)) + 1);
  if (i < 1 || size_t(i) >= textos_.size()) {
    const int rc = sqlite3_bind_null(st_, i);  // SQLite's own error for a place it does not have
    ErroSqlite(db_, rc, QStringLiteral("bind"));
  }
  QByteArray& u = textos_[size_t(i)];
  // requiredSpace is the worst-case UTF-8 size. The buffer only grows, so after one long text
  // later rows reuse it without allocating. n is the count of bytes actually written.
  const qsizetype maximo = utf8_.requiredSpace(texto.size());
  if (u.size() < maximo) u.resize(maximo);
  const qsizetype n = utf8_.appendToBuffer(u.data(), texto) - u.data();
  const int rc = sqlite3_bind_text(st_, i, u.constData(), int(n), SQLITE_STATIC);
  if (rc != SQLITE_OK) ErroSqlite(db_, rc, QStringLiteral("bind"));
}

bool Declaracao::step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement is reset before throwing, so it can be reused after the error is caught.
  sqlite3_reset(st_);
  ErroSqlite(db_, rc, QString::fromUtf8(sqlite3_sql(st_)));
}

void Declaracao::reset() {
  // Bindings are cleared too, so any placeholder not bound again before the next step reads as
  // NULL.
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

QString Declaracao::text(int col) const {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, col)),
                           sqlite3_column_bytes(st_, col));
}

QVariant Declaracao::value(int col) const {
  // A column's storage class picks the QVariant type; a NULL column gives an invalid QVariant.
  switch (sqlite3_column_type(st_, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st_, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, col));
    case SQLITE_TEXT: return QVariant(text(col));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, col)),
                                 sqlite3_column_bytes(st_, col)));
    default: return QVariant();
  }
}

// Embedded quotes are doubled, so a"b becomes "a""b" and can never close the identifier early.
QString Aspas(const QString& identificador) {
  QString s = identificador;
  return '"' + s.replace('"', QStringLiteral("\"\"")) + '"';
}

void AcertaDiario(const QString& arquivo) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  // The handle is closed even when the open failed, since SQLite may still allocate one in that
  // case.
  sqlite3_close(db);
}

int CodigoDoErroSqlite(int rc) {
  // The low byte is the primary code of an extended one. SQLITE_CONSTRAINT_NOTNULL falls into the
  // SQLITE_CONSTRAINT case, and only there is the full rc compared, to tell a missing value from a
  // key violation.
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return CodigoErro::ArquivoCorrompido;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return CodigoErro::TabelaOcupada;
    case SQLITE_CANTOPEN:
      return CodigoErro::TabelaInexistente;
    case SQLITE_CONSTRAINT:
      return (rc == SQLITE_CONSTRAINT_NOTNULL) ? CodigoErro::ValorObrigatorio : CodigoErro::ViolacaoChave;
    default:
      return CodigoErro::ErroSql;
  }
}

// The message has the fixed text for the code, then SQLite's own message, then the context on a
// third line when one is given.
void ErroSqlite(sqlite3* db, int rc, const QString& contexto) {
  const int codigo = CodigoDoErroSqlite(rc);
  QString msg;
  switch (codigo) {
    case CodigoErro::ArquivoCorrompido: msg = QStringLiteral("Corrupt table/index header."); break;
    case CodigoErro::TabelaOcupada: msg = QStringLiteral("Table is busy."); break;
    case CodigoErro::ViolacaoChave: msg = QStringLiteral("Key violation."); break;
    case CodigoErro::ValorObrigatorio: msg = QStringLiteral("Field value required."); break;
    default: msg = QStringLiteral("General SQL error.");
  }
  // The user is told a full disk in words of their own.
  const QString detalhe = QString::fromUtf8(sqlite3_errmsg(db)) + ((rc & 0xFF) == SQLITE_FULL ? QStringLiteral(" (disco cheio)") : QString());
  throw ErroBanco(codigo, msg + '\n' + detalhe + (contexto.isEmpty() ? QString() : '\n' + contexto));
}

namespace {
struct NomeTipo {
  TipoCampo tipo;
  const char* nome;
  bool comTamanho;
};
// Each field type has one declared name. comTamanho marks the types whose declaration also carries
// the field's size in parentheses.
const NomeTipo kTipos[] = {
    {TipoCampo::Texto, "VARCHAR", true},        {TipoCampo::Curto, "SMALLINT", false},
    {TipoCampo::Inteiro, "INTEGER", false},     {TipoCampo::Logico, "BOOLEAN", false},
    {TipoCampo::Numero, "DOUBLE", false},       {TipoCampo::Moeda, "MONEY_REAL", false},
    {TipoCampo::Bcd, "BCD_REAL", true},         {TipoCampo::Data, "DATE_REAL", false},
    {TipoCampo::Hora, "TIME_REAL", false},      {TipoCampo::DataHora, "TIMESTAMP_REAL", false},
    {TipoCampo::Bytes, "BYTES_BLOB", true},     {TipoCampo::AutoIncremento, "AUTOINC_INTEGER", false},
    {TipoCampo::Blob, "BLOB", true},            {TipoCampo::Memo, "MEMO_TEXT", true},
    {TipoCampo::Grafico, "GRAPHIC_BLOB", true}, {TipoCampo::MemoFormatado, "FMTMEMO_TEXT", true},
    {TipoCampo::Ole, "OLE_BLOB", true},
};
}  // namespace

// For example, a Texto field of size 40 gives VARCHAR(40) and a Inteiro gives INTEGER. A type
// missing from kTipos is declared as BLOB.
QString TipoSqlite(const DefinicaoCampo& c) {
  for (const NomeTipo& t : kTipos)
    if (t.tipo == c.tipo)
      return t.comTamanho ? QStringLiteral("%1(%2)").arg(QLatin1String(t.nome)).arg(c.tamanho)
                          : QString::fromLatin1(t.nome);
  return QStringLiteral("BLOB");
}

// Given "varchar(40)", nome becomes VARCHAR, *tamanho becomes 40 and the result is Texto. Without
// parentheses the size is 0, and a null tamanho skips it.
TipoCampo TipoDeclarado(const QString& declarado, int* tamanho) {
  const int abre = declarado.indexOf('(');
  const QString nome = (abre < 0 ? declarado : declarado.left(abre)).trimmed().toUpper();
  if (tamanho) *tamanho = abre < 0 ? 0 : declarado.mid(abre + 1).section(')', 0, 0).toInt();
  // Exact names are tried first, so MEMO_TEXT gives Memo rather than Texto and AUTOINC_INTEGER
  // gives AutoIncremento rather than Inteiro.
  for (const NomeTipo& t : kTipos)
    if (nome == QLatin1String(t.nome)) return t.tipo;
  // Columns of expressions and of tables made by other tools.
  if (nome.contains("INT")) return TipoCampo::Inteiro;
  if (nome.contains("CHAR") || nome.contains("TEXT") || nome.contains("CLOB")) return TipoCampo::Texto;
  if (nome.contains("REAL") || nome.contains("FLOA") || nome.contains("DOUB") || nome.contains("NUM")) return TipoCampo::Numero;
  return TipoCampo::Nenhum;
}
