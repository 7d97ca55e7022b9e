#pragma once
// The orders that a running session has taken: from the moment their file is written until the
// outcome of their upload is recorded. The desk refuses to change them meanwhile, so that the
// distributor receives what the order holds. The session holds a PedidoEmTransmissao around the
// upload of each order, and while it asks the server for an order that a killed session left.
#include <QtGlobal>

class PedidoEmTransmissao {
 public:
  PedidoEmTransmissao(int filial, qint64 loja, qint64 numero);
  ~PedidoEmTransmissao();
  PedidoEmTransmissao(const PedidoEmTransmissao&) = delete;
  PedidoEmTransmissao& operator=(const PedidoEmTransmissao&) = delete;

  static bool Tomado(int filial, qint64 loja, qint64 numero);

 private:
  int filial_;
  qint64 loja_, numero_;
};
