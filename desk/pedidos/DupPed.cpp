/*
 * leitor_ reads PEDIDOS_DE_VENDA under the main order table's filter, and modelo_ shows it with
 * the main orders grid's columns. Rows and the main cursor are matched through the three key
 * fields, with rows counted from 0 and records from 1.
 */
#include "desk/pedidos/DupPed.h"

#include "core/UMensagem.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/pedidos/GradesPedidos.h"

namespace {
const QString CamposChave = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO");
}  // namespace

DupPed::DupPed(DadosPrincipal& dados)
    : dados_(dados),
      leitor_(dados.dtbsOffLine, QStringLiteral("PEDIDOS_DE_VENDA")),
      modelo_(leitor_, GradesPedidos::ColunasPedidos()) {}

int DupPed::Abre() {
  const Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  leitor_.setFilter(pedidos.filter());
  leitor_.setFiltered(pedidos.filtered());
  leitor_.open();
  modelo_.Recarrega();
  if (!dados_.tblPEDIDOS_DE_VENDA.active() || dados_.tblPEDIDOS_DE_VENDA.isEmpty()) return -1;
  const ChavePedido atual = dados_.Pedido.ChaveDaLinha();
  // Record 3 found gives row 2; a key that is not found gives -1.
  return leitor_.locate(CamposChave, {atual.filial, atual.loja, atual.numero}) ? leitor_.recNo() - 1 : -1;
}

void DupPed::Posiciona(int linha) {
  // Rows outside the reader are ignored.
  if (linha < 0 || linha >= leitor_.recordCount()) return;
  leitor_.setRecNo(linha + 1);
  const QVariantList chave{leitor_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).value(),
                           leitor_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).value(),
                           leitor_.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).value()};
  // The key read from the reader's row moves the main cursor to the same order.
  dados_.tblPEDIDOS_DE_VENDA.locate(CamposChave, chave);
}

bool DupPed::spdbtnDuplicarClick() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  const bool vazio = !pedidos.active() || pedidos.isEmpty();
  const QString numero = vazio ? QString() : pedidos.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).asString();
  if (MostraMensagem(QStringLiteral("Duplicação de pedido"), QStringLiteral("Confirma a duplicação do pedido ") + numero + " ?",
                     mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  // With no order, the default key is kept as the choice.
  escolhido_ = vazio ? ChavePedido{} : dados_.Pedido.ChaveDaLinha();
  return true;
}
