/*
 * Builds the store picker over SelecaoLoja: a grid whose model reads `selecao_.Lojas()`, a
 * promotion-code panel shown only on request, and OK and close buttons. The constructor opens the
 * selection, fills the grid and puts the cursor on its first row. OK, a double click, or Enter in
 * the grid or in the code field passes the current row and the typed code to
 * `SelecaoLoja::Escolhe`, which fills `escolha_` and decides whether the dialog ends with mrOk.
 * `SelecionaLoja` runs the dialog modally and copies the choice out only on mrOk. The destructor
 * closes the selection.
 */
#include "desk/comum/TfrmSelecaoLoja.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "desk/comum/Controles.h"

namespace {
// Each entry gives the field, the caption, an optional display mask and a width in characters, the
// name widths read from the lengths of the table fields.
QList<ColunaDaGrade> colunasLojas() {
  // The branch's and the store's names as long as their fields; the grid scrolls sideways.
  return {{QStringLiteral("NORVA"), QStringLiteral("Norva"), {},
           CaracteresDoCampo(QStringLiteral("DISTRIBUIDORAS"), QStringLiteral("NOME_ENTIDADE_COMERCIAL"))},
          {QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"), QStringLiteral("Loja"), {}, 8},
          {QStringLiteral("NOME_ENTIDADE_COMERCIAL"), QStringLiteral("Nome"), {},
           CaracteresDoCampo(QStringLiteral("CLIENTES"), QStringLiteral("NOME_ENTIDADE_COMERCIAL"))},
          {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), QStringLiteral("00\\.000\\.000\\/0000\\-00"), 17}};
}
}  // namespace

// `modelo_` takes `selecao_.Lojas()` in its initializer, so `selecao_` must stay declared before
// `modelo_` in the class.
TfrmSelecaoLoja::TfrmSelecaoLoja(Database& banco, bool MostraPromocaoNegociada)
    : selecao_(banco), modelo_(selecao_.Lojas(), colunasLojas()), mostraPromocao_(MostraPromocaoNegociada) {
  setObjectName(QStringLiteral("frmSelecaoLoja"));
  setWindowTitle(QStringLiteral("Seleção da loja compradora"));
  DefineContextoAjuda(this, 5090);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  criaControles();
  pnlPromoNegociada->setVisible(MostraPromocaoNegociada);
  selecao_.Abre();
  // The model is reloaded only after `Abre`, so the grid is filled from the opened list.
  modelo_.Recarrega();
  // With no rows, no index is set; `spdbtnOKClick` then falls back to row 0.
  if (modelo_.rowCount() > 0) gridLojas->setCurrentIndex(modelo_.index(0, 0));
  gridLojas->setFocus();
}

TfrmSelecaoLoja::~TfrmSelecaoLoja() { selecao_.Fecha(); }

void TfrmSelecaoLoja::criaControles() {
  auto* layout = new QVBoxLayout(this);
  gridLojas = new QTableView(this);
  gridLojas->setObjectName(QStringLiteral("gridLojas"));
  modelo_.LigaGrade(*gridLojas);
  gridLojas->setAlternatingRowColors(true);
  // The filter lets Enter in the grid act as OK, as it also does in the promotion code field.
  gridLojas->installEventFilter(this);
  connect(gridLojas, &QTableView::doubleClicked, this, &TfrmSelecaoLoja::spdbtnOKClick);
  layout->addWidget(gridLojas, 1);

  pnlPromoNegociada = new QWidget(this);
  pnlPromoNegociada->setObjectName(QStringLiteral("pnlPromoNegociada"));
  auto* promocao = new QHBoxLayout(pnlPromoNegociada);
  auto* rotulo = new QLabel(QStringLiteral("Criar pedido para promoção negociada    Código da promoção:"), pnlPromoNegociada);
  rotulo->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  promocao->addWidget(rotulo, 1);
  edtPromocaoNegociada = new QLineEdit(pnlPromoNegociada);
  edtPromocaoNegociada->setObjectName(QStringLiteral("edtPromocaoNegociada"));
  AceitaCodigoPromocao(edtPromocaoNegociada);
  edtPromocaoNegociada->installEventFilter(this);
  DefineContextoAjuda(edtPromocaoNegociada, 5125);
  promocao->addWidget(edtPromocaoNegociada);
  layout->addWidget(pnlPromoNegociada);

  auto* botoes = new QHBoxLayout();
  botoes->addStretch(1);
  spdbtnOK = botaoPlano(this, "spdbtnOK", QStringLiteral("OK"));
  connect(spdbtnOK, &QToolButton::clicked, this, &TfrmSelecaoLoja::spdbtnOKClick);
  botoes->addWidget(spdbtnOK);
  spdbtnCancelar = botaoPlano(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmSelecaoLoja::spdbtnCancelarClick);
  botoes->addWidget(spdbtnCancelar);
  layout->addLayout(botoes);
  // The width is the sum of the grid's column widths plus the layout's side margins, but never
  // under 640. Columns of 900 pixels with margins of 9 on each side give 918×360 before
  // `LimitadoATela` fits the size to the screen.
  resize(LimitadoATela(*this, QSize(qMax(640, ModeloGrade::LarguraDasColunas(*gridLojas) +
                                                   layout->contentsMargins().left() + layout->contentsMargins().right()),
                                     360)));
}

// An empty list offers no store: OK stays without effect.
void TfrmSelecaoLoja::spdbtnOKClick() {
  const int linha = gridLojas->currentIndex().isValid() ? gridLojas->currentIndex().row() : 0;
  // `mostraPromocao_` is passed along with the code, so `Escolhe` learns whether the panel was
  // shown. The dialog closes only when `Escolhe` returns true.
  if (selecao_.Escolhe(linha, edtPromocaoNegociada->text(), mostraPromocao_, escolha_)) done(mrOk);
}

void TfrmSelecaoLoja::spdbtnCancelarClick() { done(mrCancel); }

void TfrmSelecaoLoja::reject() {}

// The close box is the one way out besides the buttons: Esc is ignored.
void TfrmSelecaoLoja::closeEvent(QCloseEvent* evento) {
  evento->accept();
  // The event is accepted, and the dialog still ends through `done`, so the modal result is
  // mrCancel.
  done(mrCancel);
}

bool TfrmSelecaoLoja::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Return and Enter are consumed here, so neither reaches the grid or the line edit. Every
    // other event goes on to QDialog.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      spdbtnOKClick();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

int SelecionaLoja(Database& Banco, bool MostraPromocaoNegociada, int& Ent1, double& Ent2, QString& PromocaoNegociada,
                  QString& Texto) {
  // The result starts as mrCancel, so an exception thrown while the dialog is built or shown ends
  // as a cancel. Any modal result other than mrOk is also turned into mrCancel.
  int resultado = mrCancel;
  try {
    TfrmSelecaoLoja janela(Banco, MostraPromocaoNegociada);
    resultado = ExibeModal(janela) == mrOk ? mrOk : mrCancel;
    // The four out-parameters are written only on mrOk; on a cancel they keep the caller's values.
    if (resultado == mrOk) {
      Ent1 = janela.Escolha().Ent1;
      Ent2 = janela.Escolha().Ent2;
      PromocaoNegociada = janela.Escolha().PromocaoNegociada;
      Texto = janela.Escolha().Texto;
    }
  } catch (const std::exception&) {
    resultado = mrCancel;
  }
  return resultado;
}
