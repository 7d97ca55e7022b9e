/*
 * Builds the orders report from the orders that the caller's SQL selects. Each order opens a group
 * whose header band repeats at the top of each of its pages, followed by one numbered band per
 * item. Items come from a table slaved to the order query by the two entity codes and the order
 * number. Advancing the order cursor therefore brings that order's items.
 */
#include "desk/relatorio/RelPedido.h"

#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/Relatorio.h"

namespace {
// Three lines: the store and both order numbers; the generation and send dates; the requested and
// served totals with the item and unit counts. The trailing empty line spaces the header from the
// items.
Banda cabecalhoPedido(const DataSet& pedido, const QString& loja) {
  LinhaRelatorio l1, l2, l3;
  Par(l1, 0, QStringLiteral("Loja"), loja, 12, TextoLivre);
  Par(l1, 110, QStringLiteral("Pedido"), Texto(pedido, "NUMERO_DO_PEDIDO"), 12);
  Par(l1, 145, QStringLiteral("Nro NORVA"), Texto(pedido, "NUMERO_DO_PEDIDO_NORVA"), 16);
  Par(l2, 0, QStringLiteral("Data geração"), Texto(pedido, "DATA_GERACAO_DO_PEDIDO"), 20);
  Par(l2, 60, QStringLiteral("Data envio"), Texto(pedido, "DATA_ENVIO_DO_PEDIDO"), 16);
  Par(l3, 0, QStringLiteral("Valor solicitado"), Dinheiro(pedido, "VALOR_TOTAL_DO_PEDIDO"), 24);
  Par(l3, 60, QStringLiteral("Valor atendido"), Dinheiro(pedido, "VALOR_TOTAL_ATENDIDO"), 22);
  Par(l3, 110, QStringLiteral("Qtd itens"), Texto(pedido, "QUANTIDADE_ITENS"), 16);
  Par(l3, 145, QStringLiteral("Qtd unidades"), Texto(pedido, "UNIDADES_ITENS"), 20);
  return Banda().linha(l1).linha(l2).linha(l3).linha({});
}

// The two totals take the room of the longest amount; the requested promotion moves up to the
// first line, beside the reason, for them.
Banda item(const DataSet& i, int numero) {
  // Line one pairs the product with the reason it was not served and the requested promotion. Line
  // two sets the requested and served quantities and totals side by side. Line three holds the
  // four discount rates and the served promotion.
  LinhaRelatorio l1 = LinhaItem(numero, Texto(i, "CODIGO_DO_PRODUTO"), Texto(i, "CODIGO_DE_BARRAS"),
                                Texto(i, "DESCRICAO_DO_PRODUTO"));
  Par(l1, 110, QStringLiteral("Retorno"), Texto(i, "MOTIVO_NAO_ATENDIMENTO"), 11.5, TextoLivre);
  Par(l1, 151, QStringLiteral("Promoção solicitada"), Texto(i, "CODIGO_DA_PROM_SOLICITADA"), 26.5);
  LinhaRelatorio l2, l3;
  Par(l2, 4, QStringLiteral("Qtde solicitada"), Texto(i, "QUANTIDADE_SOLICITADA"), 20);
  Par(l2, 34, QStringLiteral("Preço total solicitado"), Dinheiro(i, "PRECO_TOTAL_ITEM_SOLICITA"), 29);
  Par(l2, 91, QStringLiteral("Qtde atendida"), Texto(i, "QUANTIDADE_ATENDIDA"), 20);
  Par(l2, 121, QStringLiteral("Preço total atendido"), Dinheiro(i, "PRECO_TOTAL_ITEM_ATENDIDO"), 27);
  Par(l3, 4, QStringLiteral("Desc cliente"), Percentual(i, "DESCONTO_CLIENTE"), 17);
  Par(l3, 33.5, QStringLiteral("Desc financeiro"), Percentual(i, "DESCONTO_FINANCEIRO"), 21);
  Par(l3, 67, QStringLiteral("Desc promo solicitada"), Percentual(i, "DESCONTO_PROMOCAO_SOLIC"), 29.5);
  Par(l3, 109, QStringLiteral("Desc promo atendida"), Percentual(i, "DESCONTO_PROMOCAO_ATEND"), 28.5);
  Par(l3, 150, QStringLiteral("Promoção atendida"), Texto(i, "CODIGO_DA_PROM_ATENDIDA"), 26);
  return Banda().linha(l1).linha(l2).linha(l3);
}
}  // namespace

Relatorio MontaRelPedido(Database& Banco, const QString& Sql, const QVariantHash& Parametros) {
  Relatorio relatorio(QStringLiteral("NORVA - Pedidos de venda"));
  // Holds only the date, not the report, so the header stays valid after the report is returned by
  // value.
  relatorio.cabecalho = [data = relatorio.data()](int pagina) {
    return CabecalhoPagina(data, QStringLiteral("PEDIDOS DE COMPRA"), pagina);
  };
  Table tblCLIENTES(Banco, QStringLiteral("CLIENTES"));
  tblCLIENTES.open();
  Query qryPEDIDOS_DE_VENDA(Banco);
  AbreConsulta(qryPEDIDOS_DE_VENDA, Sql, Parametros);
  Table tblITENS_DOS_PEDIDOS_DE_VENDA(Banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  // Unlike the shortfall report, which rebinds a filtered query per order, this lists every item
  // of the order, served or not.
  tblITENS_DOS_PEDIDOS_DE_VENDA.setMasterSource(
      &qryPEDIDOS_DE_VENDA, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"));
  tblITENS_DOS_PEDIDOS_DE_VENDA.open();
  for (qryPEDIDOS_DE_VENDA.first(); !qryPEDIDOS_DE_VENDA.eof(); qryPEDIDOS_DE_VENDA.next()) {
    const Banda cabecalho = cabecalhoPedido(qryPEDIDOS_DE_VENDA, TextoLoja(tblCLIENTES, qryPEDIDOS_DE_VENDA));
    // The same band serves as group and continuation. Since it always has lines, it prints at the
    // top of each page of the order rather than only once.
    relatorio.iniciaGrupo(cabecalho, cabecalho);
    relatorio.detalhes(tblITENS_DOS_PEDIDOS_DE_VENDA,
                       [&](int numero) { relatorio.detalhe(item(tblITENS_DOS_PEDIDOS_DE_VENDA, numero)); });
  }
  return relatorio;
}

void ImprimePedidos(Database& Banco, const QString& Sql, const QVariantHash& Parametros) {
  GeraRelatorio(QStringLiteral("Geração do relatório de pedidos"), [&] { return MontaRelPedido(Banco, Sql, Parametros); });
}
