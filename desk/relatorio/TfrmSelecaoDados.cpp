/*
 * Builds the report selection dialog and forwards each control's signal to the matching
 * SelecaoDados handler, where the rules live. Each forwarding slot copies what the widget holds
 * into selecao_, lets it act, then redraws the days and the check list from selecao_. Days and
 * stores are written into their widgets with signals blocked, so loading or correcting them does
 * not run the handlers a second time. The report button gathers the checked numbers from the
 * items' data and passes them on.
 */
#include "desk/relatorio/TfrmSelecaoDados.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/Ajuda.h"
#include "desk/comum/CaixaDeLojas.h"

namespace {
// The button is a child of pai, so Qt deletes it together with the dialog.
QToolButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QToolButton(pai);
  b->setObjectName(QLatin1String(nome));
  b->setText(texto);
  b->setAutoRaise(true);
  return b;
}

// Date editor with a calendar popup, showing day/month/year.
QDateEdit* seletorData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(QLatin1String(nome));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return d;
}
}  // namespace

TfrmSelecaoDados::TfrmSelecaoDados(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai), selecao_(banco) {
  setObjectName(QStringLiteral("frmSelecaoDados"));
  setWindowTitle(QStringLiteral("Seleção de dados para impressão"));
  DefineContextoAjuda(this, 5030);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The controls must exist before FormCreate fills them. The layout that criaControles installs
  // must exist before its size is fixed below.
  criaControles();
  FormCreate(lojas);
  // SetFixedSize keeps the dialog at its layout's size hint.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSelecaoDados::criaControles() {
  auto* janela = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout();
  topo->addWidget(criaRelatorio());
  auto* direita = new QVBoxLayout();
  direita->addWidget(criaDatas());
  direita->addWidget(criaLoja());
  topo->addLayout(direita, 1);
  janela->addLayout(topo);

  // The check list gets stretch factor 1, so it takes the dialog's extra vertical space.
  chcklstRegistros = new QListWidget(this);
  chcklstRegistros->setObjectName(QStringLiteral("chcklstRegistros"));
  chcklstRegistros->setMinimumSize(520, 220);
  janela->addWidget(chcklstRegistros, 1);

  auto* barra = new QHBoxLayout();
  SpeedButton1 = botao(this, "SpeedButton1", QStringLiteral("Relatório"));
  connect(SpeedButton1, &QToolButton::clicked, this, &TfrmSelecaoDados::SpeedButton1Click);
  barra->addWidget(SpeedButton1);
  barra->addStretch(1);
  spdbtnCancelar = botao(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmSelecaoDados::spdbtnCancelarClick);
  barra->addWidget(spdbtnCancelar);
  janela->addLayout(barra);
}

QGroupBox* TfrmSelecaoDados::criaRelatorio() {
  rdgrpRelatorio = new QGroupBox(QStringLiteral("Relatório"), this);
  rdgrpRelatorio->setObjectName(QStringLiteral("rdgrpRelatorio"));
  auto* itens = new QVBoxLayout(rdgrpRelatorio);
  // Button ids are the list positions 0, 1 and 2, matching NotaFiscal, PedidoCompra and
  // ItensNaoAtendidos, so checkedId goes straight to SelecaoDados.
  relatorios_ = new QButtonGroup(rdgrpRelatorio);
  const QStringList textos{QStringLiteral("Nota fiscal e itens"), QStringLiteral("Pedido de compra e itens"),
                           QStringLiteral("Itens não atendidos")};
  for (int i = 0; i < textos.size(); ++i) {
    auto* opcao = new QRadioButton(textos[i], rdgrpRelatorio);
    relatorios_->addButton(opcao, i);
    itens->addWidget(opcao);
  }
  // Checked to match SelecaoDados' initial PedidoCompra. setChecked does not emit idClicked, so no
  // reload happens here.
  relatorios_->button(SelecaoDados::PedidoCompra)->setChecked(true);
  connect(relatorios_, &QButtonGroup::idClicked, this, &TfrmSelecaoDados::rdgrpRelatorioClick);
  return rdgrpRelatorio;
}

QGroupBox* TfrmSelecaoDados::criaDatas() {
  auto* grupo = new QGroupBox(QStringLiteral("Seleção por data"), this);
  auto* datas = new QHBoxLayout(grupo);
  dtmpckrInicial = seletorData(grupo, "dtmpckrInicial");
  dtmpckrFinal = seletorData(grupo, "dtmpckrFinal");
  datas->addWidget(new QLabel(QStringLiteral("Data inicial"), grupo));
  datas->addWidget(dtmpckrInicial);
  datas->addWidget(new QLabel(QStringLiteral("Data final"), grupo));
  datas->addWidget(dtmpckrFinal);
  // Every change of either day reloads the list through the handlers below.
  connect(dtmpckrInicial, &QDateEdit::dateChanged, this, &TfrmSelecaoDados::dtmpckrInicialChange);
  connect(dtmpckrFinal, &QDateEdit::dateChanged, this, &TfrmSelecaoDados::dtmpckrFinalChange);
  return grupo;
}

QGroupBox* TfrmSelecaoDados::criaLoja() {
  auto* grupo = new QGroupBox(QStringLiteral("Loja"), this);
  auto* loja = new QHBoxLayout(grupo);
  cmbxCliente = new CaixaDeLojas(grupo);
  cmbxCliente->setObjectName(QStringLiteral("cmbxCliente"));
  loja->addWidget(cmbxCliente);
  return grupo;
}

void TfrmSelecaoDados::FormCreate(const QList<EntradaLoja>& lojas) {
  selecao_.FormCreate();
  mostraDatas();
  // The combo's signals stay blocked while the stores go in, and the handler is connected only
  // afterwards. The first store is therefore loaded once, by the direct call below.
  const QSignalBlocker bloqueio(cmbxCliente);
  for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);
  // With no stores the box shows nothing and no store is loaded.
  cmbxCliente->setCurrentIndex(lojas.isEmpty() ? -1 : 0);
  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmSelecaoDados::cmbxClienteChange);
  if (!lojas.isEmpty()) cmbxClienteChange();
}

void TfrmSelecaoDados::cmbxClienteChange() {
  // Index -1 leaves the current selection in SelecaoDados untouched.
  if (cmbxCliente->currentIndex() < 0) return;
  // The store code is the item data set in FormCreate.
  selecao_.cmbxClienteChange(cmbxCliente->currentData().toInt());
  mostraRegistros();
}

void TfrmSelecaoDados::rdgrpRelatorioClick() {
  selecao_.rdgrpRelatorioClick(relatorios_->checkedId());
  mostraRegistros();
}

// leDatas must run first, because the SelecaoDados handlers compare Inicial and Final. mostraDatas
// then shows any day they corrected.
void TfrmSelecaoDados::dtmpckrInicialChange() {
  leDatas();
  selecao_.dtmpckrInicialChange();
  mostraDatas();
  mostraRegistros();
}

void TfrmSelecaoDados::dtmpckrFinalChange() {
  leDatas();
  selecao_.dtmpckrFinalChange();
  mostraDatas();
  mostraRegistros();
}

// Items are read in list order, so the numbers go out in the order shown.
void TfrmSelecaoDados::SpeedButton1Click() {
  QList<qint64> marcados;
  for (int i = 0; i < chcklstRegistros->count(); ++i) {
    const QListWidgetItem* item = chcklstRegistros->item(i);
    if (item->checkState() == Qt::Checked) marcados << item->data(Qt::UserRole).toLongLong();
  }
  selecao_.SpeedButton1Click(marcados);
}

void TfrmSelecaoDados::spdbtnCancelarClick() { close(); }

void TfrmSelecaoDados::leDatas() {
  selecao_.Inicial = dtmpckrInicial->date();
  selecao_.Final = dtmpckrFinal->date();
}

void TfrmSelecaoDados::mostraDatas() {
  // Blocked so that writing back a corrected day does not call the change handlers and reload the
  // list a second time.
  const QSignalBlocker inicial(dtmpckrInicial), final(dtmpckrFinal);
  dtmpckrInicial->setDate(selecao_.Inicial);
  dtmpckrFinal->setDate(selecao_.Final);
}

void TfrmSelecaoDados::mostraRegistros() {
  // Each reload rebuilds every entry unchecked, so checks made before a change are lost.
  chcklstRegistros->clear();
  for (const RegistroSelecao& registro : selecao_.Registros) {
    auto* item = new QListWidgetItem(registro.texto, chcklstRegistros);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // The number is stored under UserRole, where SpeedButton1Click reads it back as a long long.
    item->setData(Qt::UserRole, registro.numero);
  }
}
