#pragma once
// The main window's operations on whole orders: picking the store's management-system order
// files, a negotiated promotion on the current order's items, and the copy of an order.
#include <QString>

#include "desk/comum/AplicaPromoNegoc.h"

class DadosPrincipal;
class PedidosPrincipal;

class OperacoesPedidos {
 public:
  // What the operations ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void SelecionaArquivosPedidos() = 0;  // over PedidosFaturar and PedidosImportar
    virtual int SolicitaPromocaoNegociada(QString& Codigo, ModoPromocaoNegociada& Modo) = 0;
    virtual void SelecionaPedidoDuplicar(int& Ent1, qint64& Ent2, qint64& Numero) = 0;
    virtual void mnArquivoLojasClick() = 0;  // the store file editor
    // Off: moving through the orders leaves the orders page's grids as they are; on: they show again.
    virtual void LigaGradesPedidos(bool ligadas) = 0;
    virtual void AtualizaGradesPedidos() = 0;
  };

  OperacoesPedidos(DadosPrincipal& dados, PedidosPrincipal& pedidos, Janela& janela);

  void mnPedidosImportarClick();
  void mnPedidosAplicarPromocaoNegociadaClick();
  void mnPedidosDuplicarClick();

 private:
  bool trocaArquivos();
  bool pedidoExiste(int filial, qint64 loja, qint64 numero);

  DadosPrincipal& dados_;
  PedidosPrincipal& pedidos_;
  Janela& janela_;
};
