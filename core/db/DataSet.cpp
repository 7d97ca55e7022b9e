/*
 * Shared cursor machinery for tables and queries. Subclasses supply an ordered list of row handles
 * through loadRows and fill rows through fetchRow; atual_ indexes that list. One record buffer
 * holds the data fields first and the calculated and lookup fields after them. Every move goes
 * through setPosition, which clamps the index, refetches the row, recalculates and then notifies
 * scroll handlers and active details; each navigation method sets Bof and Eof itself afterwards.
 * Counts, bookmarks and rowValues call sincroniza first, and cursor moves call checkBrowseMode.
 */
#include "core/db/DataSet.h"

#include "core/db/Colacao.h"
#include "core/db/ErroBanco.h"

DataSet::DataSet(Database& db) : db_(&db) {}

// Details keep a pointer to this master, so detachMaster lets each one drop it before the fields
// are freed.
DataSet::~DataSet() {
  for (DataSet* d : std::as_const(detalhes_)) d->detachMaster(this);
  qDeleteAll(campos_);
}

// Fields --------------------------------------------------------------------------------------

void DataSet::createFields(const QList<DefinicaoCampo>& defs) {
  // Calculated and lookup fields survive a reopen; data fields come first.
  QList<Field*> extras;
  // Extras keep their objects but are renumbered after the new data fields. For example, with one
  // calculated field and five new definitions, dados_ becomes 5 and the calculated field gets
  // index 5.
  for (Field* f : std::as_const(campos_)) {
    if (f->kind() == FieldKind::Data) delete f;
    else extras << f;
  }
  campos_.clear();
  for (const DefinicaoCampo& d : defs) campos_ << new Field(this, int(campos_.size()), d);
  dados_ = int(campos_.size());
  for (Field* f : extras) {
    f->indice_ = int(campos_.size());
    campos_ << f;
  }
  // The buffer is rebuilt empty at the size of campos_, so each field's index addresses its own
  // slot.
  buffer_ = QVector<QVariant>(campos_.size());
}

// The search is linear and ignores case; if names repeat, the earlier field wins, and data fields
// come before extras.
Field* DataSet::findField(const QString& nome) const {
  for (Field* f : campos_)
    if (f->fieldName().compare(nome, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

Field& DataSet::fieldByName(const QString& nome) const {
  if (Field* f = findField(nome)) return *f;
  throw ErroBanco(CodigoErro::CampoInexistente, QStringLiteral("Field '%1' not found.").arg(nome));
}

Field& DataSet::addCalculatedField(const QString& nome, TipoCampo tipo, int tamanho) {
  // The field is appended after all existing fields, so its index stays past dados_; the buffer
  // grows by one null slot.
  campos_ << new Field(this, int(campos_.size()), DefinicaoCampo{nome, tipo, tamanho, false}, FieldKind::Calculated);
  buffer_.resize(campos_.size());
  return *campos_.last();
}

Field& DataSet::addLookupField(const QString& nome, TipoCampo tipo, int tamanho, const QString& keyFields,
                               DataSet& lookupDataSet, const QString& lookupKeyFields, const QString& lookupResultField) {
  Field* f = new Field(this, int(campos_.size()), DefinicaoCampo{nome, tipo, tamanho, false}, FieldKind::Lookup);
  f->keyFields = keyFields;
  f->lookupDataSet = &lookupDataSet;
  f->lookupKeyFields = lookupKeyFields;
  f->lookupResultField = lookupResultField;
  campos_ << f;
  buffer_.resize(campos_.size());
  return *f;
}

// QVector::value yields a null QVariant for an index out of range, whereas setRawValue indexes
// directly.
QVariant DataSet::rawValue(int i) const { return buffer_.value(i); }

void DataSet::setRawValue(int i, const QVariant& v) { buffer_[i] = v; }

// Calculated and lookup fields pass in any state. Data fields pass in Edit, Insert or CalcFields,
// and only Inactive or Browse throws for them.
void DataSet::checkWritable(const Field& f) const {
  const bool calculado = f.kind() != FieldKind::Data;
  if (state_ == DataSetState::CalcFields && calculado) return;
  if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && !calculado) return;
  if (state_ == DataSetState::CalcFields || calculado) return;  // calculated fields may be set at any time
  throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("Dataset not in edit or insert mode"));
}

void DataSet::clearBuffer() { buffer_.fill(QVariant()); }

// Cursor --------------------------------------------------------------------------------------

void DataSet::setPosition(int i, bool scroll) {
  // The index is clamped: with 5 rows, 7 becomes 4 and -1 becomes 0. An empty list gives -1, which
  // leaves the buffer cleared.
  atual_ = linhas_.isEmpty() ? -1 : qBound(0, i, int(linhas_.size()) - 1);
  loadCurrent();
  if (scroll) notifyScroll();
}

void DataSet::loadCurrent() {
  clearBuffer();
  if (atual_ >= 0) fetchRow(linhas_[atual_], buffer_);
  calculate();
}

void DataSet::calculate() {
  // calculando_ stops re-entry from a handler or lookup that triggers calculate again. A data set
  // without extra fields skips the whole step.
  if (calculando_ || campos_.size() == dados_) return;
  calculando_ = true;
  const DataSetState antes = state_;
  // The state is switched to CalcFields so handlers may write fields; it is restored both on
  // success and on an exception.
  state_ = DataSetState::CalcFields;
  try {
    for (int i = dados_; i < campos_.size(); ++i) buffer_[i] = QVariant();
    // Without a current row, lookups and the handler still run while editing or inserting, because
    // the buffer then holds the values being entered.
    if (atual_ >= 0 || antes == DataSetState::Insert || antes == DataSetState::Edit) {
      for (int i = dados_; i < campos_.size(); ++i) {
        Field* f = campos_[i];
        if (f->kind() != FieldKind::Lookup || !f->lookupDataSet || !f->lookupDataSet->active()) continue;
        QVariantList chave;
        // Key names split on ';' and are trimmed, so "A; B" reads the current values of A and B in
        // that order.
        for (const QString& k : f->keyFields.split(';', Qt::SkipEmptyParts)) chave << fieldByName(k.trimmed()).value();
        buffer_[i] = f->toStorage(f->lookupDataSet->lookup(f->lookupKeyFields, chave, f->lookupResultField));
      }
      if (onCalcFields) onCalcFields(*this);
    }
  } catch (...) {
    state_ = antes;
    calculando_ = false;
    throw;
  }
  state_ = antes;
  calculando_ = false;
}

void DataSet::notifyScroll() {
  if (afterScroll) afterScroll(*this);
  for (DataSet* d : std::as_const(detalhes_))
    if (d->active()) d->masterChanged();
}

void DataSet::posicionaNoInicio() {
  setPosition(0);
  bof_ = true;
  eof_ = linhas_.isEmpty();
}

void DataSet::esvaziaCursor() {
  linhas_.clear();
  atual_ = -1;
  eof_ = bof_ = true;
  clearBuffer();
}

void DataSet::first() {
  checkBrowseMode();
  if (beforeScroll) beforeScroll(*this);
  posicionaNoInicio();
}

void DataSet::last() {
  checkBrowseMode();
  if (beforeScroll) beforeScroll(*this);
  setPosition(int(linhas_.size()) - 1);
  eof_ = true;
  bof_ = linhas_.isEmpty();
}

void DataSet::next() {
  checkBrowseMode();
  // At the last row, next only sets Eof and fires no scroll, so a loop run until Eof ends without
  // an extra event.
  if (atual_ + 1 < linhas_.size()) {
    if (beforeScroll) beforeScroll(*this);
    setPosition(atual_ + 1);
    eof_ = bof_ = false;
  } else {
    eof_ = true;
  }
}

void DataSet::prior() {
  checkBrowseMode();
  if (atual_ > 0) {
    if (beforeScroll) beforeScroll(*this);
    setPosition(atual_ - 1);
    eof_ = bof_ = false;
  } else {
    bof_ = true;
  }
}

// Stepping one row at a time fires the scroll events of every step. For example, from the third of
// four rows, moveBy(5) moves once, and the next call sets Eof, which ends the loop.
void DataSet::moveBy(int n) {
  for (; n > 0 && !eof_; --n) next();
  for (; n < 0 && !bof_; ++n) prior();
}

// Record numbers start at 1; out-of-range numbers are clamped by setPosition.
void DataSet::setRecNo(int n) {
  checkBrowseMode();
  setPosition(n - 1);
  eof_ = bof_ = linhas_.isEmpty();
}

int DataSet::findHandle(qint64 h) const { return int(linhas_.indexOf(h)); }

bool DataSet::isEmpty() {
  sincroniza();
  return linhas_.isEmpty();
}

int DataSet::recordCount() {
  sincroniza();
  return int(linhas_.size());
}

int DataSet::recNo() {
  sincroniza();
  return atual_ + 1;
}

DataSet::Bookmark DataSet::bookmark() {
  sincroniza();
  return atual_ >= 0 && atual_ < linhas_.size() ? linhas_[atual_] : -1;
}

bool DataSet::bookmarkValid(Bookmark b) {
  sincroniza();
  return findHandle(b) >= 0;
}

void DataSet::gotoBookmark(Bookmark b) {
  checkBrowseMode();
  const int i = findHandle(b);
  if (i < 0) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("Record not found"));
  setPosition(i);
  eof_ = bof_ = false;
}

void DataSet::reload() {
  // The current row's handle is remembered. If the row survives the reload, the cursor returns to
  // it; otherwise it keeps the old index, clamped. For example, if index 4 is deleted leaving 4
  // rows, the cursor goes to index 3.
  const Bookmark antes = atual_ >= 0 && atual_ < linhas_.size() ? linhas_[atual_] : -1;
  const int posicao = atual_;
  linhas_ = loadRows();
  int i = antes >= 0 ? findHandle(antes) : -1;
  if (i < 0) i = qMin(posicao < 0 ? 0 : posicao, int(linhas_.size()) - 1);
  setPosition(i);
  eof_ = bof_ = linhas_.isEmpty();
}

// Searching -----------------------------------------------------------------------------------

bool DataSet::rowMatches(const QVector<QVariant>& linha, const QList<Field*>& campos, const QVariantList& valores,
                         LocateOptions opcoes) const {
  for (int i = 0; i < campos.size(); ++i) {
    const Field* f = campos[i];
    // A missing value reads as null, so giving fewer values than fields requires the remaining
    // fields to be null.
    const QVariant esperado = f->toStorage(valores.value(i));
    const QVariant atual = linha.value(f->index());
    // Null matches only null.
    if (esperado.isNull() || atual.isNull()) {
      if (esperado.isNull() != atual.isNull()) return false;
      continue;
    }
    if (tipoTexto(f->dataType())) {
      QString a = atual.toString(), e = esperado.toString();
      const Qt::CaseSensitivity cs = (opcoes & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
      if ((opcoes & loPartialKey) ? !a.startsWith(e, cs) : a.compare(e, cs) != 0) return false;
    } else if (atual.toDouble() != esperado.toDouble()) {
      return false;
    }
  }
  return true;
}

qint64 DataSet::findRow(const QStringList& nomes, const QVariantList& valores, LocateOptions opcoes) {
  QList<Field*> campos;
  for (const QString& n : nomes) campos << &fieldByName(n);
  // One scratch buffer is reused and cleared per row, so fields that fetchRow leaves unset read as
  // null; the first match in view order wins.
  QVector<QVariant> linha(campos_.size());
  for (qint64 h : std::as_const(linhas_)) {
    linha.fill(QVariant());
    fetchRow(h, linha);
    if (rowMatches(linha, campos, valores, opcoes)) return h;
  }
  return -1;
}

bool DataSet::locate(const QString& campos, const QVariantList& valores, LocateOptions opcoes) {
  checkBrowseMode();
  const qint64 h = findRow(campos.split(';', Qt::SkipEmptyParts), valores, opcoes);
  // When nothing matches, the cursor stays where it was.
  if (h < 0) return false;
  setPosition(findHandle(h));
  eof_ = bof_ = false;
  return true;
}

QVariant DataSet::lookup(const QString& campos, const QVariantList& valores, const QString& resultado) {
  // Matching is exact and case-sensitive, and neither the cursor nor the browse check is touched;
  // no match returns a null QVariant.
  const qint64 h = findRow(campos.split(';', Qt::SkipEmptyParts), valores, 0);
  if (h < 0) return {};
  QVector<QVariant> linha(campos_.size());
  fetchRow(h, linha);
  const Field& f = fieldByName(resultado);
  return f.fromStorage(linha.value(f.index()));
}

QVector<QVariant> DataSet::rowValues(int i) {
  sincroniza();
  if (i < 0 || i >= linhas_.size()) return {};
  QVector<QVariant> linha(campos_.size());
  fetchRow(linhas_[i], linha);
  // Only the data fields are returned, converted from storage; extras are never calculated here.
  linha.resize(dados_);
  for (int c = 0; c < dados_; ++c) linha[c] = campos_[c]->fromStorage(linha[c]);
  return linha;
}

// Filters and details ---------------------------------------------------------------------------

void DataSet::setFilter(const QString& filtro) {
  if (filtro == filtro_) return;
  filtro_ = filtro;
  // A new filter reloads only while filtering is on, whereas toggling filtering reloads any active
  // data set.
  if (active() && filtrado_) reload();
}

void DataSet::setFiltered(bool f) {
  if (f == filtrado_) return;
  filtrado_ = f;
  if (active()) reload();
}

void DataSet::addDetail(DataSet* d) {
  // Duplicates are refused, so each scroll notifies a detail once.
  if (!detalhes_.contains(d)) detalhes_ << d;
}

void DataSet::removeDetail(DataSet* d) { detalhes_.removeAll(d); }
