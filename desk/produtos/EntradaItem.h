#pragma once
// Item entry from the product grid, without the window: one key in the grid decides everything
// (the order guard, the product's promotion, the quantity, a lookup by code or barcode, the item
// operation), and a letter searches by description. The window answers what only it can.
#include <QChar>
#include <QString>

class DadosPrincipal;
class ModeloProdutos;

class EntradaItem {
 public:
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual bool CriaPedido() = 0;  // a new order through the store picker; true when created
    virtual int SolicitaQuantidade(const QString& Descricao, QChar Tecla, double& Quantidade, bool& LocalizarProduto,
                                   bool& UsarNegociada) = 0;
    virtual int BuscaProduto(QChar Tecla, QString& Texto) = 0;
    virtual int SelecionaPromocao(const QString& Produto, const QString& Descricao, QString& Promocao,
                                  QString& Desconto) = 0;
    virtual int IndicePromocao() = 0;     // entry selected in cmbxPromocoes, -1 for none
    virtual bool PromocoesMarcado() = 0;  // "Promoções" checked
    virtual void AcompanhaCursor() = 0;   // the grid goes to the row under the table's cursor
    virtual void ProximoProduto() = 0;
    virtual void MostraResumo() = 0;  // the order summary
  };

  static constexpr QChar Nenhuma{0}, DuploClique{1}, Enter{13};

  EntradaItem(DadosPrincipal& dados, ModeloProdutos& modelo, Janela& janela);

  // The key after the handler: Nenhuma when it dealt with it.
  QChar gridProdutosKeyPress(QChar Key);

 private:
  struct Item {
    QString promocao, desconto;
  };
  bool guardaPedido(qint64 produto);
  void escolhePromocao(Item& item);
  QChar localiza(QChar Key, double numero);
  void lanca(QChar Key, double quantidade, Item item);
  bool noPedido(qint64 produto) const;

  DadosPrincipal& dados_;
  ModeloProdutos& modelo_;
  Janela& janela_;
};
