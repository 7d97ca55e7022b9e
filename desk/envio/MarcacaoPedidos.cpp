/*
 * Decides whether the order under the cursor of tblPEDIDOS_DE_VENDA may be marked for sending, and
 * toggles its entry in PedidosMarcados. That list is kept sorted: Marcado finds entries by binary
 * search and MarcaOuDesmarca inserts at the lower bound, so any other code that adds to the list
 * must keep that order.
 */
#include "desk/envio/MarcacaoPedidos.h"

#include <algorithm>

#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/pedidos/PedidosPrincipal.h"

MarcacaoPedidos::MarcacaoPedidos(DadosPrincipal& dados, Validacao validacao)
    : dados_(dados), validacao_(std::move(validacao)) {}

bool MarcacaoPedidos::Marcado(const ChavePedido& pedido) const {
  const QStringList& marcados = dados_.PedidosMarcados;
  return std::binary_search(marcados.begin(), marcados.end(), PedidosPrincipal::EntradaMarcada(pedido));
}

// The refusals hold for unmarking too: a sent or deleted order leaves the list only by a transmission.
bool MarcacaoPedidos::MarcaOuDesmarca() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // An inactive or empty table has no current order, so nothing changes and nothing is told.
  if (!pedidos.active() || pedidos.isEmpty()) return false;
  const ChavePedido pedido = dados_.Pedido.ChaveDaLinha();
  if (const QString motivo = recusa(pedido); !motivo.isEmpty()) {
    MostraMensagem(QStringLiteral("Seleção de pedido"), motivo, mtInformation, mbOK);
    return false;
  }
  QStringList& marcados = dados_.PedidosMarcados;
  const QString entrada = PedidosPrincipal::EntradaMarcada(pedido);
  const auto lugar = std::lower_bound(marcados.begin(), marcados.end(), entrada);
  // An entry already present is removed without asking the validation again.
  if (lugar != marcados.end() && *lugar == entrada) {
    marcados.erase(lugar);
    return true;
  }
  // Only an answer equal to mrNo leaves the order unmarked; any other answer marks it.
  if (validacao_(dados_.dtbsOffLine, pedido.filial, double(pedido.loja), double(pedido.numero)) == mrNo) return false;
  // The validation may have let events run: find the place again.
  marcados.insert(std::lower_bound(marcados.begin(), marcados.end(), entrada), entrada);
  return true;
}

QString MarcacaoPedidos::recusa(const ChavePedido& pedido) {
  // The checks run in this order: sent, then without items, then deleted; the first that applies
  // is the message shown.
  if (!dados_.tblPEDIDOS_DE_VENDA.fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).isNull())
    return QStringLiteral("Não é possível reenviar um pedido enviado anteriormente");
  if (!temItens(pedido)) return QStringLiteral("Não é possível enviar um pedido sem itens cadastrados");
  if (dados_.Pedido.LeExclusao()) return QStringLiteral("Não é possível enviar um pedido excluído");
  return {};
}

bool MarcacaoPedidos::temItens(const ChavePedido& pedido) {
  Query q(dados_.dtbsOffLine);
  // Counts the order's item rows in the offline database; a count of zero means the order has no
  // items.
  q.setSQL(QStringLiteral("select count(*) from ITENS_DOS_PEDIDOS_DE_VENDA where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL"
                          " and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA and NUMERO_DO_PEDIDO = :NUMERO"));
  q.setParam(QStringLiteral("FILIAL"), pedido.filial);
  q.setParam(QStringLiteral("LOJA"), pedido.loja);
  q.setParam(QStringLiteral("NUMERO"), pedido.numero);
  q.open();
  return q.field(0).asLargeInt() > 0;
}
