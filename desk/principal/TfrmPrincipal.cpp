/*
 * Builds and runs the main window: a menu, a button bar, a store combo, two pages switched by
 * buttons rather than tabs, a status bar with an activity panel and a one-minute timer. The work
 * is handed to helper objects: inicio_ for start-up and close, pedidos_, operacoes_ and marcacao_
 * for orders, lojas_ for stores, transmissao_ for sessions and imports, and tarefas_ for timer
 * jobs. The window implements the Janela interfaces those objects call back. Most handlers run
 * inside protege, which counts the handlers in progress and routes their exceptions to the
 * unexpected-error handler. A close requested while a handler runs is deferred until the count
 * returns to zero. The global frmPrincipal names the live window.
 */
#include "desk/principal/TfrmPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Programa.h"
#include "core/Sistema.h"
#include "core/db/ErroBanco.h"
#include "core/gui/Ajuda.h"
#include "core/gui/ImportaComProgresso.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "core/gui/TfrmMensagem.h"
#include "core/gui/TfrmMensagens.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"
#include "desk/comum/FiltroEventos.h"
#include "desk/comum/TfrmAguarde.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/configuracao/TfrmArquivoLojas.h"
#include "desk/configuracao/TfrmParametrosSistema.h"
#include "desk/devolucoes/TfrmDevolucoes.h"
#include "desk/envio/TfrmPedidoTransmitir.h"
#include "desk/envio/TfrmTransmissaoMensagens.h"
#include "desk/notas/NotasEletronicas.h"
#include "desk/notas/TfrmEspelhoNF.h"
#include "desk/notas/TfrmEstatisticasOL.h"
#include "desk/notas/TfrmTitPag.h"
#include "desk/pedidos/TfrmAplicarPromoNegoc.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "desk/pedidos/TfrmValidacaoPedido.h"
#include "desk/principal/TfrmAbout.h"
#include "desk/principal/TfrmLogs.h"
#include "desk/principal/TfrmSplash.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmLayout.h"
#include "desk/produtos/TfrmPromocoes.h"
#include "desk/relatorio/TfrmSelecaoDados.h"
#include "transmission/TfrmComunicacao.h"

// Set at the end of the constructor. Cleared by the destructor only while it still names that
// window.
TfrmPrincipal* frmPrincipal = nullptr;

namespace {
// In milliseconds, so the periodic jobs get one tick per minute.
constexpr int IntervaloTimer = 60000;
}  // namespace

// Builds the widgets from top to bottom, then wires the orders cursor, publishes the window and
// registers its shutdown.
TfrmPrincipal::TfrmPrincipal() : marcacao_(dados_, ValidaPedido) {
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
  criaTeclasEAjuda();
  stsbrStatus = nomeia(new QStatusBar(this), "stsbrStatus");
  setStatusBar(stsbrStatus);
  Timer = nomeia(new QTimer(this), "Timer");
  Timer->setInterval(IntervaloTimer);
  // Must follow the status bar and the timer: it adds a panel to the bar and connects the timer's
  // timeout.
  ligaTransmissao();
  // Each scroll of the orders cursor refreshes the current order and the orders page. The
  // destructor removes this binding.
  dados_.tblPEDIDOS_DE_VENDA.afterScroll = [this](DataSet&) { pedidoRolou(); };
  frmPrincipal = this;
  // From here on, the program's shutdown hides and deletes this window through Encerra.
  DefineEncerramentoPrograma([this] { Encerra(); });
}

TfrmPrincipal::~TfrmPrincipal() {
  // Cleared first, so the protege call below cannot end at depth zero and call close() on a window
  // being destroyed.
  fechamentoAdiado_ = false;
  // Inside protege, so a failure of FormDestroy goes to the unexpected-error handler instead of
  // leaving the destructor.
  protege([this] { inicio_.FormDestroy(); });
  // The orders page reads through cursors of its own on the data module's database.
  dados_.tblPEDIDOS_DE_VENDA.afterScroll = nullptr;
  // Deleted here, in the destructor body, because the QWidget base deletes its children only after
  // the members have been destroyed.
  delete paginaPedidos;
  // Another window may have replaced the pointer. Only the window it still names clears it and the
  // shutdown callback.
  if (frmPrincipal != this) return;
  frmPrincipal = nullptr;
  DefineEncerramentoPrograma({});
}

// Stops the timer so no tick follows, then hides the window and deletes it once control returns to
// the event loop. Neither hide nor deleteLater goes through closeEvent, so there is no
// confirmation and no FormClose.
void TfrmPrincipal::Encerra() {
  Timer->stop();
  hide();
  deleteLater();
}

// Each item comes from criaItem with its text, status-bar hint and handler. Several items share a
// handler with a button or a key, such as Produtos with the F3 button and Sair with the bar's Sair
// button.
void TfrmPrincipal::criaMenu() {
  mnMenu = nomeia(new QMenuBar(this), "mnMenu");
  setMenuBar(mnMenu);
  using T = TfrmPrincipal;
  mnArquivo = nomeia(mnMenu->addMenu(QStringLiteral("&Arquivo")), "mnArquivo");
  mnArqAtualizacoes = criaItem(mnArquivo, "mnArqAtualizacoes", "&Atualizações", "Atualiza arquivos pendentes",
                               &T::mnArqAtualizacoesClick);
  mnArquivoProdutos = criaItem(mnArquivo, "mnArquivoProdutos", "&Produtos", "Apresenta o cadastro de produtos", &T::PGCNTR);
  mnArquivoPromocoes = criaItem(mnArquivo, "mnArquivoPromocoes", "Pr&omoções", "Apresenta as promoções válidas",
                                &T::btnPromocoesClick);
  mnArquivoNotasfiscais = criaItem(mnArquivo, "mnArquivoNotasfiscais", "&Notas fiscais",
                                   "Apresenta os itens, títulos e lotes das notas fiscais", &T::mnArquivoNotasfiscaisClick);
  mnArquivoNotasEletronicas =
      criaItem(mnArquivo, "mnArquivoNotasEletronicas", "Notas eletrôn&icas (NF-e)",
               "Abre a pasta que contém as notas eletrônicas (NF-e) recebidas.", &T::mnArquivoNotasEletronicasClick);
  mnArquivoTitulosAPagar =
      criaItem(mnArquivo, "mnArquivoTitulosAPagar", "&Títulos a pagar",
               "Apresenta os títulos a pagar e as notas que compõem o título", &T::mnArquivoTitulosAPagarClick);
  mnArquivoDevolucoes =
      criaItem(mnArquivo, "mnArquivoDevolucoes", "&Devoluções",
               "Permite selecionar itens e solicitar a devolução de mercadoria", &T::mnArquivoDevolucoesClick);
  mnArquivoEstatsticasOL =
      criaItem(mnArquivo, "mnArquivoEstatsticasOL", "&Estatísticas OL", "", &T::mnArquivoEstatsticasOLClick);
  mnArquivoLojas = criaItem(mnArquivo, "mnArquivoLojas", "&Lojas", "Apresenta o cadastro de lojas", &T::mnArquivoLojasClick);
  mnArquivo->addSeparator();
  mnArqBD = nomeia(mnArquivo->addMenu(QStringLiteral("&Banco de dados")), "mnArqBD");
  mnArqBDRestaura = criaItem(mnArqBD, "mnArqBDRestaura", "&Restaura backup", "Restaura o backup do banco de dados",
                             &T::mnArqBDRestauraClick);
  mnArqBDValida = criaItem(mnArqBD, "mnArqBDValida", "&Valida banco de dados", "Valida a estrutura do banco de dados",
                           &T::mnArqBDValidaClick);
  mnArquivo->addSeparator();
  mnArquivoSair = criaItem(mnArquivo, "mnArquivoSair", "Sai&r", "Fecha o programa", &T::btnSairClick);

  mnPedidos = nomeia(mnMenu->addMenu(QStringLiteral("&Pedidos")), "mnPedidos");
  mnPedidosNovo = criaItem(mnPedidos, "mnPedidosNovo", "&Novo", "Cria um pedido de compra", &T::mnPedidosNovoClick);
  mnPedidosExcluir =
      criaItem(mnPedidos, "mnPedidosExcluir", "E&xcluir", "Exclui um pedido de compra", &T::mnPedidosExcluirClick);
  mnPedidosDuplicar =
      criaItem(mnPedidos, "mnPedidosDuplicar", "&Duplicar", "Duplica um pedido de compra", &T::mnPedidosDuplicarClick);
  mnPedidosAplicarPromocaoNegociada = criaItem(mnPedidos, "mnPedidosAplicarPromocaoNegociada", "Aplicar promoção negociada",
                                               "", &T::mnPedidosAplicarPromocaoNegociadaClick);
  mnPedidos->addSeparator();
  mnPedidosImportar =
      criaItem(mnPedidos, "mnPedidosImportar", "&Importação", "Importa um pedido de compra", &T::mnPedidosImportarClick);
  // Marking uses the double-click path of the orders grid, which toggles the mark as F6 does.
  mnPedidosMarcar = criaItem(mnPedidos, "mnPedidosMarcar", "Marcar para envio", "", &T::gridPedidosDblClick);

  mnTransmissao = nomeia(mnMenu->addMenu(QStringLiteral("&Transmissão")), "mnTransmissao");
  mnTransmissaoTransmitir = criaItem(mnTransmissao, "mnTransmissaoTransmitir", "&Transmitir arquivos",
                                     "Transmite arquivos do sistema (pedidos e mensagens)", &T::btnTransmitirClick);
  mnTransmissao->addSeparator();
  mnTransmissaoMensagens = criaItem(mnTransmissao, "mnTransmissaoMensagens", "&Mensagens",
                                    "Apresenta as mensagens enviadas e recebidas", &T::mnTransmissaoMensagensClick);

  // The three reports are chosen in the one selection window.
  mnRelatorios = nomeia(mnMenu->addMenu(QStringLiteral("&Relatórios")), "mnRelatorios");
  mnRelatoriosNotasFiscais = criaItem(mnRelatorios, "mnRelatoriosNotasFiscais", "Notas fiscais",
                                      "Seleção e geração do relatório de notas fiscais", &T::btnRelatoriosClick);
  mnRelatoriosPedidos = criaItem(mnRelatorios, "mnRelatoriosPedidos", "&Pedidos de compra",
                                 "Seleção e geração do relatório de pedidos de compra", &T::btnRelatoriosClick);
  mnRelatoriosItensNaoAtendidos =
      criaItem(mnRelatorios, "mnRelatoriosItensNaoAtendidos", "Itens não atendidos",
               "Seleção e geração do relatório de pedidos de compra com itens faltantes", &T::btnRelatoriosClick);

  mnOpcoes = nomeia(mnMenu->addMenu(QStringLiteral("&Opções")), "mnOpcoes");
  mnOpcoesOcorrencias =
      criaItem(mnOpcoes, "mnOpcoesOcorrencias", "&Ocorrências", "Ocorrências do sistema", &T::mnOpcoesOcorrenciasClick);
  Layoutdatabela1 = criaItem(mnOpcoes, "Layoutdatabela1", "Layout da tabela",
                             "Altera o layout das colunas exibidas no cadastro de produtos", &T::Layoutdatabela1Click);
  mnOpcoesSistema =
      criaItem(mnOpcoes, "mnOpcoesSistema", "&Sistema", "Apresenta os parâmetros do sistema", &T::mnOpcoesSistemaClick);

  mnAjuda = nomeia(mnMenu->addMenu(QStringLiteral("A&juda")), "mnAjuda");
  mnAjudaSobre = criaItem(mnAjuda, "mnAjudaSobre", "&Sobre", "Apresenta informações do sistema", &T::mnAjudaSobreClick);
}

// The bar gets its layout before criaBotao runs, because criaBotao appends to pnlBotoes' layout.
QWidget* TfrmPrincipal::criaBotoes() {
  pnlBotoes = nomeia(new QWidget(this), "pnlBotoes");
  auto* layout = new QHBoxLayout(pnlBotoes);
  btnProdutos = nomeia(new QToolButton(pnlBotoes), "btnProdutos");
  btnProdutos->setText(QStringLiteral("Produtos <F3>"));
  btnProdutos->setCheckable(true);
  defineHint(btnProdutos, QStringLiteral("Cadastro de produtos|Apresenta o cadastro de produtos"));
  connect(btnProdutos, &QToolButton::clicked, this, &TfrmPrincipal::PGCNTR);
  layout->addWidget(btnProdutos);
  btnPedidos = nomeia(new QToolButton(pnlBotoes), "btnPedidos");
  btnPedidos->setText(QStringLiteral("Pedidos <F4>"));
  btnPedidos->setCheckable(true);
  defineHint(btnPedidos, QStringLiteral("Cadastro de pedidos|Apresenta os pedidos e seus itens "));
  connect(btnPedidos, &QToolButton::clicked, this, &TfrmPrincipal::btnPedidosClick);
  layout->addWidget(btnPedidos);
  // The two page buttons form an exclusive QButtonGroup, so at most one is checked, the one whose
  // page is in front.
  auto* paginas = new QButtonGroup(pnlBotoes);
  paginas->addButton(btnProdutos);
  paginas->addButton(btnPedidos);
  spdbtnNovoPedido = nomeia(new QToolButton(pnlBotoes), "spdbtnNovoPedido");
  spdbtnNovoPedido->setText(QStringLiteral("Novo Pedido <F7>"));
  defineHint(spdbtnNovoPedido, QStringLiteral("Criação de pedido de compra|Cria um pedido de compra"));
  connect(spdbtnNovoPedido, &QToolButton::clicked, this, &TfrmPrincipal::spdbtnNovoPedidoClick);
  layout->addWidget(spdbtnNovoPedido);
  btnRelatorios = criaBotao("btnRelatorios", "Relatórios <F8>",
                            "Geração de relatórios|Gera relatórios de pedidos, notas fiscais e itens faltantes",
                            &TfrmPrincipal::btnRelatoriosClick);
  spdbtnLogs = criaBotao("spdbtnLogs", "Ocorrências <F9>",
                         "Ocorrências do sistema|Apresenta as ocorrências (atualizações, erros) do sistema",
                         &TfrmPrincipal::mnOpcoesOcorrenciasClick);

  auto* transmissao = new QVBoxLayout();
  // Its click is connected in ligaTransmissao, together with the timer and the status-bar panel.
  btnTransmitir = nomeia(new QToolButton(pnlBotoes), "btnTransmitir");
  btnTransmitir->setText(QStringLiteral("Transmitir"));
  defineHint(btnTransmitir, QStringLiteral("Transmissão de arquivos|Envia e recebe arquivos"));
  transmissao->addWidget(btnTransmitir);
  chckbxConectado = nomeia(new QCheckBox(QStringLiteral("Permanece conectado"), pnlBotoes), "chckbxConectado");
  transmissao->addWidget(chckbxConectado);
  layout->addLayout(transmissao);
  btnAjuda = criaBotao("btnAjuda", "Ajuda <F1>", "Ajuda|Abre a tela de ajuda do programa", &TfrmPrincipal::btnAjudaClick);
  btnSair = criaBotao("btnSair", "Sair", "Fecha o programa|Encerra a execução do programa", &TfrmPrincipal::btnSairClick);
  // The stretch after the last button keeps the buttons packed at the left.
  layout->addStretch(1);
  return pnlBotoes;
}

QWidget* TfrmPrincipal::criaLoja() {
  auto* painel = new QWidget(this);
  auto* layout = new QHBoxLayout(painel);
  layout->addWidget(new QLabel(QStringLiteral("Loja"), painel));
  cmbxCliente = nomeia(new CaixaDeLojas(painel), "cmbxCliente");
  // activated fires only on a user's choice, not on setCurrentIndex. Code that selects a store
  // itself must call trocaLoja as well.
  connect(cmbxCliente, &QComboBox::activated, this, &TfrmPrincipal::cmbxClienteChange);
  layout->addWidget(cmbxCliente);
  layout->addStretch(1);
  // Later set from the summary's tipo by MostraResumo.
  pnlTipoPedido = nomeia(new QLabel(QStringLiteral("Pedido normal"), painel), "pnlTipoPedido");
  pnlTipoPedido->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
  layout->addWidget(pnlTipoPedido);
  return painel;
}

// Only the buttons switch pages: the tabs are not shown.
QWidget* TfrmPrincipal::criaPaginas() {
  pgcntrlPrincipal = nomeia(new QTabWidget(this), "pgcntrlPrincipal");
  pgcntrlPrincipal->tabBar()->hide();

  criaPaginaProdutos();
  criaPaginaPedidos();
  // The tab's keys switch pages too: each page comes as its button brings it.
  connect(pgcntrlPrincipal, &QTabWidget::currentChanged, this, [this] {
    // The check on the button state stops a switch made by a button from calling the handler
    // twice: PGCNTR and btnPedidosClick check their button before changing the page.
    if (pgcntrlPrincipal->currentWidget() == tbshtProdutos && !btnProdutos->isChecked()) PGCNTR();
    else if (pgcntrlPrincipal->currentWidget() == tbshtPedidos && !btnPedidos->isChecked()) btnPedidosClick();
  });
  return pgcntrlPrincipal;
}

void TfrmPrincipal::criaPaginaProdutos() {
  tbshtProdutos = nomeia(new QWidget(pgcntrlPrincipal), "tbshtProdutos");
  auto* folhaProdutos = new QVBoxLayout(tbshtProdutos);
  pnlProdutosPrincipal = nomeia(new QWidget(tbshtProdutos), "pnlProdutosPrincipal");
  auto* principal = new QVBoxLayout(pnlProdutosPrincipal);
  principal->setContentsMargins(0, 0, 0, 0);
  // The product page owns its panels and grid. The window keeps pointers to them under the names
  // the rest of the code uses.
  paginaProdutos = nomeia(new PaginaProdutos(dados_, pnlProdutosPrincipal), "paginaProdutos");
  pnlProdutosOpcoes = paginaProdutos->pnlProdutosOpcoes;
  pnlProdutos = paginaProdutos->pnlProdutos;
  stctxtAtualizacaoPrecos = paginaProdutos->stctxtAtualizacaoPrecos;
  gridProdutos = paginaProdutos->gridProdutos;
  connect(paginaProdutos->btnPromocoes, &QPushButton::clicked, this, &TfrmPrincipal::btnPromocoesClick);
  // The page's request to create an order. If CriaPedidoDeCompra throws, protege reports the error
  // and the page receives false, because criado keeps its initial value.
  paginaProdutos->criaPedido = [this] {
    qint64 numero = 0;
    bool criado = false;
    protege([&] { criado = pedidos_.CriaPedidoDeCompra(true, 0, 0, 0, numero); });
    return criado;
  };
  paginaProdutos->mostraResumo = [this] { protege([this] { pedidos_.MostraResumo(); }); };
  // The order summary sits above the product page, which takes all the spare height (stretch 1).
  resumoPedido = new PainelResumoPedido(pnlProdutosPrincipal);
  principal->addWidget(resumoPedido);
  principal->addWidget(paginaProdutos, 1);
  folhaProdutos->addWidget(pnlProdutosPrincipal);
  pgcntrlPrincipal->addTab(tbshtProdutos, QStringLiteral("Produtos"));
}

void TfrmPrincipal::criaPaginaPedidos() {
  tbshtPedidos = nomeia(new QWidget(pgcntrlPrincipal), "tbshtPedidos");
  auto* folhaPedidos = new QVBoxLayout(tbshtPedidos);
  // Kept in paginaPedidos so that the destructor can delete it before the members go.
  paginaPedidos = nomeia(new PaginaPedidos(dados_, tbshtPedidos), "pnlPedidos");
  pnlPedidos = paginaPedidos;
  gridPedidos = paginaPedidos->gridPedidos;
  gridPedStatus = paginaPedidos->gridPedStatus;
  gridPEDITENS = paginaPedidos->gridPEDITENS;
  // The page's own protected actions share this window's protege, so they count toward a deferred
  // close.
  paginaPedidos->protege = [this](const std::function<void()>& acao) { protege(acao); };
  // Keys the page reports reach gridPedidosKeyDown, where F6 toggles the mark.
  connect(paginaPedidos, &PaginaPedidos::teclaPedidos, this, &TfrmPrincipal::gridPedidosKeyDown);
  connect(gridPedidos, &QTableView::doubleClicked, this, &TfrmPrincipal::gridPedidosDblClick);
  connect(gridPEDITENS, &QTableView::doubleClicked, this, &TfrmPrincipal::gridPEDITENSDblClick);
  folhaPedidos->addWidget(paginaPedidos);
  pgcntrlPrincipal->addTab(tbshtPedidos, QStringLiteral("Pedidos"));
}

// No exception crosses the event loop: a handler's failure is the application's unexpected error.
// A close that waited for the handler runs once the outermost one has returned.
template <typename Acao>
void TfrmPrincipal::protege(Acao acao) {
  // Counts the handlers still on the stack. A handler that opens a modal window lets other
  // handlers run inside it, so the count can pass one.
  ++emAndamento_;
  try {
    acao();
  } catch (...) {
    // Every exception type, not only std::exception, reaches the handler as an exception_ptr.
    ApplicationEvents1Exception(std::current_exception());
  }
  // Only the outermost handler closes: going from 2 to 1 does nothing, from 1 to 0 calls close().
  // That re-enters closeEvent, which skips the question because the close is already confirmed.
  if (--emAndamento_ == 0 && fechamentoAdiado_) close();
}

void TfrmPrincipal::FormCreate() {
  // Reinicia calls this again to repeat the whole start-up.
  protege([this] { inicio_.FormCreate(); });
}

// Asked once: a close that waits for a session or an import is not asked again.
void TfrmPrincipal::closeEvent(QCloseEvent* evento) {
  // Ignored first. Only the path that reaches the end accepts the event, so each early return
  // keeps the window open.
  evento->ignore();
  // A deferred close was already confirmed once, so FormCloseQuery is not asked again.
  if (!fechamentoAdiado_) {
    bool fecha = false;
    protege([&] { fecha = inicio_.FormCloseQuery(); });
    if (!fecha) return;
  }
  // A handler is still running, such as a session started from the Transmitir button. The close is
  // recorded and the transmission is asked to stop. This nested protege returns to a count above
  // zero, so protege closes later, when the outer handler ends.
  if (emAndamento_ > 0) {
    fechamentoAdiado_ = true;
    protege([this] { transmissao_.Interrompe(); });
    return;
  }
  fechamentoAdiado_ = false;
  // Keeps TimerTimer from restarting the timer once the close is accepted.
  fechada_ = true;
  Timer->stop();
  // Runs with the timer already stopped, so no periodic job overlaps the closing work.
  protege([this] { inicio_.FormClose(); });
  evento->accept();
}

void TfrmPrincipal::ApplicationEvents1Exception(std::exception_ptr erro) {
  // Also the target of every protege. The start-up object reports the error.
  inicio_.ApplicationEvents1Exception(erro);
}

void TfrmPrincipal::mnArqBDRestauraClick() {
  protege([this] { inicio_.mnArqBDRestauraClick(); });
}

void TfrmPrincipal::mnArqBDValidaClick() {
  protege([this] { inicio_.mnArqBDValidaClick(); });
}

void TfrmPrincipal::PopulaComboClientes() {
  // Each entry's store code becomes the item's data. Index -1 leaves no store selected, so the
  // caller chooses one.
  const QList<EntradaLoja> entradas = lojas_.PopulaComboClientes();
  cmbxCliente->clear();
  for (const EntradaLoja& entrada : entradas) cmbxCliente->addItem(entrada.texto, entrada.codigo);
  cmbxCliente->setCurrentIndex(-1);
}

void TfrmPrincipal::cmbxClienteChange() {
  protege([this] {
    // Switches the store and recomputes the product page before the order grids are refreshed for
    // the new store.
    trocaLoja();
    AtualizaGradesPedidos();
  });
}

void TfrmPrincipal::mnPedidosNovoClick() {
  protege([this] { pedidos_.mnPedidosNovoClick(); });
}

// Triggers the menu action, so the button, F7 and the menu share one handler.
void TfrmPrincipal::spdbtnNovoPedidoClick() { mnPedidosNovo->trigger(); }

void TfrmPrincipal::mnPedidosExcluirClick() {
  protege([this] { pedidos_.mnPedidosExcluirClick(); });
}

void TfrmPrincipal::mnPedidosDuplicarClick() {
  protege([this] { operacoes_.mnPedidosDuplicarClick(); });
}

void TfrmPrincipal::mnPedidosAplicarPromocaoNegociadaClick() {
  protege([this] { operacoes_.mnPedidosAplicarPromocaoNegociadaClick(); });
}

void TfrmPrincipal::mnPedidosImportarClick() {
  protege([this] { operacoes_.mnPedidosImportarClick(); });
}

// The store table is read again however the editor ended.
void TfrmPrincipal::mnArquivoLojasClick() {
  try {
    TfrmArquivoLojas janela(dados_.dtbsOffLine);
    ExibeModal(janela);
  } catch (const std::exception&) {
  }
  protege([this] {
    if (dados_.tblCLIENTES.active()) dados_.tblCLIENTES.refresh();
  });
}

void TfrmPrincipal::gridPEDITENSDblClick() {
  protege([this] {
    const QModelIndex atual = gridPEDITENS->currentIndex();
    // Moves the items cursor to the clicked row. Grid rows count from 0 and record numbers from 1,
    // so row 4 is record 5.
    if (atual.isValid()) dados_.tblITENS_DOS_PEDIDOS_DE_VENDA.setRecNo(atual.row() + 1);
    pedidos_.gridPEDITENSDblClick();
  });
}

QList<EntradaLoja> TfrmPrincipal::entradasLojas() const {
  // Built from the combo's items in their order, with each item's code. Every window that takes a
  // store list receives this list.
  QList<EntradaLoja> lojas;
  for (int i = 0; i < cmbxCliente->count(); ++i)
    lojas << EntradaLoja{cmbxCliente->itemText(i), cmbxCliente->itemData(i).toInt()};
  return lojas;
}

// The browser's errors are ignored.
void TfrmPrincipal::btnPromocoesClick() {
  try {
    TfrmPromocoes janela(dados_.dtbsOffLine, entradasLojas(),
                         cmbxCliente->currentIndex() < 0 ? -1 : cmbxCliente->currentData().toInt(),
                         paginaProdutos->cmbxPromocoes->currentIndex(), this);
    ExibeModal(janela);
  } catch (const std::exception&) {
  }
}

// The order under the orders cursor becomes the current order.
void TfrmPrincipal::PGCNTR() {
  protege([this] {
    ExibePaginaProdutos();
    pedidos_.AtualizaRegistroPedido();
  });
  // Outside protege, so focus moves whenever the window is visible, even if the page switch threw.
  if (isVisible()) gridProdutos->setFocus();
}

void TfrmPrincipal::btnPedidosClick() {
  // Checked before the page changes, so the currentChanged handler does not call this again.
  btnPedidos->setChecked(true);
  pgcntrlPrincipal->setCurrentWidget(tbshtPedidos);
  protege([this] { AtualizaGradesPedidos(); });
  if (isVisible()) gridPedidos->setFocus();
}

void TfrmPrincipal::pedidoRolou() {
  // Runs on every scroll of the orders cursor, as bound in the constructor.
  protege([this] {
    pedidos_.AtualizaRegistroPedido();
    paginaPedidos->AcompanhaCursor();
  });
}

void TfrmPrincipal::trocaLoja() {
  // With no current item, currentData is an invalid QVariant and toInt gives 0 as the store code.
  lojas_.cmbxClienteChange(cmbxCliente->currentData().toInt());
  paginaProdutos->modelo().atualizaCalculados();
}

void TfrmPrincipal::ExibeHint(const QString& hint) { stsbrStatus->showMessage(hint); }

bool TfrmPrincipal::event(QEvent* evento) {
  // Status tips from menu items and widgets arrive here as StatusTip events. They are shown
  // through ExibeHint and consumed.
  if (evento->type() == QEvent::StatusTip) {
    ExibeHint(static_cast<QStatusTipEvent*>(evento)->tip());
    return true;
  }
  return QMainWindow::event(evento);
}

// InicioPrincipal::Janela -------------------------------------------------------------------------

void TfrmPrincipal::CriaAguarde() {
  if (!frmAguarde) new TfrmAguarde();
}

void TfrmPrincipal::MostraAguarde(const QString& texto) {
  if (frmAguarde) frmAguarde->MostraAguarde(texto);
}

void TfrmPrincipal::EscondeAguarde() {
  if (frmAguarde) frmAguarde->hide();
}

// Deleting a null pointer does nothing, so this call is harmless when no wait window exists.
void TfrmPrincipal::LiberaAguarde() { delete frmAguarde; }

void TfrmPrincipal::CriaMensagem() {
  if (!frmMensagem) new TfrmMensagem();
}

void TfrmPrincipal::LiberaMensagem() { delete frmMensagem; }

void TfrmPrincipal::EscondeSplash() {
  if (frmSplash && frmSplash->isVisible()) frmSplash->hide();
}

void TfrmPrincipal::ReexibeSplash() {
  if (frmSplash && frmSplash->isHidden()) frmSplash->show();
}

void TfrmPrincipal::LiberaSplash() { delete frmSplash; }

// The frame's corner, not the client area's: restored from maximised, the title bar is on screen.
void TfrmPrincipal::PosicionaNoCanto() { PoeMolduraEm(*this, screen()->availableGeometry().topLeft()); }

void TfrmPrincipal::ExibePaineisPrincipais(bool visiveis) {
  // The order and product panels are shown or hidden together. The page buttons are left as they
  // are.
  pnlPedidos->setVisible(visiveis);
  pnlProdutosPrincipal->setVisible(visiveis);
}

// Line i moves the column of its field to position i; names of no column are skipped.
void TfrmPrincipal::AplicaLayout(const QStringList& linhas) { paginaProdutos->AplicaLayout(linhas); }

void TfrmPrincipal::DefineConectado(bool conectado) { chckbxConectado->setChecked(conectado); }

void TfrmPrincipal::HabilitaOpcoesProdutos(bool habilitado) { pnlProdutosOpcoes->setEnabled(habilitado); }

// Starting a running timer would restart its period.
void TfrmPrincipal::HabilitaTimer(bool habilitado) {
  // Stops the timer when disabling. When enabling, it starts the timer only if it is not already
  // running.
  if (!habilitado) Timer->stop();
  else if (!Timer->isActive()) Timer->start();
}

void TfrmPrincipal::SelecionaPrimeiraLoja() {
  PopulaComboClientes();
  // setCurrentIndex does not emit activated, so trocaLoja is called directly. If the combo is
  // empty the index stays -1 and trocaLoja receives code 0.
  cmbxCliente->setCurrentIndex(0);
  trocaLoja();
}

void TfrmPrincipal::ExibePaginaProdutos() {
  // Checked before the page changes, so the currentChanged handler does not call PGCNTR.
  btnProdutos->setChecked(true);
  pgcntrlPrincipal->setCurrentWidget(tbshtProdutos);
}

// The start-up opens the window's tables after the first store switch showed the products.
void TfrmPrincipal::RepintaProdutos() { paginaProdutos->modelo().recarrega(); }

void TfrmPrincipal::Maximiza() { setWindowState(windowState() | Qt::WindowMaximized); }

// ListaLojas::Janela --------------------------------------------------------------------------------

void TfrmPrincipal::MostraAtualizacaoPrecos(const QString& texto) { stctxtAtualizacaoPrecos->setText(texto); }

// Goes through the button, so while Transmitir is disabled nothing happens.
void TfrmPrincipal::TransmiteArquivos() { btnTransmitir->click(); }

void TfrmPrincipal::ReconstroiProdutos() {
  // Rebuilds the product list for the combo's store, then refills the promotions combo.
  paginaProdutos->rdbtnProdutosClick(cmbxCliente);
  paginaProdutos->PopulaComboPromocoes();
}

// PedidosPrincipal::Janela -------------------------------------------------------------------------

int TfrmPrincipal::SelecionaLoja(int& Ent1, double& Ent2, QString& PromocaoNegociada) {
  QString texto;
  // The selection's text out-parameter stays in this function and is not returned.
  return ::SelecionaLoja(dados_.dtbsOffLine, true, Ent1, Ent2, PromocaoNegociada, texto);
}

// A store no longer listed (deactivated meanwhile) keeps the selected store and its filter.
void TfrmPrincipal::SelecionaLojaDaLista(qint64 loja) {
  // The items hold int data, as PopulaComboClientes stored it, so the 64-bit code is narrowed
  // before the search.
  const int entrada = cmbxCliente->findData(int(loja));
  if (entrada < 0) {
    // The order table is filtered again, and the store is not changed.
    dados_.tblPEDIDOS_DE_VENDA.setFiltered(true);
    return;
  }
  cmbxCliente->setCurrentIndex(entrada);
  trocaLoja();
  AtualizaGradesPedidos();
}

bool TfrmPrincipal::PaginaProdutosNaFrente() { return pgcntrlPrincipal->currentWidget() == tbshtProdutos; }

void TfrmPrincipal::PrimeiroProduto() { paginaProdutos->PrimeiroProduto(); }

void TfrmPrincipal::ReposicionaProdutos(const QString& descricao) { paginaProdutos->ReposicionaProdutos(descricao); }

void TfrmPrincipal::MostraStatusPedido(const QString& status) { resumoPedido->stctxtStatusPedido->setText(status); }

void TfrmPrincipal::MostraResumo(const ResumoPedido& resumo) {
  resumoPedido->MostraResumo(resumo);
  // The order type also goes to the label in the store bar.
  pnlTipoPedido->setText(resumo.tipo);
}

void TfrmPrincipal::AtualizaGradesPedidos() { paginaPedidos->AtualizaGrades(); }

// OperacoesPedidos::Janela -------------------------------------------------------------------------

void TfrmPrincipal::SelecionaArquivosPedidos() {
  ::SelecionaArquivosPedidos(dados_.dtbsOffLine, entradasLojas(), cmbxCliente->currentData().toInt(),
                             dados_.PedidosFaturar, dados_.PedidosImportar);
}

int TfrmPrincipal::SolicitaPromocaoNegociada(QString& Codigo, ModoPromocaoNegociada& Modo) {
  return ::SolicitaPromocaoNegociada(Codigo, Modo);
}

void TfrmPrincipal::SelecionaPedidoDuplicar(int& Ent1, qint64& Ent2, qint64& Numero) {
  ::SelecionaPedidoDuplicar(dados_, Ent1, Ent2, Numero);
}

// Binds or unbinds the orders page's grids, as the caller asks.
void TfrmPrincipal::LigaGradesPedidos(bool ligadas) { paginaPedidos->LigaGrades(ligadas); }

// Menus, button bar and keys --------------------------------------------------------------------------

namespace {
// The errors of a window that the menu ignores.
template <typename Acao>
void ignoraErros(Acao acao) {
  // Only std::exception is swallowed. Any other exception type propagates to the caller.
  try {
    acao();
  } catch (const std::exception&) {
  }
}
}  // namespace

// The texts are read as UTF-8 because they contain accented letters. The hint becomes the status
// tip that event() shows. A null handler leaves the item disabled.
QAction* TfrmPrincipal::criaItem(QMenu* menu, const char* nome, const char* texto, const char* hint,
                                 void (TfrmPrincipal::*handler)()) {
  QAction* item = nomeia(menu->addAction(QString::fromUtf8(texto)), nome);
  item->setStatusTip(QString::fromUtf8(hint));
  if (handler) connect(item, &QAction::triggered, this, handler);
  else item->setEnabled(false);
  return item;
}

// Appends a button to the bar's existing layout. Unlike criaItem, it does not check the handler
// for null.
QToolButton* TfrmPrincipal::criaBotao(const char* nome, const char* texto, const char* hint,
                                      void (TfrmPrincipal::*handler)()) {
  auto* botao = nomeia(new QToolButton(pnlBotoes), nome);
  botao->setText(QString::fromUtf8(texto));
  defineHint(botao, QString::fromUtf8(hint));
  connect(botao, &QToolButton::clicked, this, handler);
  pnlBotoes->layout()->addWidget(botao);
  return botao;
}

// The window sees its function keys before the control that has the focus.
void TfrmPrincipal::criaTeclasEAjuda() {
  // Each shortcut's lambda captures its own key by value and passes it to FormKeyDown.
  for (int tecla : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
    connect(new QShortcut(QKeySequence(tecla), this), &QShortcut::activated, this, [this, tecla] { FormKeyDown(tecla); });
  DefineContextoAjuda(chckbxConectado, 5065);
}

void TfrmPrincipal::FormKeyDown(int Key) {
  switch (Key) {
    case Qt::Key_F3: btnProdutos->click(); break;
    case Qt::Key_F4: btnPedidos->click(); break;
    case Qt::Key_F7: mnPedidosNovo->trigger(); break;
    // F8 opens the single report-selection window through the first of its three items.
    case Qt::Key_F8: mnRelatoriosNotasFiscais->trigger(); break;
    case Qt::Key_F9: mnOpcoesOcorrencias->trigger(); break;
    // Any other key does nothing.
    default: break;
  }
}

void TfrmPrincipal::btnAjudaClick() { AbreAjuda(); }

// Closing asks for confirmation and shuts down.
void TfrmPrincipal::btnSairClick() { close(); }

// Works for any window whose constructor takes the database, the store list and a parent. The
// window lives on this frame and is freed when the modal show returns.
template <typename Janela>
void TfrmPrincipal::mostraComLojas() {
  Janela janela(dados_.dtbsOffLine, entradasLojas(), this);
  ExibeModal(janela);
}

void TfrmPrincipal::btnRelatoriosClick() {
  // Unlike the menu windows below, a failure here is reported by the unexpected-error handler.
  protege([this] { mostraComLojas<TfrmSelecaoDados>(); });
}

void TfrmPrincipal::mnArquivoNotasfiscaisClick() {
  ignoraErros([this] { mostraComLojas<TfrmEspelhoNF>(); });
}

void TfrmPrincipal::mnArquivoTitulosAPagarClick() {
  ignoraErros([this] { mostraComLojas<TfrmTitPag>(); });
}

void TfrmPrincipal::mnArquivoEstatsticasOLClick() {
  ignoraErros([this] { mostraComLojas<TfrmEstatisticasOL>(); });
}

void TfrmPrincipal::mnArquivoDevolucoesClick() {
  try {
    MostraDevolucoes(dados_.dtbsOffLine, entradasLojas(), this);
  } catch (const std::exception& e) {
    // Here, unlike the other menu windows, a failure is shown in a message box with its text.
    MostraMensagem(QStringLiteral("e-Norva"), TextoDaFalha(e), mtCustom, mbOK);
  }
}

void TfrmPrincipal::mnOpcoesOcorrenciasClick() {
  ignoraErros([this] { TfrmLogs::Mostra(dados_.dtbsOffLine); });
}

void TfrmPrincipal::mnTransmissaoMensagensClick() {
  // The new-messages flag is cleared before the window opens, even if opening then fails.
  dados_.NovasMensagens = false;
  ignoraErros([this] { TfrmTransmissaoMensagens::AbreMensagens(dados_.dtbsOffLine, entradasLojas(), this); });
}

// The timer reads its intervals from the row the window edited.
void TfrmPrincipal::mnOpcoesSistemaClick() {
  ignoraErros([this] { TfrmParametrosSistema::Mostra(dados_.dtbsOffLine, this); });
  protege([this] {
    if (dados_.tblPARAMETROS_DO_SISTEMA.active()) dados_.tblPARAMETROS_DO_SISTEMA.refresh();
  });
}

// The editor frees itself when closed.
void TfrmPrincipal::Layoutdatabela1Click() {
  ignoraErros([this] { TfrmLayout::Mostra(*paginaProdutos, this); });
}

void TfrmPrincipal::mnAjudaSobreClick() {
  // Through protege, so a failure of the about box is reported rather than dropped.
  protege([] { TfrmAbout::Mostra(); });
}

void TfrmPrincipal::mnArquivoNotasEletronicasClick() { MostraNotasEletronicas(); }

// Marking, transmitting and importing; the status bar's click; the timer ------------------------

void TfrmPrincipal::ligaTransmissao() {
  stsbrStatusPainel1 = nomeia(new QLabel(stsbrStatus), "stsbrStatusPainel1");
  // A fixed 200-pixel permanent panel at the right of the status bar, holding the activity text
  // set by MostraAtividade.
  stsbrStatusPainel1->setFixedWidth(200);
  stsbrStatusPainel1->setFrameShape(QFrame::Panel);
  stsbrStatus->addPermanentWidget(stsbrStatusPainel1);
  // Passes the x of each mouse press on the status bar. Returning false lets the bar handle the
  // event too.
  new FiltroEventos(stsbrStatus, [this](QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress)
      stsbrStatusMouseDown(qRound(static_cast<QMouseEvent*>(evento)->position().x()));
    return false;
  });
  defineHint(chckbxConectado,
             QStringLiteral("Permanece conectado |Permanece conectado aguardando a geração dos arquivos pendentes"));
  connect(btnTransmitir, &QToolButton::clicked, this, &TfrmPrincipal::btnTransmitirClick);
  connect(Timer, &QTimer::timeout, this, &TfrmPrincipal::TimerTimer);
  // The orders grid asks, row by row, whether the order made from that row's key is marked for
  // sending.
  grades().Pedidos().Marcada = [this](const DataSet& linha) { return marcacao_.Marcado(ChavePedido::DaLinha(linha)); };
}

void TfrmPrincipal::gridPedidosKeyDown(int Key) {
  // Any key but F6 only repaints the grid's visible area.
  if (Key != Qt::Key_F6) {
    gridPedidos->viewport()->update();
    return;
  }
  protege([this] {
    // The grid is repainted only when the toggle reports a change.
    if (marcacao_.MarcaOuDesmarca()) RepintaPedidos();
  });
}

void TfrmPrincipal::gridPedidosDblClick() { gridPedidosKeyDown(Qt::Key_F6); }

void TfrmPrincipal::btnTransmitirClick() {
  // The user's start passes true. The timer's automatic transmission passes false.
  protege([this] { transmissao_.btnTransmitirClick(true); });
}

void TfrmPrincipal::mnArqAtualizacoesClick() {
  protege([this] { transmissao_.mnArqAtualizacoesClick(true); });
}

// Panel 1 is the one right of panel 0.
void TfrmPrincipal::stsbrStatusMouseDown(int X) {
  // The panel's x is relative to the status bar, the same frame as X. With the panel at 420, a
  // click at 500 gives true and one at 300 gives false.
  protege([&] { transmissao_.stsbrStatusMouseDown(X >= stsbrStatusPainel1->x()); });
}

// Ticks missed during a long job are not made up.
void TfrmPrincipal::TimerTimer() {
  // Stopped while the jobs run, so a job that takes longer than a minute or opens a modal window
  // cannot overlap the next tick. Restarting gives a full minute counted from the end of this
  // tick.
  Timer->stop();
  protege([this] { tarefas_.TimerTimer(); });
  // Not restarted once closeEvent has accepted the close.
  if (!fechada_) Timer->start();
}

bool TfrmPrincipal::JanelaTransmissaoExiste() { return frmComunicacao != nullptr; }

void TfrmPrincipal::MostraJanelaTransmissao() {
  if (!frmComunicacao) return;
  frmComunicacao->show();
  frmComunicacao->raise();
}

// Closing the window stops its session; the window is freed once the session has returned.
void TfrmPrincipal::FechaJanelaTransmissao() {
  if (frmComunicacao) frmComunicacao->close();
}

void TfrmPrincipal::MostraAtividade(const QString& texto) { stsbrStatusPainel1->setText(texto); }

void TfrmPrincipal::HabilitaTransmitir(bool habilitado) { btnTransmitir->setEnabled(habilitado); }

bool TfrmPrincipal::PermaneceConectado() { return chckbxConectado->isChecked(); }

void TfrmPrincipal::RepintaPedidos() { grades().Pedidos().Repinta(); }

// Repeats the whole start-up through protege.
void TfrmPrincipal::Reinicia() { FormCreate(); }

QString TfrmPrincipal::ImportaPacotes(bool mostraProgresso, AlteracoesImportacao& alteracoes) {
  // Imports from the Arquivos folder under the program folder into the database, with progress
  // shown only when asked.
  return ImportaComProgresso(PastaPrograma() + QStringLiteral("Arquivos/"), dados_.dtbsOffLine, mostraProgresso,
                             alteracoes);
}

void TfrmPrincipal::MostraMensagensAtualizacao(const QString& mensagens) { TfrmMensagens::Mostra(mensagens); }

void TfrmPrincipal::AtualizaPedidosNaJanela() {
  // The grids first, then the current order taken from the orders cursor.
  AtualizaGradesPedidos();
  pedidos_.AtualizaRegistroPedido();
}

void TfrmPrincipal::RecarregaProdutos() { paginaProdutos->modelo().recarrega(); }

void TfrmPrincipal::AbreMensagens() { mnTransmissaoMensagens->trigger(); }

// Any modal widget in the application counts, not only the ones this window opened.
bool TfrmPrincipal::JanelaModalAberta() { return QApplication::activeModalWidget() != nullptr; }

bool TfrmPrincipal::TrabalhoEmCurso() { return transmissao_.Ocupada(); }

bool TfrmPrincipal::TransmissaoHabilitada() { return btnTransmitir->isEnabled(); }

// The same entry as the Transmitir button, with false. TarefasPeriodicas checks whether the button
// is enabled before calling this.
void TfrmPrincipal::TransmiteAutomatico() { transmissao_.btnTransmitirClick(false); }
