/*
 * Carries out three order commands from the main window's menu, working on the offline database,
 * the current order and the window around them. Importing needs a CLIENTES row for the current
 * store with an order folder and file exchange on; without both, the user is offered the store
 * editor. A negotiated promotion is asked of the window and applied to the current order, then the
 * record and grids are refreshed. Duplication turns the orders grids off for its whole run, checks
 * that the chosen order still exists and hands the copy to PedidosPrincipal.
 */
#include "desk/pedidos/OperacoesPedidos.h"

#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/pedidos/PedidosPrincipal.h"

OperacoesPedidos::OperacoesPedidos(DadosPrincipal& dados, PedidosPrincipal& pedidos, Janela& janela)
    : dados_(dados), pedidos_(pedidos), janela_(janela) {}

// The current store keeps an order folder and exchanges files with its management system.
bool OperacoesPedidos::trocaArquivos() {
  Query q(dados_.dtbsOffLine);
  q.setSQL(QStringLiteral("select DIRETORIO_PEDIDOS, ENVIAR_E_RECEBER_ARQUIVOS from CLIENTES"
                          " where CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"));
  // The current store code is kept as text; toLongLong turns a non-numeric code into 0.
  q.setParam(QStringLiteral("LOJA"), dados_.CodigoLojaAtual.toLongLong());
  q.open();
  // All three must hold: a matching row, a folder that is not blank or only spaces, and the
  // exchange flag on.
  return !q.isEmpty() && !q.field(0).asString().trimmed().isEmpty() && q.field(1).asBoolean();
}

void OperacoesPedidos::mnPedidosImportarClick() {
  if (trocaArquivos()) {
    janela_.SelecionaArquivosPedidos();
    return;
  }
  if (MostraMensagem(QStringLiteral("Diretório de pedidos"),
                     QStringLiteral("Para transmitir arquivos gerados ou destinados ao seu sistema gerencial, você deve "
                                    "marcar a opção ''Enviar e receber arquivos do sistema gerencial'' no cadastro da loja "
                                    "e definir os diretórios onde estes arquivos ficarão gravados\rDeseja definír agora?"),
                     mtInformation, mbYes | mbNo) == mrYes)
    janela_.mnArquivoLojasClick();
}

void OperacoesPedidos::mnPedidosAplicarPromocaoNegociadaClick() {
  QString codigo;
  ModoPromocaoNegociada modo = ModoPromocaoNegociada::ComPromocao;
  // Cancel or the close box leaves the order untouched.
  if (janela_.SolicitaPromocaoNegociada(codigo, modo) != mrOk) return;
  // A false return skips both the record refresh and the grid refresh.
  if (!dados_.Pedido.AplicaPromocaoNegociada(codigo, modo)) return;
  pedidos_.AtualizaRegistroPedido();
  janela_.AtualizaGradesPedidos();
}

bool OperacoesPedidos::pedidoExiste(int filial, qint64 loja, qint64 numero) {
  Query q(dados_.dtbsOffLine);
  q.setSQL(QStringLiteral("select count(*) from PEDIDOS_DE_VENDA where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL"
                          "   and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA and NUMERO_DO_PEDIDO = :NUMERO"));
  q.setParam(QStringLiteral("FILIAL"), filial);
  q.setParam(QStringLiteral("LOJA"), loja);
  q.setParam(QStringLiteral("NUMERO"), numero);
  q.open();
  // count(*) always yields one row, so field(0) is read without an emptiness check.
  return q.field(0).asLargeInt() > 0;
}

void OperacoesPedidos::mnPedidosDuplicarClick() {
  // With the grids off, the dialog and the creation can move the order cursor without repainting.
  // The catch turns them back on before rethrowing, so every way out leaves them on.
  janela_.LigaGradesPedidos(false);
  try {
    int filial = 0;
    qint64 loja = 0, numero = 0, novo = 0;
    janela_.SelecionaPedidoDuplicar(filial, loja, numero);
    // A filial of 0 means no order was chosen, and nothing else runs.
    if (filial > 0) {
      // Checked before a number is taken: a vanished order leaves the store's counter alone.
      if (!pedidoExiste(filial, loja, numero))
        MostraMensagem(QStringLiteral("Duplicação de pedido"),
                       QStringLiteral("O pedido %1 não existe mais e não pode ser duplicado").arg(numero), mtWarning, mbOK);
      else if (pedidos_.CriaPedidoDeCompra(false, filial, loja, numero, novo))
        MostraMensagem(QStringLiteral("Duplicação de pedido"), QStringLiteral("Foi criado o pedido ") + QString::number(novo),
                       mtInformation, mbOK);
    }
  } catch (...) {
    janela_.LigaGradesPedidos(true);
    throw;
  }
  janela_.LigaGradesPedidos(true);
}
