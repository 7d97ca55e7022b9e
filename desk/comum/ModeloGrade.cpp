/*
 * Shows a data set as a read-only table model that grows in batches of Lote rows and formats each
 * cell as text. Reading a row moves the data set's cursor with setRecNo, formats every column
 * through Formata and caches the texts by row number, together with whether the Marcada test
 * holds. The cache is dropped whole once it reaches four batches. Repinta drops the cache and
 * repaints the shown rows, Recarrega resets the counts from recordCount, and LigaGrade attaches
 * the model to a grid with row selection and column widths.
 */
#include "desk/comum/ModeloGrade.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "core/Formatos.h"
#include "core/db/DataSet.h"
#include "core/gui/Medidas.h"

namespace {
// The bound on cached rows; reaching it clears everything, not just the oldest rows.
constexpr int MaximoEmCache = 4 * ModeloGrade::Lote;

bool numerico(TipoCampo tipo) {
  switch (tipo) {
    case TipoCampo::Curto:
    case TipoCampo::Inteiro:
    case TipoCampo::Numero:
    case TipoCampo::Moeda:
    case TipoCampo::Bcd:
    case TipoCampo::AutoIncremento: return true;
    default: return false;
  }
}

// A backslash makes the next mask character literal; every other mask character takes the next
// text character. "12345678" with mask "\(00\)000" gives "(12)345", and the leftover "678" is
// appended.
QString aplicaMascara(const QString& texto, const QString& mascara) {
  QString saida;
  int proximo = 0;
  for (int i = 0; i < mascara.size(); ++i) {
    if (mascara[i] == '\\' && i + 1 < mascara.size()) saida += mascara[++i];
    else if (proximo < texto.size()) saida += texto[proximo++];
  }
  return saida + texto.mid(proximo);
}
}  // namespace

ModeloGrade::ModeloGrade(DataSet& dados, QList<ColunaDaGrade> colunas, QObject* pai)
    : QAbstractTableModel(pai), dados_(dados), colunas_(std::move(colunas)) {}

QString ModeloGrade::Formata(const Field& campo, const QString& formato) {
  // Null values and columns with no format show the field's own string.
  if (campo.isNull() || formato.isEmpty()) return campo.asString();
  // Non-numeric fields use the format as a mask, numeric ones pass it to FormataFloat.
  if (!numerico(campo.dataType())) return aplicaMascara(campo.asString(), formato);
  return FormataFloat(formato, campo.asFloat());
}

int ModeloGrade::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : mostradas_; }

int ModeloGrade::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(colunas_.size()); }

const QStringList& ModeloGrade::linha(int i) const {
  auto it = cache_.constFind(i);
  // The method is const, so cache_, marcadas_ and lidas_ must be mutable.
  if (it != cache_.constEnd()) return *it;
  if (cache_.size() >= MaximoEmCache) {
    cache_.clear();
    marcadas_.clear();
  }
  // setRecNo counts from 1, so model row i is record i + 1, and the data set's cursor is left on
  // that record.
  dados_.setRecNo(i + 1);
  ++lidas_;
  // Without a Marcada test every row is unmarked.
  marcadas_.insert(i, Marcada && Marcada(dados_));
  QStringList textos;
  for (const ColunaDaGrade& c : colunas_) textos << Formata(dados_.fieldByName(c.campo), c.formato);
  return *cache_.insert(i, textos);
}

QVariant ModeloGrade::data(const QModelIndex& indice, int papel) const {
  // Rows past mostradas_ are not fetched yet and give nothing.
  if (!indice.isValid() || indice.row() >= mostradas_) return {};
  if (papel == Qt::DisplayRole) return linha(indice.row()).value(indice.column());
  if (papel == PapelMarcada) {
    // Reading the row fills marcadas_ for it.
    linha(indice.row());
    return marcadas_.value(indice.row());
  }
  if (papel == Qt::TextAlignmentRole) {
    // A field that findField does not find aligns left.
    const Field* f = dados_.findField(colunas_[indice.column()].campo);
    const bool direita = f && numerico(f->dataType());
    return int((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  return {};
}

QVariant ModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= colunas_.size()) return {};
  return colunas_[secao].rotulo;
}

// More rows exist while the shown count is below the record count taken at the last Recarrega.
bool ModeloGrade::canFetchMore(const QModelIndex& pai) const { return !pai.isValid() && mostradas_ < total_; }

void ModeloGrade::fetchMore(const QModelIndex& pai) {
  if (!canFetchMore(pai)) return;
  // With total_ 250 and a Lote of 100: 100 rows at the reset, then 100 more, then the last 50.
  const int mais = qMin(Lote, total_ - mostradas_);
  beginInsertRows({}, mostradas_, mostradas_ + mais - 1);
  mostradas_ += mais;
  endInsertRows();
}

void ModeloGrade::Repinta() {
  cache_.clear();
  marcadas_.clear();
  // The row count stays the same; the texts are read again as the view asks for them.
  if (mostradas_ > 0) emit dataChanged(index(0, 0), index(mostradas_ - 1, columnCount() - 1));
}

void ModeloGrade::Recarrega() {
  beginResetModel();
  cache_.clear();
  marcadas_.clear();
  // lidas_ counts record reads since the last reload.
  lidas_ = 0;
  // An inactive data set shows as empty.
  total_ = dados_.active() ? dados_.recordCount() : 0;
  mostradas_ = qMin(total_, Lote);
  endResetModel();
}

// The width that shows every column without sideways scrolling: the row header if shown, all
// column widths, both sides of the frame and one vertical scroll bar.
int ModeloGrade::LarguraDasColunas(const QTableView& grade) {
  int largura = !grade.verticalHeader()->isHidden() ? grade.verticalHeader()->sizeHint().width() : 0;
  for (int i = 0; i < grade.horizontalHeader()->count(); ++i) largura += grade.columnWidth(i);
  return largura + 2 * grade.frameWidth() + grade.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grade);
}

void ModeloGrade::LigaGrade(QTableView& grade) {
  grade.setModel(this);
  grade.setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade.setSelectionBehavior(QAbstractItemView::SelectRows);
  grade.setSelectionMode(QAbstractItemView::SingleSelection);
  // As the first platform's grids did, a column is never narrower than its title.
  QHeaderView& titulos = *grade.horizontalHeader();
  for (int i = 0; i < colunas_.size(); ++i) {
    // A width in characters goes through LarguraEmCaracteres; zero or less takes the header's
    // default size.
    const int largura = colunas_[i].largura > 0 ? LarguraEmCaracteres(grade.fontMetrics(), colunas_[i].largura)
                                                : titulos.defaultSectionSize();
    grade.setColumnWidth(i, qMax(largura, titulos.sectionSizeHint(i)));
  }
}
