/*
 * Modal picker of a product's promotions. SelecionaPromocao sets the title, builds the rows with
 * ItensEPromocoes::Linhas and preselects the row that ItensEPromocoes::Selecionada finds for the
 * current promotion. It then runs the dialog and passes the result and the selected row to
 * ItensEPromocoes::Escolha, which writes Promocao and Desconto. The constructor registers the
 * instance in the global frmItensEPromocoes and the destructor clears it; PaginaProdutos reaches
 * the picker through that global. Enter, Escape, double-click and the two buttons each end the
 * dialog with OK or cancel.
 */
#include "desk/produtos/TfrmItensEPromocoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "desk/comum/Controles.h"

// Set by the constructor and cleared by the destructor of the same instance; null while no picker
// exists.
TfrmItensEPromocoes* frmItensEPromocoes = nullptr;

namespace {
struct Coluna {
  const char* titulo;
  int largura;
  bool centralizada;
};
// Default widths go through LarguraEmPixels with the list's font metrics, and centralizada centres
// a column's cells.
constexpr Coluna Colunas[] = {{"Promoção", 60, false},        {"Validade", 75, true},      {"Desc", 60, true},
                              {"Descrição", 170, false},      {"Vlr min pedido", 80, false}, {"Vlr min item", 65, false},
                              {"Qtd min item", 70, false}};
}  // namespace

TfrmItensEPromocoes::TfrmItensEPromocoes() {
  setObjectName(QStringLiteral("frmItensEPromocoes"));
  setWindowTitle(QStringLiteral("Promoções do item <>"));
  DefineContextoAjuda(this, 5120);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  ListView1 = nomeia(new QTreeWidget(this), "ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->header()->setSectionsClickable(false);
  ListView1->setColumnCount(int(std::size(Colunas)));
  QStringList titulos;
  for (const Coluna& c : Colunas) titulos << QString::fromUtf8(c.titulo);
  ListView1->setHeaderLabels(titulos);
  for (int i = 0; i < int(std::size(Colunas)); ++i)
    ListView1->setColumnWidth(i, LarguraEmPixels(ListView1->fontMetrics(), Colunas[i].largura));
  // Called before any row exists, so the list starts at least as wide as the default columns.
  ajustaLargura();
  ListView1->installEventFilter(this);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TfrmItensEPromocoes::ListView1DblClick);
  layout->addWidget(ListView1);

  auto* botoes = new QHBoxLayout();
  botoes->addStretch(1);
  spdbtnOK = nomeia(new QToolButton(this), "spdbtnOK");
  spdbtnOK->setText(QStringLiteral("OK"));
  spdbtnOK->setAutoRaise(true);
  connect(spdbtnOK, &QToolButton::clicked, this, &TfrmItensEPromocoes::spdbtnOKClick);
  botoes->addWidget(spdbtnOK);
  spdbtnCancelar = nomeia(new QToolButton(this), "spdbtnCancelar");
  spdbtnCancelar->setText(QStringLiteral("Fecha&r"));
  spdbtnCancelar->setAutoRaise(true);
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmItensEPromocoes::spdbtnCancelarClick);
  botoes->addWidget(spdbtnCancelar);
  layout->addLayout(botoes);
  frmItensEPromocoes = this;
}

TfrmItensEPromocoes::~TfrmItensEPromocoes() {
  // Cleared only when it still points here, so a newer instance stays registered.
  if (frmItensEPromocoes == this) frmItensEPromocoes = nullptr;
}

void TfrmItensEPromocoes::spdbtnOKClick() { done(mrOk); }

void TfrmItensEPromocoes::spdbtnCancelarClick() { done(mrCancel); }

// A double-click on a row confirms, like OK.
void TfrmItensEPromocoes::ListView1DblClick() { spdbtnOKClick(); }

void TfrmItensEPromocoes::preenche(const QList<LinhaPromocao>& linhas) {
  ListView1->clear();
  for (const LinhaPromocao& l : linhas) {
    // Values go in the column order of Colunas.
    auto* item = new QTreeWidgetItem(ListView1, {l.promocao, l.validade, l.desconto, l.descricao, l.minimoPedido,
                                                 l.minimoItem, l.quantidadeMinima});
    for (int i = 0; i < int(std::size(Colunas)); ++i)
      if (Colunas[i].centralizada) item->setTextAlignment(i, Qt::AlignCenter);
  }
  // A column is never narrower than its longest row, so a long description reads whole.
  for (int i = 0; i < int(std::size(Colunas)); ++i) {
    ListView1->resizeColumnToContents(i);
    // When the contents need more than the converted default width, the contents win; otherwise
    // the default stays.
    ListView1->setColumnWidth(
        i, qMax(LarguraEmPixels(ListView1->fontMetrics(), Colunas[i].largura), ListView1->columnWidth(i)));
  }
  ajustaLargura();
}

// The list as wide as its columns, within the screen.
void TfrmItensEPromocoes::ajustaLargura() {
  // The margins are added to the columns' total to get the window width, LimitadoATela caps that
  // to the screen, and the margins are taken off again for the list.
  const int largura = LarguraDaLista(*ListView1);
  const int margens = layout()->contentsMargins().left() + layout()->contentsMargins().right();
  ListView1->setMinimumWidth(LimitadoATela(*this, QSize(largura + margens, 0)).width() - margens);
}

int TfrmItensEPromocoes::SelecionaPromocao(const QString& Produto, const QString& Descricao, QString& Promocao,
                                           QString& Desconto, const QStringList& ItensEmPromocao,
                                           const QStringList& PromocoesAtivas) {
  // The title shows the product code followed by its description in parentheses.
  setWindowTitle(QStringLiteral("Promoções do item ") + Produto + '(' + Descricao + ')');
  const QList<LinhaPromocao> linhas = ItensEPromocoes::Linhas(Produto, ItensEmPromocao, PromocoesAtivas);
  preenche(linhas);
  const int selecionada = ItensEPromocoes::Selecionada(linhas, Promocao);
  // When no row matches, there is no current item and no selection, so OK without a click chooses
  // nothing.
  ListView1->setCurrentItem(selecionada < 0 ? nullptr : ListView1->topLevelItem(selecionada));
  if (selecionada < 0) ListView1->clearSelection();
  ListView1->setFocus();
  // A window closed by its close box is cancelled.
  const int resultado = ExibeModal(*this) == mrOk ? mrOk : mrCancel;
  // The row is read from the selection after the dialog closes, so a row the user picked replaces
  // the preselected one.
  const QList<QTreeWidgetItem*> escolhidas = ListView1->selectedItems();
  const int linha = escolhidas.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(escolhidas.first());
  // Escolha receives null when no row is selected.
  ItensEPromocoes::Escolha(resultado, linha < 0 ? nullptr : &linhas[linha], Promocao, Desconto);
  // The rows are dropped after use; the next call fills them again.
  ListView1->clear();
  return resultado;
}

bool TfrmItensEPromocoes::eventFilter(QObject* objeto, QEvent* evento) {
  // Enter confirms and Escape cancels in the list itself, and both keys are consumed there.
  if (objeto == ListView1 && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      spdbtnOKClick();
      return true;
    }
    if (tecla == Qt::Key_Escape) {
      spdbtnCancelarClick();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
