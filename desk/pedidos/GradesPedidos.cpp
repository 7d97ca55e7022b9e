/*
 * Feeds the order, status and item grids through cursors of their own over the offline database,
 * so painting them never moves the main window's order cursor. Recarrega copies the main order
 * table's filter onto the order reader and then reloads the details. RecarregaDetalhes limits the
 * status and item readers to the key of the main cursor's current order. While the main order
 * table is closed, abre closes each reader it is given, so those grids come up empty. The column
 * lists are static and built once.
 */
#include "desk/pedidos/GradesPedidos.h"

#include "desk/comum/DadosPrincipal.h"

namespace {
const QString FormatoValor = QStringLiteral("###,##0.00");
const QString FormatoItem = QStringLiteral("R$ ###,##0.00");
const QString FormatoDesconto = QStringLiteral("##0.00%");
const QString CamposChave = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO");
}  // namespace

GradesPedidos::GradesPedidos(DadosPrincipal& dados)
    : dados_(dados),
      leitorPedidos_(dados.dtbsOffLine, QStringLiteral("PEDIDOS_DE_VENDA")),
      leitorStatus_(dados.dtbsOffLine, QStringLiteral("STATUS_EM_PEDIDOS")),
      leitorItens_(dados.dtbsOffLine, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA")),
      pedidos_(leitorPedidos_, ColunasPedidos()),
      status_(leitorStatus_, ColunasStatus()),
      itens_(leitorItens_, ColunasItens()) {
  // The status reader is ordered on the three key fields, the fields for which the range in
  // RecarregaDetalhes gives values.
  leitorStatus_.setIndexFieldNames(CamposChave);
}

const QList<ColunaDaGrade>& GradesPedidos::ColunasPedidos() {
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("Pedido"), {}, 11},
      {QStringLiteral("DATA_GERACAO_DO_PEDIDO"), QStringLiteral("Data geração"), {}, 18},
      {QStringLiteral("DATA_ENVIO_DO_PEDIDO"), QStringLiteral("Data envio"), {}, 18},
      {QStringLiteral("QUANTIDADE_ITENS"), QStringLiteral("Qte itens"), {}, 8},
      {QStringLiteral("UNIDADES_ITENS"), QStringLiteral("Qtde unids"), {}, 8},
      {QStringLiteral("VALOR_TOTAL_DO_PEDIDO"), QStringLiteral("Valor bruto do pedido"), FormatoValor, 14},
      {QStringLiteral("VALOR_LIQUIDO_DO_PEDIDO"), QStringLiteral("Valor líquido do pedido"), FormatoValor, 14},
      {QStringLiteral("VALOR_TOTAL_ATENDIDO"), QStringLiteral("Valor total atendido"), FormatoValor, 14},
      {QStringLiteral("PEDIDO_NEGOCIADO"), QStringLiteral("Pedido negociado"), {}, 8},
      {QStringLiteral("NUMERO_DO_PEDIDO_NORVA"), QStringLiteral("Número do pedido NORVA"), {}, 12},
  };
  return colunas;
}

const QList<ColunaDaGrade>& GradesPedidos::ColunasStatus() {
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("HORARIO"), QStringLiteral("Data"), {}, 18},
      {QStringLiteral("CODIGO_DO_STATUS"), QStringLiteral("Status"), {}, 40},
  };
  return colunas;
}

const QList<ColunaDaGrade>& GradesPedidos::ColunasItens() {
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("CODIGO_DO_PRODUTO"), QStringLiteral("Produto"), {}, 8},
      {QStringLiteral("DESCRICAO_DO_PRODUTO"), QStringLiteral("Descrição do produto"), {}, 40},
      {QStringLiteral("QUANTIDADE_SOLICITADA"), QStringLiteral("Qtd. solic"), {}, 8},
      {QStringLiteral("QUANTIDADE_ATENDIDA"), QStringLiteral("Qtd. atend"), {}, 8},
      {QStringLiteral("CODIGO_DA_PROM_SOLICITADA"), QStringLiteral("Prom solic"), {}, 8},
      {QStringLiteral("CODIGO_DA_PROM_ATENDIDA"), QStringLiteral("Prom atend"), {}, 8},
      {QStringLiteral("PRECO_TOTAL_ITEM_SOLICITA"), QStringLiteral("Total solic"), FormatoItem, 12},
      {QStringLiteral("PRECO_TOTAL_ITEM_ATENDIDO"), QStringLiteral("Total atend"), FormatoItem, 12},
      {QStringLiteral("MOTIVO_NAO_ATENDIMENTO"), QStringLiteral("Resposta"), {}, 60},
      {QStringLiteral("DESCONTO_FINANCEIRO"), QStringLiteral("Desc financ"), FormatoDesconto, 8},
      {QStringLiteral("DESCONTO_CLIENTE"), QStringLiteral("Desc cliente"), FormatoDesconto, 8},
      {QStringLiteral("DESCONTO_PROMOCAO_SOLIC"), QStringLiteral("Desc prom solic"), FormatoDesconto, 8},
      {QStringLiteral("DESCONTO_PROMOCAO_ATEND"), QStringLiteral("Desc prom atend"), FormatoDesconto, 8},
  };
  return colunas;
}

// The grids open their cursors once the window's order table is open.
bool GradesPedidos::abre(Table& leitor) {
  if (!dados_.tblPEDIDOS_DE_VENDA.active()) {
    leitor.close();
    return false;
  }
  leitor.open();
  return true;
}

void GradesPedidos::Recarrega() {
  const Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // Filtering is switched off before the filter text changes, then set to whatever the main table
  // has.
  leitorPedidos_.setFiltered(false);
  leitorPedidos_.setFilter(pedidos.filter());
  leitorPedidos_.setFiltered(pedidos.filtered());
  // Only an open reader is refreshed, so it rereads its rows under the new filter.
  if (abre(leitorPedidos_)) leitorPedidos_.refresh();
  pedidos_.Recarrega();
  RecarregaDetalhes();
}

// Key 0 matches no order: the detail grids are empty when the store has none.
void GradesPedidos::RecarregaDetalhes() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  ChavePedido chave;
  // An open, non-empty table gives the current order's key; otherwise the default key stays.
  if (pedidos.active() && !pedidos.isEmpty()) chave = dados_.Pedido.ChaveDaLinha();
  // Equal low and high bounds keep only the rows with exactly this branch, store and order number.
  const QVariantList faixa{chave.filial, chave.loja, chave.numero};
  for (Table* leitor : {&leitorStatus_, &leitorItens_}) {
    leitor->setRange(faixa, faixa);  // reads the rows again when open
    // abre closes the reader again if the main table has closed.
    abre(*leitor);
  }
  // The models reload after both readers are set, so each grid shows its reader's new rows.
  status_.Recarrega();
  itens_.Recarrega();
}
