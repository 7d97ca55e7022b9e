#pragma once
// The choice of the order to duplicate, without the window: the orders that the main window
// shows, read through a cursor of their own; the main window's order cursor follows the row
// chosen, and the order under it is the one confirmed for copying.
#include "core/db/Table.h"
#include "desk/comum/ModeloGrade.h"
#include "desk/comum/PedidoAtual.h"

class DadosPrincipal;

class DupPed {
 public:
  explicit DupPed(DadosPrincipal& dados);

  // The main window's orders; the row of its current order, -1 when it shows none.
  int Abre();
  // The main window's order cursor onto the row.
  void Posiciona(int linha);
  // Asks for confirmation; true with the order under the main window's cursor chosen.
  bool spdbtnDuplicarClick();
  const ChavePedido& Escolhido() const { return escolhido_; }
  ModeloGrade& Modelo() { return modelo_; }

 private:
  DadosPrincipal& dados_;
  Table leitor_;
  ModeloGrade modelo_;
  ChavePedido escolhido_;
};
