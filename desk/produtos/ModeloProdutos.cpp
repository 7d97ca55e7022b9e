/*
 * Shows a Table's rows as a fixed set of grid columns: most are read from table fields, while
 * quantity and total, and in non-promotion views discount and promotion too, are calculated. exibe
 * resolves each column to a field index once and builds lookup maps from the Fontes callbacks.
 * data and texto then read rows through a bounded cache and format them by column. The current row
 * is the table's cursor. atualizaCalculados rebuilds only the maps, while a changed table or row
 * set needs exibe again.
 */
#include "desk/produtos/ModeloProdutos.h"

#include <QFont>
#include <string_view>

#include "core/Formatos.h"
#include "core/db/Table.h"

namespace {
// Rows kept read; a screen needs a few dozen, scrolling through the catalogue reads anew.
constexpr int kLinhasGuardadas = 4096;

enum class Formato { Texto, Inteiro, Moeda, Percentual, Numero2 };

struct ColunaGrade {
  const char* campo;
  const char* rotulo;
  Formato formato = Formato::Texto;
  bool centralizada = false;
};

// A column's position here is its identifier; the static_asserts below tie the styled identifiers
// to their fields, so reordering must keep them matching.
constexpr ColunaGrade Colunas[] = {
    {"DESCRICAO_DO_PRODUTO", "Descrição"},
    {"QUANTIDADE_SOLICITADA", "Qtd solic", Formato::Inteiro, true},
    {"CODIGO_DO_PRODUTO", "Produto"},
    {"NIVEL_DE_ESTOQUE", "Estoque"},
    {"PRECO_FABRICA", "Pr. fábrica", Formato::Moeda},
    {"TOTAL_ITEM", "Total item", Formato::Moeda, true},
    {"PRECO_CONSUMIDOR", "Pr. consum", Formato::Moeda},
    {"DESCONTO", "Desc Prom", Formato::Percentual, true},
    {"CODIGO_PROMOCAO", "Promoção", Formato::Texto, true},
    {"CONTROLE_DE_PRECOS", "Ctrl preços"},
    {"CODIGO_DE_BARRAS", "Código barras"},
    {"NOME_DO_GRUPO_DO_PRODUTO", "Grupo"},
    {"TARJA_DO_PRODUTO", "Tarja"},
    {"QUANTIDADE_NA_EMBALAGEM", "Qtd embal"},
    {"UNIDADE_DE_MEDIDA", "Unidade"},
    {"QUANTIDADE_UNITARIA", "Qtd unit"},
    {"PSICOTROPICO", "Psicotrópico"},
    {"CLASSIFICACAO_FISCAL", "Class fiscal"},
    {"TIPO_DE_ICMS", "ICMS"},
    {"PERCENTUAL_DE_ICMS", "% ICMS", Formato::Numero2},
    {"LISTA_PISCOFINS", "Pis/Cofins"},
    {"TIPO_DE_ITEM", "Tipo de item"},
    {"NOME_DO_LABORATORIO", "Laboratório"},
    {"CATEGORIA", "Categoria"},
};
constexpr int kColunas = int(std::size(Colunas));

static_assert(std::string_view(Colunas[ColunaQuantidade].campo) == "QUANTIDADE_SOLICITADA");
static_assert(std::string_view(Colunas[ColunaTotal].campo) == "TOTAL_ITEM");
static_assert(std::string_view(Colunas[ColunaDesconto].campo) == "DESCONTO");
static_assert(std::string_view(Colunas[ColunaPromocao].campo) == "CODIGO_PROMOCAO");

// A blank or unconvertible text reads as 0.
double numero(const QString& texto) {
  double v = 0;
  return ConverteNumero(texto.trimmed(), v) ? v : 0;
}

// A blank discount shows blank, not as 0 %.
QVariant desconto(const QString& texto) { return texto.trimmed().isEmpty() ? QVariant() : QVariant(numero(texto)); }

QString formata(const QVariant& v, Formato formato) {
  if (v.isNull()) return {};
  switch (formato) {
    // llround rounds half away from zero: 2.5 shows as "3".
    case Formato::Inteiro: return QString::number(qint64(std::llround(v.toDouble())));
    case Formato::Moeda: return FormataFloat(QStringLiteral("R$ ##,##0.00"), v.toDouble());
    case Formato::Percentual: return FormataFloat(QStringLiteral("##0.00%"), v.toDouble());
    case Formato::Numero2: return FormataFloat(QStringLiteral("##0.00"), v.toDouble());
    case Formato::Texto: break;
  }
  if (v.typeId() == QMetaType::Double) return FormataNumero(v.toDouble());
  return v.toString();
}

// "name=value" lines of a sorted list, by product code.
template <typename Acao>
void porProduto(const QStringList& linhas, Acao acao) {
  // Lines without a numeric code before "=" are skipped. Example: "15=P2|5" gives code 15 and
  // parts ["P2","5"].
  for (const QString& l : linhas) {
    bool ok = false;
    const qint64 codigo = l.section('=', 0, 0).trimmed().toLongLong(&ok);
    if (ok) acao(codigo, l.section('=', 1).split('|'));
  }
}
}  // namespace

ModeloProdutos::ModeloProdutos(QObject* pai) : QAbstractTableModel(pai) {}

const QStringList& ModeloProdutos::Campos() {
  static const QStringList campos = [] {
    QStringList l;
    for (const ColunaGrade& c : Colunas) l << QLatin1String(c.campo);
    return l;
  }();
  return campos;
}

int ModeloProdutos::Coluna(const QString& campo) { return int(Campos().indexOf(campo)); }

// Example: "15=3|P2|5%" maps 15 to quantity 3, promotion "P2", discount "5%"; a repeated code
// keeps its last line.
MapaItensPedido ModeloProdutos::MapaDeItens(const QStringList& itensDoPedido) {
  MapaItensPedido mapa;
  porProduto(itensDoPedido, [&](qint64 codigo, const QStringList& partes) {
    mapa.insert(codigo, ItemSolicitado{numero(partes.value(0)), partes.value(1), partes.value(2)});
  });
  return mapa;
}

void ModeloProdutos::defineFontes(Fontes fontes) { fontes_ = std::move(fontes); }

void ModeloProdutos::exibe(Table* tabela, bool promocaoArmazenada) {
  beginResetModel();
  tabela_ = tabela;
  promocaoArmazenada_ = promocaoArmazenada;
  cache_.clear();
  // Every column starts calculated; only fields the table has as data fields get an index.
  campoDaColuna_.fill(-1, kColunas);
  campoCodigo_ = campoPreco_ = campoPromocao_ = -1;
  linhas_ = 0;
  if (tabela_ && tabela_->active()) {
    auto indice = [&](const QString& nome) {
      const Field* f = tabela_->findField(nome);
      return f && f->kind() == FieldKind::Data ? f->index() : -1;
    };
    for (int c = 0; c < kColunas; ++c) campoDaColuna_[c] = indice(Campos()[c]);
    // Quantity and total are calculated even when the table has such fields.
    campoDaColuna_[ColunaQuantidade] = campoDaColuna_[ColunaTotal] = -1;
    campoCodigo_ = indice(QStringLiteral("CODIGO_DO_PRODUTO"));
    campoPreco_ = indice(QStringLiteral("PRECO_FABRICA"));
    campoPromocao_ = promocaoArmazenada_ ? campoDaColuna_[ColunaPromocao] : -1;
    // Outside the promotion view, discount and promotion are always calculated; campoPromocao_
    // left at -1 tells calcula not to read them from the row.
    if (!promocaoArmazenada_) campoDaColuna_[ColunaDesconto] = campoDaColuna_[ColunaPromocao] = -1;
    // The row count is taken once here; later row changes need recarrega.
    linhas_ = tabela_->recordCount();
  }
  constroiMapas();
  endResetModel();
}

void ModeloProdutos::constroiMapas() {
  // A missing callback leaves its map empty; a missing index gives 0, which shows every ordered
  // quantity.
  itens_ = fontes_.itensDoPedido ? fontes_.itensDoPedido() : MapaItensPedido();
  automaticas_.clear();
  emPromocao_.clear();
  if (fontes_.promocoesAutomaticas)
    porProduto(fontes_.promocoesAutomaticas(), [&](qint64 codigo, const QStringList& partes) {
      automaticas_.insert(codigo, {partes.value(0), desconto(partes.value(1))});
    });
  if (fontes_.itensEmPromocao)
    porProduto(fontes_.itensEmPromocao(), [&](qint64 codigo, const QStringList&) { emPromocao_.insert(codigo); });
  indicePromocao_ = fontes_.indicePromocao ? fontes_.indicePromocao() : 0;
}

void ModeloProdutos::atualizaCalculados() {
  constroiMapas();
  // Redraws every cell, since any row's calculated values may change; the row cache is not
  // cleared.
  if (linhas_ > 0) emit dataChanged(index(0, 0), index(linhas_ - 1, kColunas - 1));
}

// Arguments are column identifiers, not display positions; earlier styles are dropped first.
void ModeloProdutos::FormataColunasProdutos(int Quantidade, int Total, int Desconto, int Promocao) {
  estilos_.clear();
  estilos_[Quantidade] = {QColor(Qt::blue), true};
  estilos_[Total] = {QColor(Qt::darkGreen), false};  // the platform's clGreen is 0,128,0
  // This entry has an invalid colour, so ForegroundRole answers nothing and only the font changes.
  estilos_[Desconto].negrito = true;
  estilos_[Promocao].negrito = true;
  emit headerDataChanged(Qt::Horizontal, 0, kColunas - 1);
  if (linhas_ > 0) emit dataChanged(index(0, 0), index(linhas_ - 1, kColunas - 1));
}

const QVector<QVariant>& ModeloProdutos::linha(int i) const {
  if (auto it = cache_.constFind(i); it != cache_.constEnd()) return *it;
  // A full cache is dropped whole rather than row by row; later reads refill it.
  if (cache_.size() >= kLinhasGuardadas) cache_.clear();
  // A later insert or clear may invalidate the returned reference, so callers use it before
  // calling linha again.
  return *cache_.insert(i, tabela_->rowValues(i));
}

// An ordered product shows its quantity in the catalogue (first promotion entry) and in the view
// of its own promotion; an automatic promotion, else "*" for a product in promotions in force,
// fills a calculated promotion column that is still empty.
ModeloProdutos::Calculados ModeloProdutos::calcula(const QVector<QVariant>& dados) const {
  Calculados c;
  if (campoPromocao_ >= 0) {
    c.promocao = dados.value(campoPromocao_);
    c.desconto = dados.value(campoDaColuna_[ColunaDesconto]);
  }
  // The code is rounded from a double, so 123.0 matches order item 123.
  const qint64 codigo = qint64(std::llround(dados.value(campoCodigo_).toDouble()));
  if (auto it = itens_.constFind(codigo); it != itens_.constEnd()) {
    // Index 0 shows every ordered quantity, a positive index only on the row whose promotion
    // equals the item's, and -1 none.
    const bool mostra = indicePromocao_ == 0 || (indicePromocao_ > 0 && c.promocao.toString() == it->promocao);
    if (mostra) {
      c.quantidade = it->quantidade;
      // Example: quantity 3 at factory price 10.50 gives total 31.5.
      c.total = it->quantidade * dados.value(campoPreco_).toDouble();
      if (!it->promocao.isEmpty() && !promocaoArmazenada_) {
        c.promocao = it->promocao;
        c.desconto = desconto(it->desconto);
      }
    }
  }
  // Stored views, and rows already marked by their order item, end here.
  if (promocaoArmazenada_ || !c.promocao.toString().isEmpty()) return c;
  if (auto it = automaticas_.constFind(codigo); it != automaticas_.constEnd()) {
    c.promocao = it->first;
    c.desconto = it->second;
  } else if (emPromocao_.contains(codigo)) {
    // The picker's Selecionada reads "*" as no promotion.
    c.promocao = QStringLiteral("*");
  }
  return c;
}

QVariant ModeloProdutos::valorNaColuna(int linha_, int coluna) const {
  // Out-of-range cells are null, so texto writes them blank.
  if (linha_ < 0 || linha_ >= linhas_ || coluna < 0 || coluna >= kColunas) return {};
  const QVector<QVariant>& dados = linha(linha_);
  if (campoDaColuna_[coluna] >= 0) return dados.value(campoDaColuna_[coluna]);
  if (coluna != ColunaQuantidade && coluna != ColunaTotal && coluna != ColunaDesconto && coluna != ColunaPromocao) return {};
  const Calculados c = calcula(dados);
  if (coluna == ColunaQuantidade) return c.quantidade;
  if (coluna == ColunaTotal) return c.total;
  if (coluna == ColunaDesconto) return c.desconto;
  return c.promocao;
}

// Grid fields go through the columns so calculated values are seen; other fields come from the
// row, null when missing or not data fields.
QVariant ModeloProdutos::valor(int linha_, const QString& campo) const {
  const int coluna = Coluna(campo);
  if (coluna >= 0) return valorNaColuna(linha_, coluna);
  const Field* f = tabela_ && linha_ >= 0 && linha_ < linhas_ ? tabela_->findField(campo) : nullptr;
  return f && f->kind() == FieldKind::Data ? linha(linha_).value(f->index()) : QVariant();
}

QString ModeloProdutos::texto(int linha_, int coluna) const {
  if (coluna < 0 || coluna >= kColunas) return {};
  return formata(valorNaColuna(linha_, coluna), Colunas[coluna].formato);
}

int ModeloProdutos::linhaAtual() const {
  // recNo counts from 1 and rows from 0.
  return tabela_ && tabela_->active() && linhas_ > 0 ? tabela_->recNo() - 1 : -1;
}

void ModeloProdutos::defineLinhaAtual(int linha_) {
  if (linha_ >= 0 && linha_ < linhas_ && linha_ != linhaAtual()) tabela_->setRecNo(linha_ + 1);
}

qint64 ModeloProdutos::CodigoProdutoAtual() const {
  return qint64(std::llround(CampoAtual(QStringLiteral("CODIGO_DO_PRODUTO")).toDouble()));
}

QVariant ModeloProdutos::CampoAtual(const QString& campo) const { return valor(linhaAtual(), campo); }

int ModeloProdutos::localizaDescricao(const QString& prefixo) {
  if (linhas_ == 0) return -1;
  // The row is wherever findNearest leaves the table's cursor.
  tabela_->findNearest({prefixo});
  return linhaAtual();
}

bool ModeloProdutos::localizaProduto(const QString& campo, const QVariant& valor) {
  return linhas_ > 0 && tabela_->locate(campo, {valor});
}

QString ModeloProdutos::DescricaoProduto() const { return CampoAtual(QStringLiteral("DESCRICAO_DO_PRODUTO")).toString(); }

QString ModeloProdutos::CodigoDeBarras() const { return CampoAtual(QStringLiteral("CODIGO_DE_BARRAS")).toString(); }

double ModeloProdutos::PrecoFabrica() const { return CampoAtual(QStringLiteral("PRECO_FABRICA")).toDouble(); }

int ModeloProdutos::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhas_; }

int ModeloProdutos::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : kColunas; }

QVariant ModeloProdutos::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid()) return {};
  const int coluna = indice.column();
  switch (papel) {
    case Qt::DisplayRole: return texto(indice.row(), coluna);
    case Qt::EditRole: return valorNaColuna(indice.row(), coluna);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (Colunas[coluna].centralizada ? Qt::AlignHCenter : Qt::AlignLeft));
    case Qt::ForegroundRole:
      // Only a valid colour is given; other columns use the view's default.
      if (auto it = estilos_.constFind(coluna); it != estilos_.constEnd() && it->cor.isValid()) return it->cor;
      return {};
    case Qt::FontRole:
      if (auto it = estilos_.constFind(coluna); it != estilos_.constEnd() && it->negrito) {
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    default: return {};
  }
}

QVariant ModeloProdutos::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < kColunas)
    return QString::fromUtf8(Colunas[secao].rotulo);
  return QAbstractTableModel::headerData(secao, orientacao, papel);
}
