/*
 * Keeps one process-wide list of taken order keys. Each object adds its key when built and removes
 * one copy when destroyed, and Tomado checks whether the key is present.
 */
#include "core/PedidoEmTransmissao.h"

#include <QList>
#include <tuple>

namespace {
using Chave = std::tuple<int, qint64, qint64>;
QList<Chave>& tomados() {
  static QList<Chave> lista;
  return lista;
}
}  // namespace

PedidoEmTransmissao::PedidoEmTransmissao(int filial, qint64 loja, qint64 numero)
    : filial_(filial), loja_(loja), numero_(numero) {
  tomados().append({filial, loja, numero});
}

// removeOne drops a single copy, so two holders of the same key keep it taken until both are gone.
PedidoEmTransmissao::~PedidoEmTransmissao() { tomados().removeOne(Chave{filial_, loja_, numero_}); }

bool PedidoEmTransmissao::Tomado(int filial, qint64 loja, qint64 numero) {
  return tomados().contains(Chave{filial, loja, numero});
}
