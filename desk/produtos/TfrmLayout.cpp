/*
 * Builds the product grid's layout editor around a LayoutProdutos, which holds the column lines
 * and decides every change. The list widget is a mirror of regras_.Linhas(). A check is passed on
 * row by row. A move is done by regras_, and the whole list is then rebuilt with the row that
 * regras_ answers selected. The dialog's result is never the button pressed but
 * regras_.Resultado(), which done takes at closing. Mostra builds a self-freeing instance and runs
 * it modally.
 */
#include "desk/produtos/TfrmLayout.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "desk/comum/Controles.h"

TfrmLayout::TfrmLayout(LayoutProdutos::Grade& grade, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint),
      regras_(grade) {
  setObjectName(QStringLiteral("frmLayout"));
  setWindowTitle(QStringLiteral("Layout da lista de produtos"));
  DefineContextoAjuda(this, 5080);
  auto* layout = new QVBoxLayout(this);
  auto* lista = new QHBoxLayout();
  chcklstbxLayout = nomeia(new QListWidget(this), "chcklstbxLayout");
  lista->addWidget(chcklstbxLayout, 1);
  auto* setas = new QVBoxLayout();
  SpeedButton1 = nomeia(new QToolButton(this), "SpeedButton1");
  SpeedButton1->setArrowType(Qt::UpArrow);
  SpeedButton3 = nomeia(new QToolButton(this), "SpeedButton3");
  SpeedButton3->setArrowType(Qt::DownArrow);
  setas->addStretch(1);
  setas->addWidget(SpeedButton1);
  setas->addWidget(SpeedButton3);
  setas->addStretch(1);
  lista->addLayout(setas);
  layout->addLayout(lista, 1);
  layout->addWidget(criaBotoes());
  connect(SpeedButton1, &QToolButton::clicked, this, &TfrmLayout::SpeedButton1Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TfrmLayout::SpeedButton3Click);
  connect(chcklstbxLayout, &QListWidget::itemChanged, this, &TfrmLayout::marca);
  // FormCreate runs before the first fill because the list is built from regras_.Linhas(); row 0
  // is then selected.
  regras_.FormCreate();
  mostraLinhas(0);
  resize(320, 420);
  // With SetFixedSize the layout holds the dialog at its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TfrmLayout::criaBotoes() {
  auto* painel = new QWidget(this);
  auto* botoes = new QHBoxLayout(painel);
  botoes->setContentsMargins(0, 0, 0, 0);
  SpeedButton2 = botaoPlano(painel, "SpeedButton2", QStringLiteral("Salvar layout"));
  spdbtnCancelar = botaoPlano(painel, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  botoes->addWidget(SpeedButton2);
  botoes->addStretch(1);
  botoes->addWidget(spdbtnCancelar);
  connect(SpeedButton2, &QToolButton::clicked, this, &TfrmLayout::SpeedButton2Click);
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmLayout::spdbtnCancelarClick);
  return painel;
}

int TfrmLayout::Mostra(LayoutProdutos::Grade& grade, QWidget* pai) {
  try {
    auto* janela = new TfrmLayout(grade, pai);
    // The window frees itself once closed, so Mostra keeps no pointer; a std::exception from
    // building or running it answers mrCancel.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    return ExibeModal(*janela);
  } catch (const std::exception&) {
    return mrCancel;
  }
}

// A fixed line is neither checkable nor selectable: it can be neither hidden nor moved.
void TfrmLayout::mostraLinhas(int selecionada) {
  // Blocking signals keeps the check states set below from reaching marca, which would send every
  // rebuilt row back to regras_ as a user change.
  const QSignalBlocker bloqueio(chcklstbxLayout);
  chcklstbxLayout->clear();
  for (const LinhaLayout& l : regras_.Linhas()) {
    auto* item = new QListWidgetItem(l.titulo, chcklstbxLayout);
    item->setData(Qt::UserRole, l.coluna);
    item->setCheckState(l.visivel ? Qt::Checked : Qt::Unchecked);
    item->setFlags(l.fixa ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  }
  // Selects the row regras_ answered, so a moved line stays selected after the rebuild.
  chcklstbxLayout->setCurrentRow(selecionada);
}

void TfrmLayout::marca(QListWidgetItem* item) {
  // Rows are matched by index, so the list must keep the order of regras_.Linhas(); mostraLinhas
  // builds it in that order.
  regras_.Marca(chcklstbxLayout->row(item), item->checkState() == Qt::Checked);
}

// regras_ moves the current row (-1 when none is selected, passed as is) and answers the row to
// select; the list is rebuilt so titles and checks follow the new order.
void TfrmLayout::SpeedButton1Click() { mostraLinhas(regras_.SpeedButton1Click(chcklstbxLayout->currentRow())); }

void TfrmLayout::SpeedButton3Click() { mostraLinhas(regras_.SpeedButton3Click(chcklstbxLayout->currentRow())); }

// The editor stays open.
void TfrmLayout::SpeedButton2Click() { regras_.SpeedButton2Click(); }

void TfrmLayout::spdbtnCancelarClick() { close(); }

// The code passed in is ignored: the Fechar button, the title bar's close and Esc all end with
// regras_.Resultado().
void TfrmLayout::done(int) { QDialog::done(regras_.Resultado()); }
