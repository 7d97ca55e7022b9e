#pragma once
// The main window of the order desk: its menus, button bar and store list, the products and
// orders pages (PaginaProdutos, PaginaPedidos) and the handlers. Its start-up and close rules live
// in InicioPrincipal, the store list's in ListaLojas, its data in DadosPrincipal: the window wires
// controls to them.
// Whoever creates it runs FormCreate, the whole start-up, right after; destroying it runs the
// rules of the end of a run.
#include <QMainWindow>
#include <exception>

#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/ListaLojas.h"
#include "desk/envio/MarcacaoPedidos.h"
#include "desk/envio/TransmissaoPrincipal.h"
#include "desk/pedidos/OperacoesPedidos.h"
#include "desk/pedidos/PaginaPedidos.h"
#include "desk/pedidos/PainelResumoPedido.h"
#include "desk/pedidos/PedidosPrincipal.h"
#include "desk/principal/InicioPrincipal.h"
#include "desk/principal/TarefasPeriodicas.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;
class PaginaProdutos;

class TfrmPrincipal : public QMainWindow,
                      private InicioPrincipal::Janela,
                      private ListaLojas::Janela,
                      private PedidosPrincipal::Janela,
                      private OperacoesPedidos::Janela,
                      private TransmissaoPrincipal::Janela,
                      private TarefasPeriodicas::Janela {
  Q_OBJECT

 public:
  TfrmPrincipal();
  ~TfrmPrincipal() override;

  DadosPrincipal& dados() { return dados_; }
  InicioPrincipal& inicio() { return inicio_; }
  PedidosPrincipal& pedidos() { return pedidos_; }
  GradesPedidos& grades() { return paginaPedidos->grades(); }
  TarefasPeriodicas& tarefas() { return tarefas_; }

  QMenuBar* mnMenu = nullptr;
  QMenu* mnArquivo = nullptr;
  QAction* mnArquivoLojas = nullptr;
  QMenu* mnArqBD = nullptr;
  QAction* mnArqBDRestaura = nullptr;
  QAction* mnArqBDValida = nullptr;
  QMenu* mnPedidos = nullptr;
  QAction* mnPedidosNovo = nullptr;
  QAction* mnPedidosExcluir = nullptr;
  QAction* mnPedidosDuplicar = nullptr;
  QAction* mnPedidosAplicarPromocaoNegociada = nullptr;
  QAction* mnPedidosImportar = nullptr;
  QWidget* pnlBotoes = nullptr;
  QToolButton* btnProdutos = nullptr;
  QToolButton* btnPedidos = nullptr;
  QToolButton* spdbtnNovoPedido = nullptr;
  QToolButton* btnTransmitir = nullptr;
  QCheckBox* chckbxConectado = nullptr;
  QComboBox* cmbxCliente = nullptr;
  QLabel* pnlTipoPedido = nullptr;
  QTabWidget* pgcntrlPrincipal = nullptr;
  QWidget* tbshtProdutos = nullptr;
  QWidget* tbshtPedidos = nullptr;
  QWidget* pnlProdutosPrincipal = nullptr;
  QWidget* pnlProdutosOpcoes = nullptr;
  QWidget* pnlProdutos = nullptr;
  QLabel* stctxtAtualizacaoPrecos = nullptr;
  QTableView* gridProdutos = nullptr;
  PainelResumoPedido* resumoPedido = nullptr;  // the current order's summary above the products
  PaginaProdutos* paginaProdutos = nullptr;    // the products page's options and grid
  PaginaPedidos* paginaPedidos = nullptr;      // the orders page's grids
  QWidget* pnlPedidos = nullptr;
  QTableView* gridPedidos = nullptr;
  QTableView* gridPedStatus = nullptr;
  QTableView* gridPEDITENS = nullptr;
  QStatusBar* stsbrStatus = nullptr;
  QTimer* Timer = nullptr;
  // Menus and buttons of the window's commands; items without a handler yet stay disabled.
  QAction* mnArqAtualizacoes = nullptr;
  QAction* mnArquivoProdutos = nullptr;
  QAction* mnArquivoPromocoes = nullptr;
  QAction* mnArquivoNotasfiscais = nullptr;
  QAction* mnArquivoNotasEletronicas = nullptr;
  QAction* mnArquivoTitulosAPagar = nullptr;
  QAction* mnArquivoDevolucoes = nullptr;
  QAction* mnArquivoEstatsticasOL = nullptr;
  QAction* mnArquivoSair = nullptr;
  QAction* mnPedidosMarcar = nullptr;
  QMenu* mnTransmissao = nullptr;
  QAction* mnTransmissaoTransmitir = nullptr;
  QAction* mnTransmissaoMensagens = nullptr;
  QMenu* mnRelatorios = nullptr;
  QAction* mnRelatoriosNotasFiscais = nullptr;
  QAction* mnRelatoriosPedidos = nullptr;
  QAction* mnRelatoriosItensNaoAtendidos = nullptr;
  QMenu* mnOpcoes = nullptr;
  QAction* mnOpcoesOcorrencias = nullptr;
  QAction* Layoutdatabela1 = nullptr;
  QAction* mnOpcoesSistema = nullptr;
  QMenu* mnAjuda = nullptr;
  QAction* mnAjudaSobre = nullptr;
  QToolButton* btnRelatorios = nullptr;
  QToolButton* spdbtnLogs = nullptr;
  QToolButton* btnAjuda = nullptr;
  QToolButton* btnSair = nullptr;
  QLabel* stsbrStatusPainel1 = nullptr;  // activity and "Existem novas mensagens"

 public slots:
  void FormCreate();
  void mnArqBDRestauraClick();
  void mnArqBDValidaClick();
  void cmbxClienteChange();
  void PopulaComboClientes();
  void ExibeHint(const QString& hint);
  void mnPedidosNovoClick();
  void spdbtnNovoPedidoClick();
  void mnPedidosExcluirClick();
  void mnPedidosDuplicarClick();
  void mnPedidosAplicarPromocaoNegociadaClick();
  void mnPedidosImportarClick();
  void mnArquivoLojasClick() override;
  void gridPEDITENSDblClick();
  void PGCNTR();
  void btnPedidosClick();
  void btnPromocoesClick();

 public slots:  // menus, button bar and keys
  void FormKeyDown(int Key);
  void btnAjudaClick();
  void btnSairClick();
  void btnRelatoriosClick();
  void mnArquivoNotasfiscaisClick();
  void mnArquivoNotasEletronicasClick();
  void mnArquivoTitulosAPagarClick();
  void mnArquivoDevolucoesClick();
  void mnArquivoEstatsticasOLClick();
  void mnOpcoesOcorrenciasClick();
  void mnTransmissaoMensagensClick();
  void mnOpcoesSistemaClick();
  void Layoutdatabela1Click();
  void mnAjudaSobreClick();
  // Marking, transmitting and importing; the status bar's click; the timer.
  void gridPedidosKeyDown(int Key);
  void gridPedidosDblClick();
  void btnTransmitirClick();
  void mnArqAtualizacoesClick();
  void stsbrStatusMouseDown(int X);
  void TimerTimer();

 public:
  // Every error that no handler caught, also from the application's event dispatch.
  void ApplicationEvents1Exception(std::exception_ptr erro);
  // Ends the run without asking (the update hand-off): the window is destroyed once control is
  // back in the event loop, so its end-of-run rules run, and its destruction ends the program.
  void Encerra();

 protected:
  bool event(QEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void criaMenu();
  // An item of the menu that runs the handler; without a handler it is disabled.
  QAction* criaItem(QMenu* menu, const char* nome, const char* texto, const char* hint = "",
                    void (TfrmPrincipal::*handler)() = nullptr);
  QToolButton* criaBotao(const char* nome, const char* texto, const char* hint, void (TfrmPrincipal::*handler)());
  void criaTeclasEAjuda();
  template <typename Janela>
  void mostraComLojas();  // a window on the store list, shown modally
  QWidget* criaBotoes();
  QWidget* criaLoja();
  QWidget* criaPaginas();
  void criaPaginaProdutos();
  void criaPaginaPedidos();
  void pedidoRolou();
  QList<EntradaLoja> entradasLojas() const;  // the store list's texts and codes
  template <typename Acao>
  void protege(Acao acao);
  // The store switch reloads the promotions in force after the product view: the calculated
  // columns follow them.
  void trocaLoja();

  // InicioPrincipal::Janela
  void CriaAguarde() override;
  void MostraAguarde(const QString& texto) override;
  void EscondeAguarde() override;
  void LiberaAguarde() override;
  void CriaMensagem() override;
  void LiberaMensagem() override;
  void EscondeSplash() override;
  void ReexibeSplash() override;
  void LiberaSplash() override;
  void PosicionaNoCanto() override;
  void ExibePaineisPrincipais(bool visiveis) override;
  void AplicaLayout(const QStringList& linhas) override;
  void DefineConectado(bool conectado) override;
  void HabilitaOpcoesProdutos(bool habilitado) override;
  void HabilitaTimer(bool habilitado) override;
  void SelecionaPrimeiraLoja() override;
  void ExibePaginaProdutos() override;
  void RepintaProdutos() override;
  void Maximiza() override;
  // ListaLojas::Janela
  void MostraAtualizacaoPrecos(const QString& texto) override;
  void TransmiteArquivos() override;
  // PedidosPrincipal::Janela
  int SelecionaLoja(int& Ent1, double& Ent2, QString& PromocaoNegociada) override;
  void SelecionaLojaDaLista(qint64 loja) override;
  bool PaginaProdutosNaFrente() override;
  void PrimeiroProduto() override;
  void ReposicionaProdutos(const QString& descricao) override;
  void MostraStatusPedido(const QString& status) override;
  void MostraResumo(const ResumoPedido& resumo) override;
  void AtualizaGradesPedidos() override;
  void ReconstroiProdutos() override;
  // OperacoesPedidos::Janela
  void SelecionaArquivosPedidos() override;
  int SolicitaPromocaoNegociada(QString& Codigo, ModoPromocaoNegociada& Modo) override;
  void SelecionaPedidoDuplicar(int& Ent1, qint64& Ent2, qint64& Numero) override;
  void LigaGradesPedidos(bool ligadas) override;

  // Marking, transmitting and importing; the timer.
  void ligaTransmissao();
  // TransmissaoPrincipal::Janela and TarefasPeriodicas::Janela
  bool JanelaTransmissaoExiste() override;
  void MostraJanelaTransmissao() override;
  void FechaJanelaTransmissao() override;
  void MostraAtividade(const QString& texto) override;
  void HabilitaTransmitir(bool habilitado) override;
  bool PermaneceConectado() override;
  void RepintaPedidos() override;
  void Reinicia() override;
  QString ImportaPacotes(bool mostraProgresso, AlteracoesImportacao& alteracoes) override;
  void MostraMensagensAtualizacao(const QString& mensagens) override;
  void AtualizaPedidosNaJanela() override;
  void RecarregaProdutos() override;
  void AbreMensagens() override;
  bool JanelaModalAberta() override;
  bool TrabalhoEmCurso() override;
  bool TransmissaoHabilitada() override;
  void TransmiteAutomatico() override;

  DadosPrincipal dados_;
  InicioPrincipal inicio_{dados_, *this};
  ListaLojas lojas_{dados_, *this};
  PedidosPrincipal pedidos_{dados_, *this};
  OperacoesPedidos operacoes_{dados_, pedidos_, *this};
  MarcacaoPedidos marcacao_;
  TransmissaoPrincipal transmissao_{dados_, *this};
  TarefasPeriodicas tarefas_{dados_, *this};
  // A close asked for while a handler of the window runs (a session, an import, both keeping
  // the window alive) waits until the last one returns: closing frees what they still use.
  int emAndamento_ = 0;
  bool fechamentoAdiado_ = false;
  bool fechada_ = false;
};

extern TfrmPrincipal* frmPrincipal;
