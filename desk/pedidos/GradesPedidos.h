#pragma once
// The three grids of the orders page: the orders of the selected store, and the status rows and
// items of the order under the orders cursor. Each reads through a cursor of its own that shows
// the rows of the window's table, so that painting never moves the window's cursors.
#include "core/db/Table.h"
#include "desk/comum/ModeloGrade.h"

class DadosPrincipal;

class GradesPedidos {
 public:
  explicit GradesPedidos(DadosPrincipal& dados);

  // After the orders changed (store switch, a new or deleted order, an item operation).
  void Recarrega();
  // After the orders cursor moved.
  void RecarregaDetalhes();

  ModeloGrade& Pedidos() { return pedidos_; }
  ModeloGrade& Status() { return status_; }
  ModeloGrade& Itens() { return itens_; }

  static const QList<ColunaDaGrade>& ColunasPedidos();
  static const QList<ColunaDaGrade>& ColunasStatus();
  static const QList<ColunaDaGrade>& ColunasItens();

 private:
  bool abre(Table& leitor);

  DadosPrincipal& dados_;
  Table leitorPedidos_, leitorStatus_, leitorItens_;
  ModeloGrade pedidos_, status_, itens_;
};
