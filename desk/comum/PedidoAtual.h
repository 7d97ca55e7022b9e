#pragma once
// The order being edited in the main window: its key, its items as the list ItensDoPedido, whether
// it is deleted and its negotiated code, and the operations that write orders and items. Each
// operation is one transaction made durable once it is whole: an item and its order's totals,
// an order with its copied items and first status row, never one without the other.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/Conversoes.h"
#include "desk/comum/AplicaPromoNegoc.h"

class DadosPrincipal;
class DataSet;
class LinhaProduto;

struct ChavePedido {
  int filial = 0;
  qint64 loja = 0;
  qint64 numero = 0;
  bool operator==(const ChavePedido&) const = default;
  static ChavePedido DaLinha(const DataSet& pedidos);  // of the row under a cursor on the orders
};

class PedidoAtual {
 public:
  explicit PedidoAtual(DadosPrincipal& dados);

  qint64 NumeroPedidoAtual = 0;  // 0: no current order
  bool PedidoExcluido = false;
  QString PedidoNegociado;
  // "product=quantity|promotion|discount", sorted without regard to case.
  const QStringList& ItensDoPedido() const { return itens_; }
  void LimpaItens() { itens_.clear(); }

  // The item operations on the current order, for the product under the grid's cursor; false,
  // with the reason shown, when nothing was written.
  bool InsereItemPedido(const LinhaProduto& produto, double Quantidade, const QString& Promocao,
                        const QString& Desconto);
  bool AtualizaItemPedido(const LinhaProduto& produto, double Quantidade, const QString& Promocao,
                          const QString& Desconto);
  bool RemoveItemPedido(const LinhaProduto& produto);
  // Refuses, with its message, a change while an import runs, or to a current order that a
  // session has taken, whose upload is in doubt, that was sent or that was deleted.
  bool PedidoAlteravel();
  // True, once told, for an order that a running session has taken or whose upload is in doubt
  // until a session asks the server.
  bool RecusaTomado(const ChavePedido& pedido);
  // The negotiated promotion's code on the items in scope of the order under the order cursor,
  // their requested discounts cleared and the order's totals summed again from its items, all in
  // one transaction; false, with the reason shown, when nothing was written.
  bool AplicaPromocaoNegociada(const QString& Codigo, ModoPromocaoNegociada Modo);

  // A new order of the store (a copy of the store's order NumeroOrigem when it is not 0) with
  // its status row "Pedido criado", left current on the order table; false when numbering
  // failed (told) or an error stopped it (nothing stays).
  bool GravaPedido(int Filial, qint64 Loja, qint64 NumeroOrigem, qint64& NumeroNovo);
  // The status row "Pedido excluído"; the failure's text, empty when written.
  QString ExcluiPedidoDeCompra(const ChavePedido& pedido, const QDateTime& DataGeracao);

  // From the order under the order table's cursor: whether it is deleted, its last status text.
  bool LeExclusao();
  QString UltimoStatus();
  // Makes the order under the cursor the current order and lists its items.
  void Carrega();
  ChavePedido ChaveDaLinha() const;  // of the order under the cursor

  std::function<QDateTime()> Agora = [] { return DataHoraAtual(); };

  static QString EntradaItem(qint64 produto, const QString& quantidade, const QString& promocao,
                             const QString& desconto);

 private:
  struct DescontoLido {
    bool blank = true;
    double valor = 0;
  };
  struct Totais {
    qint64 itens = 0, unidades = 0;
    double bruto = 0, liquido = 0;
  };
  bool validaItem(const LinhaProduto& produto, double quantidade, const QString& promocao, const QString& desconto,
                  DescontoLido& lido);
  template <typename Escrita>
  bool gravaItem(Escrita escrita);
  void posicionaPedido();
  bool achaItem(const LinhaProduto& produto);
  Totais itemGravado() const;
  void defineItem(const LinhaProduto& produto, double quantidade, const QString& promocao, const DescontoLido& desconto);
  void somaTotais(qint64 itens, qint64 unidades, double bruto, double liquido);
  bool recusaFechado(const ChavePedido& pedido);
  bool excluido(const ChavePedido& pedido);
  void gravaPromocaoNegociada(const ChavePedido& pedido, const QString& codigo, ModoPromocaoNegociada modo);
  void copiaPedido(const ChavePedido& origem, const ChavePedido& novo, const QDateTime& criacao);
  void insereCabecalho(const ChavePedido& novo, const QDateTime& criacao, const QString& negociado, const Totais& totais);
  void poeEntrada(const QString& entrada);
  void tiraEntrada(qint64 produto);

  DadosPrincipal& dados_;
  QStringList itens_;
  ChavePedido chave_;
};
