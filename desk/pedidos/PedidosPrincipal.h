#pragma once
// The orders of the main window without the window: creating an order (new or a copy), deleting
// one by its status row, loading the order under the orders cursor as the current order and the
// order summary of the products page.
#include <QDateTime>
#include <QString>

#include "desk/comum/PedidoAtual.h"

class DadosPrincipal;

struct ResumoPedido {
  QString numero, valorBruto, valorLiquido, itens, unidades, tipo;
  bool operator==(const ResumoPedido&) const = default;
};

class PedidosPrincipal {
 public:
  // What the orders ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    // The store picker with the negotiated-promotion edit; 1 with the chosen store.
    virtual int SelecionaLoja(int& Ent1, double& Ent2, QString& PromocaoNegociada) = 0;
    virtual void SelecionaLojaDaLista(qint64 loja) = 0;  // selects its entry and switches to it
    virtual bool PaginaProdutosNaFrente() = 0;
    virtual void ExibePaginaProdutos() = 0;
    virtual void PrimeiroProduto() = 0;
    // The product view back on the catalogue, on the description, its quantities recalculated.
    virtual void ReposicionaProdutos(const QString& descricao) = 0;
    virtual void MostraStatusPedido(const QString& status) = 0;
    virtual void MostraResumo(const ResumoPedido& resumo) = 0;
    virtual void AtualizaGradesPedidos() = 0;
  };

  PedidosPrincipal(DadosPrincipal& dados, Janela& janela);

  // With escolheLoja, a new order for the store the user picks; otherwise a copy of the order
  // (Ent1, Ent2, NumeroOrigem). True with the new order current and its number in NumeroNovo.
  bool CriaPedidoDeCompra(bool escolheLoja, int Ent1, qint64 Ent2, qint64 NumeroOrigem, qint64& NumeroNovo);
  void ExcluiPedidoDeCompra(const ChavePedido& pedido, const QDateTime& DataGeracao);
  void AtualizaRegistroPedido();
  void MostraResumo();

  void mnPedidosNovoClick();
  void mnPedidosExcluirClick();
  void gridPEDITENSDblClick();

  // The order's entry in PedidosMarcados.
  static QString EntradaMarcada(const ChavePedido& pedido);
  static ResumoPedido ResumoVazio();

 private:
  DadosPrincipal& dados_;
  Janela& janela_;
};
