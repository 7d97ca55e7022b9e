/*
 * Builds the main window's menu, button bar, store combo and two pages. It hands the logic to
 * inicio_ and lojas_ and answers their Janela calls: showing or freeing the wait, message and
 * splash windows, arranging the product grid's columns and switching the timer. The global
 * frmPrincipal points at the window last constructed until that window is destroyed. Handlers run
 * through protege, so an exception reaches ApplicationEvents1Exception instead of the event loop.
 * Status tips from child widgets are caught in event and shown in stsbrStatus.
 */
#include "desk/TfrmPrincipal.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/TfrmMensagem.h"
#include "desk/Controles.h"
#include "desk/PaginaProdutos.h"
#include "desk/TfrmAguarde.h"
#include "desk/TfrmSplash.h"

TfrmPrincipal* frmPrincipal = nullptr;

namespace {
// The interval is 60000 ms, one minute between ticks. The timer is created stopped and is started
// only through HabilitaTimer.
constexpr int IntervaloTimer = 60000;
}  // namespace

TfrmPrincipal::TfrmPrincipal() {
  setObjectName(QStringLiteral("frmPrincipal"));
  setWindowTitle(QStringLiteral("e-Norva"));
  criaMenu();
  auto* centro = new QWidget(this);
  auto* layout = new QVBoxLayout(centro);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(criaBotoes());
  layout->addWidget(criaLoja());
  layout->addWidget(criaPaginas(), 1);
  setCentralWidget(centro);
  stsbrStatus = nomeia(new QStatusBar(this), "stsbrStatus");
  setStatusBar(stsbrStatus);
  Timer = nomeia(new QTimer(this), "Timer");
  Timer->setInterval(IntervaloTimer);
  // The global is set last, once every control exists.
  frmPrincipal = this;
}

TfrmPrincipal::~TfrmPrincipal() {
  // FormDestroy runs through protege, so a failure is reported instead of leaving the destructor.
  protege([this] { inicio_.FormDestroy(); });
  // The global is cleared only when it still points at this window.
  if (frmPrincipal == this) frmPrincipal = nullptr;
}

// A field's position in this list is its column number in the model, which AplicaLayout relies on.
const QStringList& TfrmPrincipal::CamposGradeProdutos() { return ModeloProdutos::Campos(); }

void TfrmPrincipal::criaMenu() {
  mnMenu = nomeia(new QMenuBar(this), "mnMenu");
  setMenuBar(mnMenu);
  mnArquivo = nomeia(mnMenu->addMenu(QStringLiteral("&Arquivo")), "mnArquivo");
  mnArqBD = nomeia(mnArquivo->addMenu(QStringLiteral("&Banco de dados")), "mnArqBD");
  mnArqBDRestaura = nomeia(mnArqBD->addAction(QStringLiteral("&Restaura backup")), "mnArqBDRestaura");
  mnArqBDRestaura->setStatusTip(QStringLiteral("Restaura o backup do banco de dados"));
  connect(mnArqBDRestaura, &QAction::triggered, this, &TfrmPrincipal::mnArqBDRestauraClick);
  mnArqBDValida = nomeia(mnArqBD->addAction(QStringLiteral("&Valida banco de dados")), "mnArqBDValida");
  mnArqBDValida->setStatusTip(QStringLiteral("Valida a estrutura do banco de dados"));
  connect(mnArqBDValida, &QAction::triggered, this, &TfrmPrincipal::mnArqBDValidaClick);
}

QWidget* TfrmPrincipal::criaBotoes() {
  pnlBotoes = nomeia(new QWidget(this), "pnlBotoes");
  auto* layout = new QHBoxLayout(pnlBotoes);
  btnProdutos = nomeia(new QToolButton(pnlBotoes), "btnProdutos");
  btnProdutos->setText(QStringLiteral("Produtos <F3>"));
  btnProdutos->setCheckable(true);
  defineHint(btnProdutos, QStringLiteral("Cadastro de produtos|Apresenta o cadastro de produtos"));
  layout->addWidget(btnProdutos);

  auto* transmissao = new QVBoxLayout();
  btnTransmitir = nomeia(new QToolButton(pnlBotoes), "btnTransmitir");
  btnTransmitir->setText(QStringLiteral("Transmitir"));
  defineHint(btnTransmitir, QStringLiteral("Transmissão de arquivos|Envia e recebe arquivos"));
  transmissao->addWidget(btnTransmitir);
  chckbxConectado = nomeia(new QCheckBox(QStringLiteral("Permanece conectado"), pnlBotoes), "chckbxConectado");
  transmissao->addWidget(chckbxConectado);
  layout->addLayout(transmissao);
  layout->addStretch(1);
  return pnlBotoes;
}

QWidget* TfrmPrincipal::criaLoja() {
  auto* painel = new QWidget(this);
  auto* layout = new QHBoxLayout(painel);
  layout->addWidget(new QLabel(QStringLiteral("Loja"), painel));
  cmbxCliente = nomeia(new QComboBox(painel), "cmbxCliente");
  cmbxCliente->setMinimumContentsLength(60);
  // activated fires only on a user's choice, not on setCurrentIndex. That is why
  // SelecionaPrimeiraLoja calls trocaLoja itself.
  connect(cmbxCliente, &QComboBox::activated, this, &TfrmPrincipal::cmbxClienteChange);
  layout->addWidget(cmbxCliente);
  layout->addStretch(1);
  return painel;
}

// Only the buttons switch pages: the tabs are not shown.
QWidget* TfrmPrincipal::criaPaginas() {
  pgcntrlPrincipal = nomeia(new QTabWidget(this), "pgcntrlPrincipal");
  pgcntrlPrincipal->tabBar()->hide();

  tbshtProdutos = nomeia(new QWidget(pgcntrlPrincipal), "tbshtProdutos");
  auto* folhaProdutos = new QVBoxLayout(tbshtProdutos);
  pnlProdutosPrincipal = nomeia(new QWidget(tbshtProdutos), "pnlProdutosPrincipal");
  auto* principal = new QVBoxLayout(pnlProdutosPrincipal);
  principal->setContentsMargins(0, 0, 0, 0);
  // The page is built on dados_, and its panels, label and grid are kept as members of this window
  // so that other code can reach them.
  paginaProdutos = nomeia(new PaginaProdutos(dados_, pnlProdutosPrincipal), "paginaProdutos");
  pnlProdutosOpcoes = paginaProdutos->pnlProdutosOpcoes;
  pnlProdutos = paginaProdutos->pnlProdutos;
  stctxtAtualizacaoPrecos = paginaProdutos->stctxtAtualizacaoPrecos;
  gridProdutos = paginaProdutos->gridProdutos;
  principal->addWidget(paginaProdutos, 1);
  folhaProdutos->addWidget(pnlProdutosPrincipal);
  pgcntrlPrincipal->addTab(tbshtProdutos, QStringLiteral("Produtos"));

  tbshtPedidos = nomeia(new QWidget(pgcntrlPrincipal), "tbshtPedidos");
  auto* paginaPedidos = new QVBoxLayout(tbshtPedidos);
  pnlPedidos = nomeia(new QWidget(tbshtPedidos), "pnlPedidos");
  paginaPedidos->addWidget(pnlPedidos);
  pgcntrlPrincipal->addTab(tbshtPedidos, QStringLiteral("Pedidos"));
  return pgcntrlPrincipal;
}

// No exception crosses the event loop: a handler's failure is the application's unexpected error.
template <typename Acao>
void TfrmPrincipal::protege(Acao acao) {
  try {
    acao();
  } catch (...) {
    // Every thrown type is caught, std or not, and passed on as an exception_ptr.
    ApplicationEvents1Exception(std::current_exception());
  }
}

void TfrmPrincipal::FormCreate() {
  protege([this] { inicio_.FormCreate(); });
}

void TfrmPrincipal::closeEvent(QCloseEvent* evento) {
  // fecha starts false, so a FormCloseQuery that throws keeps the window open.
  bool fecha = false;
  protege([&] { fecha = inicio_.FormCloseQuery(); });
  if (!fecha) {
    evento->ignore();
    return;
  }
  // FormClose runs only after the query agreed to close.
  protege([this] { inicio_.FormClose(); });
  evento->accept();
}

void TfrmPrincipal::ApplicationEvents1Exception(std::exception_ptr erro) {
  inicio_.ApplicationEvents1Exception(erro);
}

void TfrmPrincipal::mnArqBDRestauraClick() {
  protege([this] { inicio_.mnArqBDRestauraClick(); });
}

void TfrmPrincipal::mnArqBDValidaClick() {
  protege([this] { inicio_.mnArqBDValidaClick(); });
}

void TfrmPrincipal::PopulaComboClientes() {
  const QList<EntradaLoja> entradas = lojas_.PopulaComboClientes();
  cmbxCliente->clear();
  // Each entry's code becomes its item data, which trocaLoja reads back.
  for (const EntradaLoja& entrada : entradas) cmbxCliente->addItem(entrada.texto, entrada.codigo);
  // After refilling, no store is selected.
  cmbxCliente->setCurrentIndex(-1);
}

void TfrmPrincipal::cmbxClienteChange() {
  protege([this] { trocaLoja(); });
}

void TfrmPrincipal::trocaLoja() {
  // With no selection the item data is invalid and toInt gives 0.
  lojas_.cmbxClienteChange(cmbxCliente->currentData().toInt());
  // The products' calculated values are refreshed for the store just chosen.
  paginaProdutos->modelo().atualizaCalculados();
}

void TfrmPrincipal::ExibeHint(const QString& hint) { stsbrStatus->showMessage(hint); }

bool TfrmPrincipal::event(QEvent* evento) {
  if (evento->type() == QEvent::StatusTip) {
    ExibeHint(static_cast<QStatusTipEvent*>(evento)->tip());
    // Returning true ends the event here, so every status tip goes to stsbrStatus through
    // ExibeHint.
    return true;
  }
  return QMainWindow::event(evento);
}

// InicioPrincipal::Janela -------------------------------------------------------------------------

void TfrmPrincipal::CriaAguarde() {
  // The wait window is created only when frmAguarde is null; this code does not assign the
  // pointer.
  if (!frmAguarde) new TfrmAguarde();
}

void TfrmPrincipal::MostraAguarde(const QString& texto) {
  if (frmAguarde) frmAguarde->MostraAguarde(texto);
}

void TfrmPrincipal::EscondeAguarde() {
  if (frmAguarde) frmAguarde->hide();
}

// delete on a null frmAguarde does nothing.
void TfrmPrincipal::LiberaAguarde() { delete frmAguarde; }

void TfrmPrincipal::CriaMensagem() {
  if (!frmMensagem) new TfrmMensagem();
}

void TfrmPrincipal::LiberaMensagem() { delete frmMensagem; }

void TfrmPrincipal::EscondeSplash() {
  // The splash is hidden only when it exists and is visible, and ReexibeSplash shows it again only
  // when it exists and is hidden.
  if (frmSplash && frmSplash->isVisible()) frmSplash->hide();
}

void TfrmPrincipal::ReexibeSplash() {
  if (frmSplash && frmSplash->isHidden()) frmSplash->show();
}

void TfrmPrincipal::LiberaSplash() { delete frmSplash; }

// The window goes to the top-left of the screen area left free by bars and docks.
void TfrmPrincipal::PosicionaNoCanto() { move(screen()->availableGeometry().topLeft()); }

void TfrmPrincipal::ExibePaineisPrincipais(bool visiveis) {
  pnlPedidos->setVisible(visiveis);
  pnlProdutosPrincipal->setVisible(visiveis);
}

// Line i moves the column of its field to position i; names of no column are skipped.
void TfrmPrincipal::AplicaLayout(const QStringList& linhas) {
  QHeaderView* cabecalho = gridProdutos->horizontalHeader();
  const int ultima = cabecalho->count() - 1;
  for (int i = 0; i < linhas.size(); ++i) {
    const int coluna = CamposGradeProdutos().indexOf(linhas[i].section('=', 0, 0));
    if (coluna < 0) continue;
    // The target position is capped at the last section, so lines beyond the column count all push
    // their columns to the end.
    cabecalho->moveSection(cabecalho->visualIndex(coluna), qMin(i, ultima));
    cabecalho->setSectionHidden(coluna, !linhas[i].section('=', 1).startsWith('S'));
  }
  // Once the order is set, the page formats the quantity, total, discount and promotion columns.
  paginaProdutos->modelo().FormataColunasProdutos(ColunaQuantidade, ColunaTotal, ColunaDesconto, ColunaPromocao);
}

void TfrmPrincipal::DefineConectado(bool conectado) { chckbxConectado->setChecked(conectado); }

void TfrmPrincipal::HabilitaOpcoesProdutos(bool habilitado) { pnlProdutosOpcoes->setEnabled(habilitado); }

// Starting a running timer would restart its period.
void TfrmPrincipal::HabilitaTimer(bool habilitado) {
  if (!habilitado) Timer->stop();
  else if (!Timer->isActive()) Timer->start();
}

void TfrmPrincipal::SelecionaPrimeiraLoja() {
  PopulaComboClientes();
  // Index 0 is the first store. With an empty combo the selection stays at -1 and trocaLoja
  // receives 0.
  cmbxCliente->setCurrentIndex(0);
  trocaLoja();
}

void TfrmPrincipal::ExibePaginaProdutos() {
  // The button is checked as well, since the hidden tab bar cannot show which page is current.
  btnProdutos->setChecked(true);
  pgcntrlPrincipal->setCurrentWidget(tbshtProdutos);
}

// The start-up opens the window's tables after the first store switch showed the products.
void TfrmPrincipal::RepintaProdutos() { paginaProdutos->modelo().recarrega(); }

// Maximized is added to the current state, and the other state flags are kept.
void TfrmPrincipal::Maximiza() { setWindowState(windowState() | Qt::WindowMaximized); }

// ListaLojas::Janela --------------------------------------------------------------------------------

void TfrmPrincipal::MostraAtualizacaoPrecos(const QString& texto) { stctxtAtualizacaoPrecos->setText(texto); }

// click emits the button's signals as a user press would, so the same transmission handler runs.
void TfrmPrincipal::TransmiteArquivos() { btnTransmitir->click(); }

void TfrmPrincipal::ReconstroiProdutos() {
  // Rebuilds the product list for the store in the combo, then refills the promotions combo.
  paginaProdutos->rdbtnProdutosClick(cmbxCliente);
  paginaProdutos->PopulaComboPromocoes();
}
