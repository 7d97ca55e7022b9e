#pragma once
// The main window of the order desk. Its start-up and close rules live in InicioPrincipal, the
// store list's in ListaLojas, its data in DadosPrincipal: the window wires controls to them.
// Whoever creates it runs FormCreate, the whole start-up, right after; destroying it runs the
// rules of the end of a run.
#include <QMainWindow>
#include <exception>

#include "desk/DadosPrincipal.h"
#include "desk/InicioPrincipal.h"
#include "desk/ListaLojas.h"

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

class TfrmPrincipal : public QMainWindow, private InicioPrincipal::Janela, private ListaLojas::Janela {
  Q_OBJECT

 public:
  TfrmPrincipal();
  ~TfrmPrincipal() override;

  DadosPrincipal& dados() { return dados_; }
  InicioPrincipal& inicio() { return inicio_; }

  // Fields of the product grid's columns in design order.
  static const QStringList& CamposGradeProdutos();

  QMenuBar* mnMenu = nullptr;
  QMenu* mnArquivo = nullptr;
  QMenu* mnArqBD = nullptr;
  QAction* mnArqBDRestaura = nullptr;
  QAction* mnArqBDValida = nullptr;
  QWidget* pnlBotoes = nullptr;
  QToolButton* btnProdutos = nullptr;
  QToolButton* btnTransmitir = nullptr;
  QCheckBox* chckbxConectado = nullptr;
  QComboBox* cmbxCliente = nullptr;
  QTabWidget* pgcntrlPrincipal = nullptr;
  QWidget* tbshtProdutos = nullptr;
  QWidget* tbshtPedidos = nullptr;
  QWidget* pnlProdutosPrincipal = nullptr;
  QWidget* pnlProdutosOpcoes = nullptr;
  QWidget* pnlProdutos = nullptr;
  QLabel* stctxtAtualizacaoPrecos = nullptr;
  QTableView* gridProdutos = nullptr;
  PaginaProdutos* paginaProdutos = nullptr;  // the products page's options and grid
  QWidget* pnlPedidos = nullptr;
  QStatusBar* stsbrStatus = nullptr;
  QTimer* Timer = nullptr;

 public slots:
  void FormCreate();
  void mnArqBDRestauraClick();
  void mnArqBDValidaClick();
  void cmbxClienteChange();
  void PopulaComboClientes();
  void ExibeHint(const QString& hint);

 public:
  // Every error that no handler caught, also from the application's event dispatch.
  void ApplicationEvents1Exception(std::exception_ptr erro);

 protected:
  bool event(QEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void criaMenu();
  QWidget* criaBotoes();
  QWidget* criaLoja();
  QWidget* criaPaginas();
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
  void ReconstroiProdutos() override;

  DadosPrincipal dados_;
  InicioPrincipal inicio_{dados_, *this};
  ListaLojas lojas_{dados_, *this};
};

extern TfrmPrincipal* frmPrincipal;
