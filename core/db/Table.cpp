/*
 * Presents one table file as a navigable DataSet. The row list linhas_ holds rowids in the order
 * of the chosen index, with rowid breaking ties, and a row's contents are read by rowid only when
 * needed. Statements run on the connection where Database attached the file, and anexa drops the
 * cached ones when the attachment's generation changes. Edits are written at once in an implicit
 * transaction, and rows that may have moved wait in pendentes_ until sincroniza places them.
 * Masters, equality ranges and filters become SQL conditions; other ranges are cut from the sorted
 * list by binary search over keys cached in chaves_.
 */
#include "core/db/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/db/Colacao.h"
#include "core/db/Database.h"
#include "core/db/Filtro.h"
#include "core/db/Sqlite.h"

namespace {
// Posted rows beyond this many are placed by reloading the row list once.
constexpr int kMaxPendentes = 32;

// Orders NULL before everything, then numbers before texts. Texts are compared as UTF-8 through
// ComparaTexto, and other values as doubles. For example, NULL against 5 gives -1, and 5 against
// "a" gives -1.
int comparaValor(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  const bool ta = a.typeId() == QMetaType::QString, tb = b.typeId() == QMetaType::QString;
  if (ta != tb) return ta ? 1 : -1;  // numbers before texts, as SQLite orders them
  if (ta) {
    const QByteArray ua = a.toString().toUtf8(), ub = b.toString().toUtf8();
    return ComparaTexto(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
  }
  const double da = a.toDouble(), db = b.toDouble();
  return da < db ? -1 : (da > db ? 1 : 0);
}

[[noreturn]] void erro(int codigo, const QString& msg) { throw ErroBanco(codigo, msg); }
}  // namespace

Table::Table(Database& db, const QString& nome) : DataSet(db), nome_(nome) {}

// Closing first flushes and releases the lock; after that the master stops notifying this table.
Table::~Table() {
  close();
  if (mestre_) mestre_->removeDetail(this);
}

void Table::exigeAtivo() const {
  if (!active()) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Table::exigeEditavel() const {
  exigeAtivo();
  if (somenteLeitura_) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Cannot modify a read-only dataset"));
}

void Table::exigeExclusivo(const char* operacao) const {
  exigeAtivo();
  if (!exclusivo_)
    erro(CodigoErro::OperacaoInvalida, QStringLiteral("Table must be opened exclusively for %1").arg(QLatin1String(operacao)));
}

void Table::setTableName(const QString& nome) {
  if (active()) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Cannot perform this operation on an open dataset"));
  nome_ = nome;
}

void Table::setIndexName(const QString& nome) { trocaIndice(nome, {}); }

void Table::setIndexFieldNames(const QString& campos) { trocaIndice({}, campos); }

// Naming an index clears the field list and the other way round. On an open table a pending edit
// is posted before the order is rebuilt and the rows are reloaded.
void Table::trocaIndice(const QString& nome, const QString& campos) {
  indice_ = nome;
  camposIndice_ = campos;
  faixa_ = false;  // a range belongs to the index it was set on
  if (!active()) return;
  checkBrowseMode();
  resolveIndice();
  reload();
}

QStringList Table::indexFields() const {
  QStringList l;
  for (int i : ordem_) l << campos_[i]->fieldName();
  return l;
}

void Table::setExclusive(bool e) {
  if (active()) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Cannot perform this operation on an open dataset"));
  exclusivo_ = e;
}

QString Table::sqlName() const { return tabelaSql_; }

// Opening -------------------------------------------------------------------------------------

void Table::travaArquivo() { trava_ = TravaTabela(arquivo_, exclusivo_); }

// The table stops being counted as a lock holder before the file lock itself is released.
void Table::liberaTrava() {
  soltaTrava();
  trava_.libera();
}

void Table::soltaTrava() {
  if (travada_) db_->removeLockHolder(arquivo_);
  travada_ = false;
}

// Hands the file lock to the caller. The table stays open but is no longer counted as a lock
// holder, and its trava_ is left moved-from.
TravaTabela Table::takeLock() {
  exigeAtivo();
  soltaTrava();
  return std::move(trava_);
}

// A generation that differs means the file now sits on another connection or schema. Every cached
// statement was prepared against the old one, so all are dropped, and the qualified name is
// rebuilt as "schema"."table".
void Table::anexa(Uso uso) {
  const Database::Anexo& a = uso == Uso::Gravacao ? db_->attachForWriting(arquivo_) : db_->attach(arquivo_);
  if (a.geracao != geracao_) {
    busca_.reset();
    chave_.reset();
    insere_.reset();
    altera_.reset();
    geracao_ = a.geracao;
    conexao_ = a.conexao;
    schema_ = a.schema;
    tabelaSql_ = Aspas(a.schema) + '.' + Aspas(a.tabela);
  }
}

template <typename Texto>
Declaracao& Table::declaracao(std::unique_ptr<Declaracao>& cache, Texto texto) {
  // The SQL text is built only on the first use. Each later use resets the statement, which also
  // clears its bindings.
  if (!cache) cache = std::make_unique<Declaracao>(conexao_, texto());
  cache->reset();
  return *cache;
}

// Order matters here. The file must exist, and is locked before being attached. The table then
// counts as a lock holder, the password is checked, and fields, index and rows are built. Any
// failure leaves the table inactive with its lock released.
void Table::open() {
  if (active()) return;
  db_->open();
  arquivo_ = db_->tableFile(nome_);
  if (!QFileInfo(arquivo_).isFile())
    erro(CodigoErro::TabelaInexistente, QStringLiteral("Table does not exist.\nTable: %1").arg(arquivo_));
  travaArquivo();
  try {
    // Zeroed so that anexa reads the current attachment instead of keeping statements and names
    // from an earlier open.
    geracao_ = 0;
    anexa();  // checked under the lock just taken: the file of the name, not one it replaced
    db_->addLockHolder(arquivo_);
    travada_ = true;
    const Database::Anexo& a = db_->attach(arquivo_);
    if (!a.hash.isEmpty() && !db_->knowsPassword(a.hash, a.sal))
      erro(CodigoErro::SenhaInvalida, QStringLiteral("Invalid password.\nTable: %1").arg(arquivo_));
    def_ = a.def;
    createFields(def_.campos);
    resolveIndice();
    state_ = DataSetState::Browse;
    pendentes_.clear();
    linhas_ = loadRows();
  } catch (...) {
    state_ = DataSetState::Inactive;
    liberaTrava();
    throw;
  }
  db_->registerTable(this);
  if (afterOpen) afterOpen(*this);
  posicionaNoInicio();
}

void Table::close() {
  if (!active()) return;
  // A pending edit is discarded, not posted.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
  state_ = DataSetState::Inactive;
  busca_.reset();
  chave_.reset();
  insere_.reset();
  altera_.reset();
  try {
    db_->flush();
  } catch (const ErroBanco&) {
    // A commit refused here stays open and the next flush tries again.
  }
  liberaTrava();
  db_->unregisterTable(this);
  pendentes_.clear();
  esvaziaCursor();
  // Each open detail reloads; with this master inactive, clausulaFiltro gives it the condition 0
  // and so no rows.
  for (DataSet* d : std::as_const(detalhes_))
    if (d->active()) d->masterChanged();
}

void Table::refresh() {
  exigeAtivo();
  checkBrowseMode();
  reload();
}

// Picks the order in one of three ways. A named index must be a secondary one. A field list picks
// the shortest index whose leading fields match it without regard to case. Otherwise the primary
// index is used. For the list A;B, the index (A,B) wins over (A,B,C). With no index at all, ordem_
// stays empty and rows keep rowid order.
void Table::resolveIndice() {
  chave_.reset();
  chaves_.clear();
  ordem_.clear();
  descendente_.clear();
  const DefinicaoIndice* ix = nullptr;
  if (!indice_.isEmpty()) {
    for (const DefinicaoIndice& i : def_.indices)
      if (!i.primario() && i.nome.compare(indice_, Qt::CaseInsensitive) == 0) ix = &i;
    if (!ix) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Index does not exist.\nIndex: %1").arg(indice_));
  } else if (!camposIndice_.isEmpty()) {
    const QStringList pedidos = DefinicaoIndice{{}, camposIndice_, 0}.listaCampos();
    for (const DefinicaoIndice& i : def_.indices) {
      const QStringList campos = i.listaCampos();
      bool serve = campos.size() >= pedidos.size();
      for (int k = 0; serve && k < pedidos.size(); ++k) serve = campos[k].compare(pedidos[k], Qt::CaseInsensitive) == 0;
      if (serve && (!ix || campos.size() < ix->listaCampos().size())) ix = &i;
    }
    if (!ix) erro(CodigoErro::OperacaoInvalida, QStringLiteral("No index for fields '%1'.").arg(camposIndice_));
  } else {
    for (const DefinicaoIndice& i : def_.indices)
      if (i.primario()) ix = &i;
  }
  if (!ix) return;
  anexa();  // an index switched on an open table whose attachment was given up meanwhile
  // An index the table declares but the file lacks is damage.
  Declaracao existe(conexao_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='index' AND name=?").arg(Aspas(schema_)));
  // The primary index is stored in the file under the name $PRIMARIO.
  existe.bind(1, ix->primario() ? QStringLiteral("$PRIMARIO") : ix->nome);
  if (!existe.step())
    erro(CodigoErro::ArquivoCorrompido, QStringLiteral("Corrupt table/index header.\nTable: %1\nIndex: %2").arg(arquivo_, ix->nome));
  QStringList campos = ix->listaCampos();
  // A field list orders by exactly its own fields, even when the chosen index has more.
  if (!camposIndice_.isEmpty()) campos = DefinicaoIndice{{}, camposIndice_, 0}.listaCampos();
  for (const QString& c : campos) {
    const Field* f = findField(c);
    if (!f) erro(CodigoErro::CampoInexistente, QStringLiteral("Field '%1' not found.").arg(c));
    ordem_ << f->index();
    // The index's descending option applies to each of its fields alike.
    descendente_ << bool(ix->opcoes & ixDescendente);
  }
}

// The view --------------------------------------------------------------------------------------

QString Table::listaCampos() const {
  QStringList l;
  // Only the first dados_ fields are stored columns, and only they appear in the SELECT.
  for (int i = 0; i < dados_; ++i) l << Aspas(campos_[i]->fieldName());
  return l.join(',');
}

// Text fields sort with the PTBR collation. rowid comes last, so equal keys keep rowid order,
// which sincroniza relies on. An index on NOME marked descending gives "NOME" COLLATE PTBR
// DESC,rowid.
QString Table::clausulaOrdem() const {
  QStringList l;
  for (int k = 0; k < ordem_.size(); ++k) {
    const Field* f = campos_[ordem_[k]];
    l << Aspas(f->fieldName()) + (tipoTexto(f->dataType()) ? QStringLiteral(" COLLATE PTBR") : QString()) +
             (descendente_[k] ? QStringLiteral(" DESC") : QString());
  }
  l << QStringLiteral("rowid");
  return l.join(',');
}

// True when both ends have the same count and each pair is equal after conversion to storage. Such
// a range can become a WHERE condition. Start {"SP"} with end {"SP"} gives true; start {"A"} with
// end {"B"}, or start {1} with end {1,5}, gives false.
bool Table::faixaPorIgualdade() const {
  if (faixaInicio_.size() != faixaFim_.size()) return false;
  for (int i = 0; i < faixaInicio_.size(); ++i)
    if (comparaValor(chaveDeBusca({faixaInicio_[i]}).value(0), chaveDeBusca({faixaFim_[i]}).value(0)) != 0) return false;
  return true;
}

QString Table::clausulaFiltro(QVariantList& params) const {
  QStringList condicoes;
  // IS ? rather than = ?, so a NULL key value also matches NULL. Values pair with the leading
  // fields of the index in order, and extra values are ignored.
  auto igualdade = [&](const QVariantList& valores) {
    for (int i = 0; i < valores.size() && i < ordem_.size(); ++i) {
      const Field* f = campos_[ordem_[i]];
      condicoes << Aspas(f->fieldName()) + QStringLiteral(" IS ?");
      params << f->toStorage(valores[i]);
    }
  };
  if (mestre_) {
    // A master that is closed or empty gives the condition 0, which selects no rows.
    if (!mestre_->active() || mestre_->isEmpty()) return QStringLiteral("0");
    QVariantList valores;
    for (const QString& c : camposMestre_) valores << mestre_->fieldByName(c).value();
    igualdade(valores);
  }
  if (faixa_ && faixaPorIgualdade()) igualdade(faixaInicio_);
  if (filtrado_ && !filtro_.trimmed().isEmpty()) {
    condicoes << TraduzFiltro(filtro_, [this](const QString& n) -> const DefinicaoCampo* { return def_.campo(n); }, params);
  }
  // Parameters are appended in the same order as their conditions. With no conditions the clause
  // is 1, which selects every row.
  return condicoes.isEmpty() ? QStringLiteral("1") : condicoes.join(QStringLiteral(" AND "));
}

QVector<qint64> Table::loadRows() {
  anexa();
  pendentes_.clear();
  chaves_.clear();
  QVariantList params;
  const QString onde = clausulaFiltro(params);
  Declaracao d(conexao_, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3").arg(tabelaSql_, onde, clausulaOrdem()));
  for (int i = 0; i < params.size(); ++i) d.bind(i + 1, params[i]);
  QVector<qint64> linhas;
  while (d.step()) linhas << d.int64(0);
  // A range on other values is cut from the sorted list. With keys [1,2,2,3,5] and range 2 to 3,
  // inicio is 1 and fim is 4, which keeps the rows keyed 2, 2 and 3.
  if (faixa_ && !faixaPorIgualdade()) {
    const int inicio = faixaInicio_.isEmpty() ? 0 : limiteInferior(linhas, chaveDeBusca(faixaInicio_), false);
    const int fim = faixaFim_.isEmpty() ? int(linhas.size()) : limiteInferior(linhas, chaveDeBusca(faixaFim_), true);
    linhas = fim > inicio ? linhas.mid(inicio, fim - inicio) : QVector<qint64>();
  }
  return linhas;
}

// When the rowid no longer has a row, the buffer is left as it was.
void Table::fetchRow(qint64 handle, QVector<QVariant>& buffer) {
  anexa();
  Declaracao& d = declaracao(busca_, [&] { return QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(listaCampos(), tabelaSql_); });
  d.bind(1, handle);
  if (d.step())
    for (int i = 0; i < dados_; ++i) buffer[i] = d.value(i);
  d.reset();
}

// Fewer values than index fields form a prefix key, which matches every row that begins with it.
QVector<QVariant> Table::chaveDeBusca(const QVariantList& valores) const {
  if (valores.size() > ordem_.size())
    erro(CodigoErro::OperacaoInvalida, QStringLiteral("Too many key values for the index in use"));
  QVector<QVariant> chave;
  for (int i = 0; i < valores.size(); ++i) chave << campos_[ordem_[i]]->toStorage(valores[i]);
  return chave;
}

// Entries are dropped as a whole once past 4096. A rowid with no row gives an empty key, which
// compara treats as equal to any key.
QVector<QVariant> Table::chaveDaLinha(qint64 handle) {
  if (ordem_.isEmpty()) return {};
  // Searches probe the same rows near the middle again and again.
  if (auto it = chaves_.constFind(handle); it != chaves_.constEnd()) return *it;
  if (chaves_.size() > 4096) chaves_.clear();
  anexa();
  Declaracao& d = declaracao(chave_, [&] {
    QStringList cols;
    for (int i : ordem_) cols << Aspas(campos_[i]->fieldName());
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(cols.join(','), tabelaSql_);
  });
  d.bind(1, handle);
  QVector<QVariant> chave;
  if (d.step())
    for (int i = 0; i < ordem_.size(); ++i) chave << d.value(i);
  d.reset();
  chaves_.insert(handle, chave);
  return chave;
}

// Only the shorter length is compared, so the key {"SP"} equals a row keyed {"SP",3}. A descending
// field flips the sign.
int Table::compara(const QVector<QVariant>& linha, const QVector<QVariant>& chave) const {
  for (int i = 0; i < chave.size() && i < linha.size(); ++i) {
    int c = comparaValor(linha[i], chave[i]);
    if (descendente_.value(i)) c = -c;
    if (c) return c;
  }
  return 0;
}

// First position whose row is not below the key (estrito: above the key) on the key's fields.
int Table::limiteInferior(const QVector<qint64>& linhas, const QVector<QVariant>& chave, bool estrito) {
  int ini = 0, fim = int(linhas.size());
  while (ini < fim) {
    const int meio = (ini + fim) / 2;
    const int c = compara(chaveDaLinha(linhas[meio]), chave);
    if (c < 0 || (estrito && c == 0)) ini = meio + 1;
    else fim = meio;
  }
  return ini;
}

bool Table::linhaVisivel(qint64 handle) {
  // A non-equality range is checked in memory against the cached key. Everything else reuses the
  // SQL conditions of loadRows, restricted to the given rowid.
  if (faixa_ && !faixaPorIgualdade()) {
    const QVector<QVariant> k = chaveDaLinha(handle);
    if (!faixaInicio_.isEmpty() && compara(k, chaveDeBusca(faixaInicio_)) < 0) return false;
    if (!faixaFim_.isEmpty() && compara(k, chaveDeBusca(faixaFim_)) > 0) return false;
  }
  // With no master, no equality range and no filter, there is nothing left to ask SQLite.
  if (!mestre_ && !(faixa_ && faixaPorIgualdade()) && !(filtrado_ && !filtro_.trimmed().isEmpty())) return true;
  QVariantList params;
  const QString onde = clausulaFiltro(params);
  // Rows posted before other tables took the attachment's place are placed after it.
  anexa();
  Declaracao d(conexao_, QStringLiteral("SELECT 1 FROM %1 WHERE rowid=? AND %2").arg(tabelaSql_, onde));
  d.bind(1, handle);
  for (int i = 0; i < params.size(); ++i) d.bind(i + 2, params[i]);
  return d.step();
}

void Table::checkBrowseMode() {
  // A pending edit is posted first, so its row is among the ones placed.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
  sincroniza();
}

// Places the rows posted since the last move; the last one posted becomes current.
void Table::sincroniza() {
  if (pendentes_.isEmpty()) return;
  const QVector<qint64> pendentes = std::exchange(pendentes_, {});
  // Past kMaxPendentes rows, one full reload costs less than a binary search for each.
  if (pendentes.size() > kMaxPendentes) {
    linhas_ = loadRows();
  } else {
    for (qint64 h : pendentes) {
      if (!linhaVisivel(h)) continue;
      const QVector<QVariant> chave = chaveDaLinha(h);
      int pos = limiteInferior(linhas_, chave, true);
      // Equal keys keep rowid order.
      while (pos > 0 && compara(chaveDaLinha(linhas_[pos - 1]), chave) == 0 && linhas_[pos - 1] > h) --pos;
      linhas_.insert(pos, h);
    }
  }
  int i = findHandle(corrente_);
  // When the last posted row is not in the list, the old position is clamped to the list. For an
  // empty list this gives -1, and eof and bof are both set.
  if (i < 0) i = qMin(qMax(atual_, 0), int(linhas_.size()) - 1);
  atual_ = i;
  eof_ = bof_ = linhas_.isEmpty();
}

// Keys and ranges --------------------------------------------------------------------------------

bool Table::findKey(const QVariantList& valores) {
  exigeAtivo();
  checkBrowseMode();
  const QVector<QVariant> chave = chaveDeBusca(valores);
  const int pos = limiteInferior(linhas_, chave, false);
  // Fails when no row starts with the key, and the position is then left unchanged.
  if (pos >= linhas_.size() || compara(chaveDaLinha(linhas_[pos]), chave) != 0) return false;
  setPosition(pos);
  eof_ = bof_ = false;
  return true;
}

void Table::findNearest(const QVariantList& valores) {
  exigeAtivo();
  checkBrowseMode();
  const int pos = limiteInferior(linhas_, chaveDeBusca(valores), false);
  // When every row is below the key, the cursor stops on the last row.
  setPosition(qMin(pos, int(linhas_.size()) - 1));
  eof_ = bof_ = linhas_.isEmpty();
}

// The range is kept even on a closed table, and loadRows applies it on open.
void Table::setRange(const QVariantList& inicio, const QVariantList& fim) {
  faixaInicio_ = inicio;
  faixaFim_ = fim;
  faixa_ = true;
  if (!active()) return;
  checkBrowseMode();
  linhas_ = loadRows();
  first();
}

void Table::cancelRange() {
  if (!faixa_) return;
  faixa_ = false;
  if (!active()) return;
  checkBrowseMode();
  reload();
}

void Table::setMasterSource(DataSet* mestre, const QString& masterFields) {
  if (mestre_) mestre_->removeDetail(this);
  mestre_ = mestre;
  // Master fields pair by position with the leading index fields, both for filtering and for
  // filling new rows.
  camposMestre_ = masterFields.split(';', Qt::SkipEmptyParts);
  if (mestre_) mestre_->addDetail(this);
  if (active()) masterChanged();
}

void Table::masterChanged() {
  if (!active()) return;
  checkBrowseMode();
  linhas_ = loadRows();
  posicionaNoInicio();
}

void Table::detachMaster(DataSet* mestre) {
  if (mestre_ == mestre) mestre_ = nullptr;
}

// Finds the first row, in index order, that matches the values and also passes the current master,
// filter and range. It returns -1 when none does. A pending edit is not posted first.
qint64 Table::findRow(const QStringList& nomes, const QVariantList& valores, LocateOptions opcoes) {
  exigeAtivo();
  sincroniza();
  QVariantList params;
  QString onde = clausulaFiltro(params);
  for (int i = 0; i < nomes.size(); ++i) {
    const Field& f = fieldByName(nomes[i]);
    // Any non-data field hands the whole search to the base class.
    if (f.kind() != FieldKind::Data) return DataSet::findRow(nomes, valores, opcoes);
    const QVariant v = f.toStorage(valores.value(i));
    const QString col = Aspas(f.fieldName());
    if (v.isNull()) {
      onde += QStringLiteral(" AND %1 IS NULL").arg(col);
      continue;
    }
    if (!tipoTexto(f.dataType()) || opcoes == 0) {
      onde += QStringLiteral(" AND %1 = ?").arg(col);
      params << v;
      continue;
    }
    const QString a = (opcoes & loCaseInsensitive) ? QStringLiteral("MAIUSC(%1)").arg(col) : col;
    const QString b = (opcoes & loCaseInsensitive) ? QStringLiteral("MAIUSC(?)") : QStringLiteral("?");
    // The partial form uses the placeholder twice, once inside length(), so the value is bound
    // twice.
    if (opcoes & loPartialKey) {
      onde += QStringLiteral(" AND substr(%1,1,length(%2)) = %2").arg(a, b);
      params << v;
    } else {
      onde += QStringLiteral(" AND %1 = %2").arg(a, b);
    }
    params << v;
  }
  anexa();
  Declaracao d(conexao_, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3").arg(tabelaSql_, onde, clausulaOrdem()));
  int n = 1;
  for (const QVariant& p : std::as_const(params)) d.bind(n++, p);
  while (d.step()) {
    const qint64 h = d.int64(0);
    // Under a non-equality range only rows present in the list count.
    if (!faixa_ || faixaPorIgualdade() || findHandle(h) >= 0) return h;
  }
  return -1;
}

// Editing ---------------------------------------------------------------------------------------

void Table::insert() {
  exigeEditavel();
  // Inserting while editing first writes the edit.
  post();  // a pending edit; the row list is brought up to date only when the cursor moves
  // Buffer and position are saved so cancel can bring them back.
  bufferAntes_ = buffer_;
  posicaoAntes_ = atual_;
  clearBuffer();
  state_ = DataSetState::Insert;
  // The master's values go into the leading index fields, so the new row belongs to the master.
  preencheMestre();
  calculate();
  if (afterInsert) afterInsert(*this);
}

void Table::append() { insert(); }

void Table::edit() {
  exigeEditavel();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  sincroniza();
  // With no rows, editing starts an insert instead.
  if (linhas_.isEmpty()) {
    insert();
    return;
  }
  editando_ = linhas_[atual_];
  loadCurrent();
  bufferAntes_ = buffer_;
  posicaoAntes_ = atual_;
  state_ = DataSetState::Edit;
}

void Table::preencheMestre() {
  if (!mestre_ || !mestre_->active()) return;
  for (int i = 0; i < camposMestre_.size() && i < ordem_.size(); ++i)
    buffer_[ordem_[i]] = campos_[ordem_[i]]->toStorage(mestre_->fieldByName(camposMestre_[i]).value());
}

void Table::validaObrigatorios() const {
  for (int i = 0; i < dados_; ++i) {
    const Field* f = campos_[i];
    // AutoIncremento is exempt because gravaLinha fills it in.
    if (f->required() && buffer_[i].isNull() && f->dataType() != TipoCampo::AutoIncremento)
      erro(CodigoErro::ValorObrigatorio, QStringLiteral("Field '%1' must have a value.").arg(f->fieldName()));
  }
}

void Table::gravaLinha() {
  anexa(Uso::Gravacao);
  // The edited row's key may change, so its cached key is dropped.
  if (state_ == DataSetState::Edit) chaves_.remove(editando_);
  db_->beginImplicit();
  if (state_ == DataSetState::Insert) {
    for (int i = 0; i < dados_; ++i) {
      if (campos_[i]->dataType() != TipoCampo::AutoIncremento || !buffer_[i].isNull()) continue;
      // The next value is the column's maximum plus one: 42 after 41, and 1 on an empty table.
      Declaracao proximo(conexao_, QStringLiteral("SELECT coalesce(max(%1),0)+1 FROM %2").arg(Aspas(campos_[i]->fieldName()), tabelaSql_));
      proximo.step();
      buffer_[i] = proximo.int64(0);
    }
    Declaracao& d = declaracao(insere_, [&] {
      QStringList marcas;
      for (int i = 0; i < dados_; ++i) marcas << QStringLiteral("?");
      return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(tabelaSql_, listaCampos(), marcas.join(','));
    });
    for (int i = 0; i < dados_; ++i) d.bind(i + 1, buffer_[i]);
    d.step();
    d.reset();
    corrente_ = sqlite3_last_insert_rowid(conexao_);
    chaves_.remove(corrente_);  // a rowid freed by a delete elsewhere may come back
  } else {
    Declaracao& d = declaracao(altera_, [&] {
      QStringList sets;
      for (int i = 0; i < dados_; ++i) sets << Aspas(campos_[i]->fieldName()) + QStringLiteral("=?");
      return QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(tabelaSql_, sets.join(','));
    });
    for (int i = 0; i < dados_; ++i) d.bind(i + 1, buffer_[i]);
    d.bind(dados_ + 1, editando_);
    d.step();
    d.reset();
    corrente_ = editando_;
  }
}

// An edit that changes neither the order nor anything a filter, range or master looks at leaves
// the row where it is; anything else places it again.
bool Table::mudouPosicao() const {
  // A master, a range or a filter always counts as a move, as does an insert. Otherwise only a
  // change in an index field does.
  if (state_ == DataSetState::Insert || mestre_ || faixa_ || (filtrado_ && !filtro_.trimmed().isEmpty())) return true;
  for (int i : ordem_)
    if (bufferAntes_.value(i) != buffer_.value(i)) return true;
  return false;
}

void Table::post() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (beforePost) beforePost(*this);
  validaObrigatorios();
  const bool recoloca = mudouPosicao();
  gravaLinha();
  if (recoloca) {
    // A row that may move leaves the list and waits in pendentes_. An unmoved one keeps its place.
    if (state_ == DataSetState::Edit) linhas_.removeOne(editando_);
    pendentes_ << corrente_;
  }
  state_ = DataSetState::Browse;
  eof_ = bof_ = false;
  if (afterPost) afterPost(*this);
}

void Table::cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  state_ = DataSetState::Browse;
  buffer_ = bufferAntes_;
  // The saved position is clamped, since the list may have shrunk meanwhile.
  atual_ = qMin(posicaoAntes_, int(linhas_.size()) - 1);
  loadCurrent();
  if (afterCancel) afterCancel(*this);
}

void Table::deleteRecord() {
  exigeEditavel();
  // An unsaved insert has no row to delete, so it is just cancelled.
  if (state_ == DataSetState::Insert) {
    cancel();
    return;
  }
  // An edit in progress is dropped without being written.
  state_ = DataSetState::Browse;
  sincroniza();
  if (linhas_.isEmpty()) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Cannot perform this operation on an empty dataset"));
  if (beforeDelete) beforeDelete(*this);
  anexa(Uso::Gravacao);
  db_->beginImplicit();
  Declaracao d(conexao_, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(tabelaSql_));
  d.bind(1, linhas_[atual_]);
  d.step();
  chaves_.remove(linhas_[atual_]);
  linhas_.remove(atual_);
  // The cursor stays at the same index, landing on the next row, or on the new last row when the
  // last was deleted.
  setPosition(qMin(atual_, int(linhas_.size()) - 1));
  eof_ = bof_ = linhas_.isEmpty();
  if (afterDelete) afterDelete(*this);
}

void Table::emptyTable() {
  exigeEditavel();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
  anexa(Uso::Gravacao);
  db_->beginImplicit();
  Declaracao d(conexao_, QStringLiteral("DELETE FROM %1").arg(tabelaSql_));
  d.step();
  pendentes_.clear();
  chaves_.clear();
  linhas_.clear();
  setPosition(0);
  eof_ = bof_ = true;
}

void Table::flush() {
  if (active()) db_->flush();
}

// Pack and master password ------------------------------------------------------------------------

void Table::pack() {
  exigeExclusivo("pack");
  checkBrowseMode();
  db_->flush();
  // SQLite runs no VACUUM inside a transaction, so a commit is flushed first and an open
  // transaction is refused.
  if (db_->inTransaction()) erro(CodigoErro::OperacaoInvalida, QStringLiteral("Cannot pack a table inside a transaction"));
  busca_.reset();
  chave_.reset();
  insere_.reset();
  altera_.reset();
  anexa(Uso::Gravacao);
  Database::Anexo& a = db_->attachForWriting(arquivo_);
  // The attachment is held in place during VACUUM and released on both paths.
  db_->pin(a);
  try {
    db_->freeSlot();
    Declaracao d(conexao_, QStringLiteral("VACUUM %1").arg(Aspas(schema_)));
    d.step();
  } catch (...) {
    db_->unpin(a);
    throw;
  }
  db_->unpin(a);
  // VACUUM may renumber rowids, so the row list is rebuilt.
  reload();
}

void Table::setMasterPassword(const QString& senha) {
  exigeExclusivo("a master password");
  checkBrowseMode();
  // A fresh 64-bit random salt, written in hex. It replaces the salt and hash in row S of
  // __ESTRUTURA.
  const QString sal = QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 16));
  const QString hash = Database::hashPassword(senha, sal);
  anexa(Uso::Gravacao);
  db_->beginImplicit();
  const QString meta = Aspas(schema_) + QStringLiteral(".__ESTRUTURA");
  Declaracao(conexao_, QStringLiteral("DELETE FROM %1 WHERE TIPO='S'").arg(meta)).step();
  Declaracao d(conexao_, QStringLiteral("INSERT INTO %1 VALUES('S',?,?,0)").arg(meta));
  d.bind(1, sal);
  d.bind(2, hash);
  d.step();
  db_->flush();
  Database::Anexo& a = db_->attachForWriting(arquivo_);
  // The attachment's cached salt and hash are updated, so later opens check against the new
  // password. Adding it to the known passwords lets this session keep opening the table.
  a.sal = sal;
  a.hash = hash;
  db_->addPassword(senha);
}

void Table::checkIntegrity() {
  exigeAtivo();
  anexa();
  Declaracao d(conexao_, QStringLiteral("PRAGMA %1.quick_check").arg(Aspas(schema_)));
  QStringList problemas;
  // quick_check returns a single row "ok" when sound; each other row describes a problem.
  while (d.step())
    if (d.text(0) != QLatin1String("ok")) problemas << d.text(0);
  if (!problemas.isEmpty())
    erro(CodigoErro::ArquivoCorrompido, QStringLiteral("Corrupt table/index header.\nTable: %1\n%2").arg(arquivo_, problemas.join('\n')));
}
