#pragma once
// The orders marked for sending (PedidosMarcados): F6 on the order under the order table's cursor
// marks it after its validation, or unmarks it; sent, deleted and empty orders are refused.
#include <QString>
#include <functional>

#include "desk/comum/PedidoAtual.h"

class DadosPrincipal;
class Database;

class MarcacaoPedidos {
 public:
  // The order validation: 7 leaves the order unmarked.
  using Validacao = std::function<int(Database& Banco, int Ent1, double Ent2, double Numero)>;

  MarcacaoPedidos(DadosPrincipal& dados, Validacao validacao);

  // True when the list changed (the grid is repainted); refusals are told.
  bool MarcaOuDesmarca();
  bool Marcado(const ChavePedido& pedido) const;

 private:
  QString recusa(const ChavePedido& pedido);
  bool temItens(const ChavePedido& pedido);

  DadosPrincipal& dados_;
  Validacao validacao_;
};
