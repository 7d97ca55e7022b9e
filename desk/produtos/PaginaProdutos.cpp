/*
 * Builds the products page and routes its events. The constructor lays out the option panel and
 * the grid. It then gives ModeloProdutos lambdas that read the order items, the automatic
 * promotions, the promoted items and the promotion combo's index each time the model calls them.
 * Radio clicks go through rdbtnProdutosClick, which shows the matching panel and resets the
 * combos, and combo activations are passed to VisaoProdutos. Key presses and double-clicks on the
 * grid go to EntradaItem, whose exceptions become error messages. The grid's current row and the
 * model's current row are kept in step both ways.
 */
#include "desk/produtos/PaginaProdutos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/gui/Ajuda.h"
#include "core/gui/Medidas.h"
#include "desk/comum/Controles.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/TfrmAguarde.h"
#include "desk/produtos/DesenhoProdutos.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"

namespace {
// One filter type of cmbxFiltroTipo: the text shown in the combo, the wait message shown while its
// values load, and the VisaoProdutos filter it requests.
struct TipoDeFiltro {
  const char* texto;
  const char* aguarde;  // null: no wait window
  VisaoProdutos::TipoFiltro tipo;
};
// cmbxFiltroTipo is filled from this array, and cmbxFiltroTipoChange finds an entry by comparing
// the combo's text with texto, so the two always match.
const TipoDeFiltro TiposComValores[] = {
    {"Categoria", "Filtrando categorias de produtos...", VisaoProdutos::TipoFiltro::Categoria},
    {"Grupo", "Selecionando dados...", VisaoProdutos::TipoFiltro::Grupo},
    {"Laboratório", "Filtrando laboratórios...", VisaoProdutos::TipoFiltro::Laboratorio},
    {"Tipo", "Filtrando tipos de produtos...", VisaoProdutos::TipoFiltro::Tipo},
};
// The three list entries that follow the filter types; they load no values into cmbxFiltro, and
// cmbxFiltroTipoChange tells them apart only by exact text.
const QString Faltantes = QStringLiteral("Itens Faltantes");
const QString Novos = QStringLiteral("Itens Novos");
const QString Lancamentos = QStringLiteral("Itens Lançamentos");

// Empties a combo and sets whether it can be used: left enabled for a refill, or disabled when
// nothing will be loaded.
void esvazia(QComboBox* lista, bool habilitada) {
  lista->clear();
  lista->setEnabled(habilitada);
}

// Keeps the items but shows none selected and disables the combo, so currentIndex reads -1 until a
// view enables it again.
void semSelecao(QComboBox* lista) {
  lista->setCurrentIndex(-1);
  lista->setEnabled(false);
}
}  // namespace

// Members are built in declaration order, so modelo_ exists before visao_ and entrada_ receive it;
// both also receive this page as their window interface.
PaginaProdutos::PaginaProdutos(DadosPrincipal& dados, QWidget* pai)
    : QWidget(pai), dados_(dados), visao_(dados, modelo_, *this), entrada_(dados, modelo_, *this) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(criaOpcoes());
  criaGrade();
  layout->addWidget(gridProdutos, 1);
  // The lambdas are read each time the model asks, so they see the current order, promotions and
  // combo index; the last one reads cmbxPromocoes, which criaOpcoes has already created.
  modelo_.defineFontes({[this] { return ModeloProdutos::MapaDeItens(dados_.Pedido.ItensDoPedido()); },
                        [this] { return dados_.PromocoesAutomaticas; }, [this] { return dados_.ItensEmPromocao; },
                        [this] { return cmbxPromocoes->currentIndex(); }});
}

// Builds the option row: three radio buttons sharing one handler, the filter type combo, and three
// panels stacked in one grid cell. Only pnlProdutos starts visible, because rdbtnProdutos starts
// checked.
QWidget* PaginaProdutos::criaOpcoes() {
  pnlProdutosOpcoes = nomeia(new QWidget(this), "pnlProdutosOpcoes");
  auto* opcoes = new QHBoxLayout(pnlProdutosOpcoes);

  pnlOpcoes = nomeia(new QWidget(pnlProdutosOpcoes), "pnlOpcoes");
  auto* botoes = new QHBoxLayout(pnlOpcoes);
  rdbtnProdutos = nomeia(new QRadioButton(QStringLiteral("Produtos"), pnlOpcoes), "rdbtnProdutos");
  defineHint(rdbtnProdutos, QStringLiteral("Exibe o cadastro de produtos|Exibe todo cadastro de produtos"));
  DefineContextoAjuda(rdbtnProdutos, 5000);
  rdbtnProdutos->setChecked(true);
  rdbtnPromocoes = nomeia(new QRadioButton(QStringLiteral("Promoções"), pnlOpcoes), "rdbtnPromocoes");
  defineHint(rdbtnPromocoes, QStringLiteral("Exibe promoçoes da loja selecionada|Exibe todas as promoções ativas para "
                                            "a loja selecionada"));
  DefineContextoAjuda(rdbtnPromocoes, 5120);
  rdbtnFiltro = nomeia(new QRadioButton(QStringLiteral("Filtro"), pnlOpcoes), "rdbtnFiltro");
  defineHint(rdbtnFiltro, QStringLiteral("Filtro de produtos|Filtragem de produtos (por grupo, laboratório, tipo e "
                                         "categoria)"));
  DefineContextoAjuda(rdbtnFiltro, 5000);
  // sender() tells the shared handler which of the three buttons was clicked.
  for (QRadioButton* b : {rdbtnProdutos, rdbtnPromocoes, rdbtnFiltro}) {
    botoes->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this] { rdbtnProdutosClick(sender()); });
  }
  opcoes->addWidget(pnlOpcoes);

  cmbxFiltroTipo = nomeia(new QComboBox(pnlProdutosOpcoes), "cmbxFiltroTipo");
  for (const TipoDeFiltro& t : TiposComValores) cmbxFiltroTipo->addItem(QString::fromUtf8(t.texto));
  cmbxFiltroTipo->addItems({Faltantes, Novos, Lancamentos});
  // Starts with no type chosen and disabled; only the Filtro view enables it.
  semSelecao(cmbxFiltroTipo);
  connect(cmbxFiltroTipo, &QComboBox::activated, this, &PaginaProdutos::cmbxFiltroTipoChange);
  opcoes->addWidget(cmbxFiltroTipo);

  // The three panels share one place; only the checked radio button's shows.
  auto* lugar = new QGridLayout();
  pnlProdutos = nomeia(new QWidget(pnlProdutosOpcoes), "pnlProdutos");
  auto* produtos = new QHBoxLayout(pnlProdutos);
  produtos->addWidget(new QLabel(QStringLiteral("Data de atualização de preços"), pnlProdutos));
  stctxtAtualizacaoPrecos = nomeia(new QLabel(pnlProdutos), "stctxtAtualizacaoPrecos");
  produtos->addWidget(stctxtAtualizacaoPrecos);

  pnlPromocoes = nomeia(new QWidget(pnlProdutosOpcoes), "pnlPromocoes");
  auto* promocoes = new QHBoxLayout(pnlPromocoes);
  cmbxPromocoes = nomeia(new QComboBox(pnlPromocoes), "cmbxPromocoes");
  cmbxPromocoes->setMinimumContentsLength(40);
  connect(cmbxPromocoes, &QComboBox::activated, this, &PaginaProdutos::cmbxPromocoesChange);
  promocoes->addWidget(cmbxPromocoes);
  btnPromocoes = nomeia(new QPushButton(QStringLiteral("Detalhes"), pnlPromocoes), "btnPromocoes");
  promocoes->addWidget(btnPromocoes);

  pnlFiltro = nomeia(new QWidget(pnlProdutosOpcoes), "pnlFiltro");
  auto* filtro = new QHBoxLayout(pnlFiltro);
  cmbxFiltro = nomeia(new QComboBox(pnlFiltro), "cmbxFiltro");
  cmbxFiltro->setMinimumContentsLength(40);
  DefineContextoAjuda(cmbxFiltro, 5000);
  connect(cmbxFiltro, &QComboBox::activated, this, &PaginaProdutos::cmbxFiltroChange);
  filtro->addWidget(cmbxFiltro);

  // Every panel goes to cell (0,0) of lugar, so they overlap and visibility alone decides which
  // one shows.
  for (QWidget* painel : {pnlProdutos, pnlPromocoes, pnlFiltro}) {
    painel->setProperty("Tag", 1);
    lugar->addWidget(painel, 0, 0);
  }
  // Hidden to match the initial check on rdbtnProdutos; from then on rdbtnProdutosClick keeps
  // visibility in step.
  pnlPromocoes->hide();
  pnlFiltro->hide();
  opcoes->addLayout(lugar);
  opcoes->addStretch(1);
  return pnlProdutosOpcoes;
}

// Builds the read-only, single-row-selection grid over modelo_, sizes its columns and links the
// grid's current row with the model's in both directions.
void PaginaProdutos::criaGrade() {
  gridProdutos = nomeia(new QTableView(this), "gridProdutos");
  DefineContextoAjuda(gridProdutos, 5000);
  gridProdutos->setModel(&modelo_);
  gridProdutos->setItemDelegate(new DesenhoProdutos(gridProdutos));
  gridProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
  gridProdutos->setAlternatingRowColors(true);
  gridProdutos->horizontalHeader()->setSectionsMovable(true);
  const QFontMetrics medidas = gridProdutos->fontMetrics();
  // A text column shows its field's longest value; the item total, the longest quantity
  // ("99999") times the longest price ("R$ 99.998.999.000,01").
  QHeaderView* titulos = gridProdutos->horizontalHeader();
  // CaracteresDoCampo gives the field's size in characters in PRODUTOS_TEMP, and a column with 0
  // or less keeps its default width. Otherwise the width is the larger of the header's hint and
  // the text width, so a title longer than its values is not cut.
  for (int c = 0; c < titulos->count(); ++c) {
    const int caracteres =
        c == ColunaTotal ? 20 : CaracteresDoCampo(QStringLiteral("PRODUTOS_TEMP"), ModeloProdutos::Campos()[c]);
    if (caracteres > 0)
      gridProdutos->setColumnWidth(c, qMax(titulos->sectionSizeHint(c), LarguraEmCaracteres(medidas, caracteres)));
  }
  // Set after the loop, so these two fixed widths replace whatever the field sizes gave.
  gridProdutos->setColumnWidth(ModeloProdutos::Coluna(QStringLiteral("DESCRICAO_DO_PRODUTO")),
                               LarguraEmCaracteres(medidas, 42));
  gridProdutos->setColumnWidth(ModeloProdutos::Coluna(QStringLiteral("CODIGO_DE_BARRAS")), LarguraEmCaracteres(medidas, 16));
  // Rows of one height: the grid never measures the rows it does not show.
  QHeaderView* linhas = gridProdutos->verticalHeader();
  linhas->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font height plus 4 pixels.
  linhas->setDefaultSectionSize(gridProdutos->fontMetrics().height() + 4);
  // The grid's current row is written into the model; AcompanhaCursor reads it back when the model
  // resets.
  connect(gridProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& atual) { modelo_.defineLinhaAtual(atual.row()); });
  // After a reset the grid is put back on the model's current row.
  connect(&modelo_, &QAbstractItemModel::modelReset, this, &PaginaProdutos::AcompanhaCursor);
  connect(gridProdutos, &QTableView::doubleClicked, this, &PaginaProdutos::gridProdutosDblClick);
  // Key presses on the grid are intercepted by eventFilter.
  gridProdutos->installEventFilter(this);
}

void PaginaProdutos::rdbtnProdutosClick(QObject* Sender) {
  MostraAguarde(QStringLiteral("Selecionando itens..."));
  // Sender counts only when its name starts with "rdbtn"; otherwise the first checked button is
  // used, and rdbtnProdutos when none is checked. Example: called with null while Filtro is
  // checked, the loop picks rdbtnFiltro.
  auto* botao = Sender && Sender->objectName().startsWith(QLatin1String("rdbtn")) ? qobject_cast<QRadioButton*>(Sender)
                                                                                     : nullptr;
  for (QRadioButton* b : {rdbtnProdutos, rdbtnPromocoes, rdbtnFiltro})
    if (!botao && b->isChecked()) botao = b;
  if (!botao) botao = rdbtnProdutos;
  // The panel name is "pnl" plus the button name after its five letters "rdbtn": rdbtnPromocoes
  // gives pnlPromocoes, so buttons and panels must keep matching names.
  const QString painel = QStringLiteral("pnl") + botao->objectName().mid(5);
  for (QWidget* p : {pnlProdutos, pnlPromocoes, pnlFiltro}) p->setVisible(p->objectName() == painel);

  // Promotions view: the promotion combo is refilled, and both filter combos lose their selection
  // and are disabled.
  if (botao == rdbtnPromocoes) {
    PopulaComboPromocoes();
    semSelecao(cmbxFiltroTipo);
    semSelecao(cmbxFiltro);
  } else if (botao == rdbtnFiltro) {
    cmbxFiltroTipo->setEnabled(true);
    selecionaPrimeiraPromocao();
    esvazia(cmbxFiltro, true);
  } else {
    semSelecao(cmbxFiltroTipo);
    semSelecao(cmbxFiltro);
    PopulaComboPromocoes();
    cmbxPromocoes->setCurrentIndex(0);
    // Catalogue view, also the fallback: promotions are reloaded and the view is shown for the
    // first entry's code, or SemValor when the combo is empty. True is passed here, where
    // cmbxPromocoesChange passes false.
    visao_.cmbxPromocoesChange(cmbxPromocoes->count() > 0 ? cmbxPromocoes->itemData(0).toInt() : SemValor, true);
  }
  EscondeAguarde();
}

void PaginaProdutos::PopulaComboPromocoes() {
  const QString loja = dados_.CodigoLojaAtual;
  cmbxPromocoes->clear();
  // An empty store code is passed as -1. Each entry's code is stored as item data, which
  // cmbxPromocoesChange reads back.
  for (const EntradaLista& e : visao_.PopulaComboPromocoes(loja.isEmpty() ? -1 : loja.toInt()))
    cmbxPromocoes->addItem(e.texto, e.codigo);
  cmbxPromocoes->setCurrentIndex(cmbxPromocoes->count() > 0 ? 0 : -1);
}

// Dispatches on the combo's text. A type from TiposComValores fills cmbxFiltro with its values and
// shows the first. Lancamentos shows launches, and the other two list entries show missing or new
// items for the customer and store.
void PaginaProdutos::cmbxFiltroTipoChange() {
  const QString tipo = cmbxFiltroTipo->currentText();
  for (const TipoDeFiltro& t : TiposComValores) {
    if (tipo != QString::fromUtf8(t.texto)) continue;
    MostraAguarde(QString::fromUtf8(t.aguarde));
    esvazia(cmbxFiltro, true);
    for (const EntradaLista& e : visao_.ValoresDoFiltro(t.tipo)) cmbxFiltro->addItem(e.texto, e.codigo);
    // Setting the index by code does not emit activated, so cmbxFiltroChange is called directly to
    // show the first value.
    if (cmbxFiltro->count() > 0) {
      cmbxFiltro->setCurrentIndex(0);
      cmbxFiltroChange();
    }
    EscondeAguarde();
    return;
  }
  // The list entries use no value, so cmbxFiltro is emptied and disabled.
  esvazia(cmbxFiltro, false);
  if (tipo == Lancamentos) {
    visao_.ExibeLancamentos();
    return;
  }
  selecionaPrimeiraPromocao();
  const Table& clientes = dados_.tblCLIENTES;
  // With the customer table inactive, the branch code stays empty and no field is read from it.
  const QString filial =
      clientes.active() ? clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asString() : QString();
  // Faltantes is passed as 'F'; Novos, the only entry left at this point, as 'C'.
  visao_.ExibeItensFaltantes(filial, dados_.CodigoLojaAtual, tipo == Faltantes ? QChar('F') : QChar('C'));
}

void PaginaProdutos::cmbxFiltroChange() {
  // Nothing is shown when no entry is selected; otherwise the shown text and its code go to the
  // view.
  if (cmbxFiltro->currentIndex() < 0) return;
  visao_.cmbxFiltroChange({cmbxFiltro->currentText(), cmbxFiltro->currentData().toInt()});
}

void PaginaProdutos::cmbxPromocoesChange() {
  // An empty combo is ignored.
  if (cmbxPromocoes->currentIndex() < 0) return;
  const int codigo = cmbxPromocoes->currentData().toInt();
  visao_.cmbxPromocoesChange(codigo, false);
  // The view stays: its quantities follow the entry now selected.
  if (codigo == SemValor) modelo_.atualizaCalculados();
}

void PaginaProdutos::selecionaPrimeiraPromocao() {
  // Setting the index by code emits no activated, so the computed columns are refreshed here
  // directly.
  cmbxPromocoes->setCurrentIndex(0);
  modelo_.atualizaCalculados();
}

void PaginaProdutos::AcompanhaCursor() {
  const int linha = modelo_.linhaAtual();
  if (linha < 0) return;
  const QModelIndex atual = gridProdutos->currentIndex();
  // The column is kept, or column 0 when the grid has no current cell; a negative model row leaves
  // the grid as it is.
  const QModelIndex destino = modelo_.index(linha, atual.isValid() ? atual.column() : 0);
  gridProdutos->setCurrentIndex(destino);
  gridProdutos->scrollTo(destino);
}

void PaginaProdutos::LocalizaDescricao(const QString& texto) {
  // localizaDescricao returns the row found, or a negative number when there is none; the grid
  // moves only on a find.
  if (modelo_.localizaDescricao(texto) >= 0) AcompanhaCursor();
}

QList<LinhaLayout> PaginaProdutos::ColunasLayout() const {
  const QHeaderView* cabecalho = gridProdutos->horizontalHeader();
  QList<LinhaLayout> colunas;
  // Walks the header in on-screen order, giving each column's model index, title and visibility.
  // Example: with column 3 dragged to the front, the first entry is column 3.
  for (int posicao = 0; posicao < cabecalho->count(); ++posicao) {
    const int coluna = cabecalho->logicalIndex(posicao);
    colunas << LinhaLayout{coluna, modelo_.headerData(coluna, Qt::Horizontal).toString(),
                           !cabecalho->isSectionHidden(coluna)};
  }
  return colunas;
}

void PaginaProdutos::AplicaLayout(const QStringList& linhas) {
  QHeaderView* cabecalho = gridProdutos->horizontalHeader();
  const int ultima = cabecalho->count() - 1;
  for (int i = 0; i < linhas.size(); ++i) {
    // Each line is "FIELD=value"; the text before '=' picks the column, and a value starting with
    // 'S' shows it while any other hides it.
    const int coluna = ModeloProdutos::Coluna(linhas[i].section('=', 0, 0));
    if (coluna < 0) continue;
    // The position is the line's index, capped at the last column, and skipped lines still count.
    // Example: "CODIGO_DE_BARRAS=S", "X=N", "DESCRICAO_DO_PRODUTO=N" put barcodes first and shown,
    // skip X, and put the description third and hidden.
    cabecalho->moveSection(cabecalho->visualIndex(coluna), qMin(i, ultima));
    cabecalho->setSectionHidden(coluna, !linhas[i].section('=', 1).startsWith('S'));
  }
  // Reformats the quantity, total, discount and promotion columns once the layout is applied.
  modelo_.FormataColunasProdutos(ColunaQuantidade, ColunaTotal, ColunaDesconto, ColunaPromocao);
}

void PaginaProdutos::MostraAguarde(const QString& texto) {
  // Nothing is shown until frmAguarde exists; EscondeAguarde follows the same rule.
  if (frmAguarde) frmAguarde->MostraAguarde(texto);
}

void PaginaProdutos::EscondeAguarde() {
  if (frmAguarde) frmAguarde->hide();
}

void PaginaProdutos::ReposicionaProdutos(const QString& descricao) {
  if (!rdbtnProdutos->isChecked()) {
    // setChecked does not emit clicked, so the handler is called by hand to switch the view.
    rdbtnProdutos->setChecked(true);
    rdbtnProdutosClick(rdbtnProdutos);
  }
  // Emptied before PopulaPromocoesAutomaticas loads it again.
  dados_.PromocoesAutomaticas.clear();
  visao_.PopulaPromocoesAutomaticas();
  // An empty description skips the search, and the model is reloaded in both cases.
  if (!descricao.isEmpty()) modelo_.localizaProduto(QStringLiteral("DESCRICAO_DO_PRODUTO"), descricao);
  modelo_.recarrega();
}

void PaginaProdutos::PrimeiroProduto() {
  // Sets row 0 in the model and moves the grid there.
  modelo_.defineLinhaAtual(0);
  AcompanhaCursor();
}

// Enter and the keys that type a character go to item entry; moving keys stay the grid's.
bool PaginaProdutos::eventFilter(QObject* objeto, QEvent* evento) {
  // Only key presses on the grid are handled here; everything else goes to the default filter.
  if (objeto != gridProdutos || evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
  const auto* tecla = static_cast<QKeyEvent*>(evento);
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    gridProdutosKeyPress(EntradaItem::Enter);
    return true;
  }
  const QString texto = tecla->text();
  // Anything other than one printable character, or a key with Control or Alt held, is left to the
  // grid, so arrows, page keys and shortcuts keep working.
  if (texto.size() != 1 || !texto[0].isPrint() || tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
    return QWidget::eventFilter(objeto, evento);
  // Returning true keeps the character from the grid, so the grid's own keyboard search does not
  // also move the row.
  gridProdutosKeyPress(texto[0]);
  return true;
}

void PaginaProdutos::gridProdutosKeyPress(QChar Key) {
  // Any std::exception from item entry is shown as an error box with OK, and the page carries on.
  try {
    entrada_.gridProdutosKeyPress(Key);
  } catch (const std::exception& e) {
    MostraMensagem(QString(), TextoDaFalha(e), mtError, mbOK);
  }
}

// A double-click enters an item like a key press, with the DuploClique marker in place of a
// character.
void PaginaProdutos::gridProdutosDblClick() { gridProdutosKeyPress(EntradaItem::DuploClique); }

// False when no callback is set.
bool PaginaProdutos::CriaPedido() { return criaPedido && criaPedido(); }

int PaginaProdutos::SolicitaQuantidade(const QString& Descricao, QChar Tecla, double& Quantidade,
                                       bool& LocalizarProduto, bool& UsarNegociada) {
  // With no quantity window, the request counts as cancelled.
  if (!frmQtdeSolicitada) return mrCancel;
  return frmQtdeSolicitada->SolicitaQuantidade(Descricao, Tecla, Quantidade, LocalizarProduto, UsarNegociada);
}

int PaginaProdutos::BuscaProduto(QChar Tecla, QString& Texto) {
  return frmQtdeSolicitada ? frmQtdeSolicitada->BuscaProduto(Tecla, Texto) : mrCancel;
}

// Without the picker the item takes no promotion, as after a cancel.
int PaginaProdutos::SelecionaPromocao(const QString& Produto, const QString& Descricao, QString& Promocao,
                                      QString& Desconto) {
  if (frmItensEPromocoes)
    return frmItensEPromocoes->SelecionaPromocao(Produto, Descricao, Promocao, Desconto, dados_.ItensEmPromocao,
                                                 dados_.PromocoesAtivas);
  ItensEPromocoes::Escolha(mrCancel, nullptr, Promocao, Desconto);
  return mrCancel;
}

int PaginaProdutos::IndicePromocao() { return cmbxPromocoes->currentIndex(); }

bool PaginaProdutos::PromocoesMarcado() { return rdbtnPromocoes->isChecked(); }

void PaginaProdutos::ProximoProduto() {
  const int linha = modelo_.linhaAtual();
  // Moves down one row unless there is no current row or it is the last one; the grid follows in
  // either case.
  if (linha >= 0 && linha + 1 < modelo_.rowCount()) modelo_.defineLinhaAtual(linha + 1);
  AcompanhaCursor();
}

void PaginaProdutos::MostraResumo() {
  // Nothing happens when no callback is set.
  if (mostraResumo) mostraResumo();
}
