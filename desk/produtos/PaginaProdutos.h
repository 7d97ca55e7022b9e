#pragma once
// The products page of the main window: the option panel that chooses the grid's view (the
// catalogue, one promotion, a filter) and the product grid, where items are entered. The views'
// rules live in VisaoProdutos, item entry's in EntradaItem, the grid's rows in ModeloProdutos.
#include <QWidget>
#include <functional>

#include "desk/produtos/EntradaItem.h"
#include "desk/produtos/LayoutProdutos.h"
#include "desk/produtos/ModeloProdutos.h"
#include "desk/produtos/VisaoProdutos.h"

class DadosPrincipal;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

class PaginaProdutos : public QWidget,
                       public LayoutProdutos::Grade,
                       private VisaoProdutos::Janela,
                       private EntradaItem::Janela {
  Q_OBJECT

 public:
  PaginaProdutos(DadosPrincipal& dados, QWidget* pai = nullptr);

  ModeloProdutos& modelo() { return modelo_; }
  VisaoProdutos& visao() { return visao_; }

  QWidget* pnlProdutosOpcoes = nullptr;
  QWidget* pnlOpcoes = nullptr;
  QRadioButton* rdbtnProdutos = nullptr;
  QRadioButton* rdbtnPromocoes = nullptr;
  QRadioButton* rdbtnFiltro = nullptr;
  QComboBox* cmbxFiltroTipo = nullptr;
  QWidget* pnlProdutos = nullptr;
  QLabel* stctxtAtualizacaoPrecos = nullptr;
  QWidget* pnlPromocoes = nullptr;
  QComboBox* cmbxPromocoes = nullptr;
  QPushButton* btnPromocoes = nullptr;
  QWidget* pnlFiltro = nullptr;
  QComboBox* cmbxFiltro = nullptr;
  QTableView* gridProdutos = nullptr;

  // What item entry asks of the main window: a new order through the store picker (true when
  // created) and the order summary.
  std::function<bool()> criaPedido;
  std::function<void()> mostraResumo;

  // The view reset; Sender decides the radio button when it is one, else the checked one counts.
  void rdbtnProdutosClick(QObject* Sender);
  // Refills cmbxPromocoes for the store selected in the store list.
  void PopulaComboPromocoes();
  // Puts the grid on the row under the table's cursor.
  void AcompanhaCursor() override;
  // The catalogue view when another is shown, on the first product of the description; the
  // store's automatic promotions and the order's quantities read again.
  void ReposicionaProdutos(const QString& descricao);
  void PrimeiroProduto();
  // FindNearest by description on the view shown; the grid goes to the row found.
  void LocalizaDescricao(const QString& texto);
  // LayoutProdutos::Grade: line i puts the column of its field at position i and shows it when
  // "S"; names of no column are skipped.
  QList<LinhaLayout> ColunasLayout() const override;
  void AplicaLayout(const QStringList& linhas) override;

 public slots:
  void cmbxFiltroTipoChange();
  void cmbxFiltroChange();
  void cmbxPromocoesChange();
  void gridProdutosKeyPress(QChar Key);
  void gridProdutosDblClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QWidget* criaOpcoes();
  void criaGrade();
  // The order's quantities show in any view while the first entry is selected.
  void selecionaPrimeiraPromocao();
  void MostraAguarde(const QString& texto) override;
  void EscondeAguarde() override;
  // EntradaItem::Janela
  bool CriaPedido() override;
  int SolicitaQuantidade(const QString& Descricao, QChar Tecla, double& Quantidade, bool& LocalizarProduto,
                         bool& UsarNegociada) override;
  int BuscaProduto(QChar Tecla, QString& Texto) override;
  int SelecionaPromocao(const QString& Produto, const QString& Descricao, QString& Promocao,
                        QString& Desconto) override;
  int IndicePromocao() override;
  bool PromocoesMarcado() override;
  void ProximoProduto() override;
  void MostraResumo() override;

  DadosPrincipal& dados_;
  ModeloProdutos modelo_;
  VisaoProdutos visao_;
  EntradaItem entrada_;
};
