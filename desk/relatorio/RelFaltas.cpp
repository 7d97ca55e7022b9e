/*
 * Builds the shortfall report from the orders that the caller's SQL selects. Each order is a
 * group, and its header band repeats at the top of every page of that order. Under the header come
 * the order's items that were served short. The item query is prepared once and rebound to each
 * order's key as the loop walks the orders.
 */
#include "desk/relatorio/RelFaltas.h"

#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/Relatorio.h"

namespace {
// Only items with quantidade_solicitada greater than quantidade_atendida come back, so
// QUANTIDADE_FALTANTE is always positive. VALOR_UNITARIO is the requested total over the requested
// quantity: 30.00 for 3 units gives 10.00.
const QStringList TextoItens{
    QStringLiteral("select CODIGO_DO_PRODUTO,CODIGO_DE_BARRAS,DESCRICAO_DO_PRODUTO,"),
    QStringLiteral("       QUANTIDADE_SOLICITADA,QUANTIDADE_ATENDIDA,PRECO_TOTAL_ITEM_SOLICITA,"),
    QStringLiteral("       QUANTIDADE_SOLICITADA-QUANTIDADE_ATENDIDA QUANTIDADE_FALTANTE,"),
    QStringLiteral("       PRECO_TOTAL_ITEM_SOLICITA / QUANTIDADE_SOLICITADA VALOR_UNITARIO"),
    QStringLiteral("  from itens_dos_pedidos_de_venda"),
    QStringLiteral(" where codigo_da_ent_comercial_1 = :codigo_da_ent_comercial_1"),
    QStringLiteral("   and codigo_da_ent_comercial_2 = :codigo_da_ent_comercial_2"),
    QStringLiteral("   and numero_do_pedido          = :numero_do_pedido"),
    QStringLiteral("   and quantidade_solicitada     > quantidade_atendida")};

// Passed as both the group band and the continuation band, so it heads every page of the order.
// The trailing empty line leaves a blank line before the items.
Banda cabecalhoPedido(const DataSet& pedido, const QString& loja) {
  LinhaRelatorio linha;
  Par(linha, 0, QStringLiteral("Loja"), loja, 12, TextoLivre);
  Par(linha, 95, QStringLiteral("Pedido"), Texto(pedido, "NUMERO_DO_PEDIDO"), 12);
  Par(linha, 128, QStringLiteral("Data geração do pedido"), Texto(pedido, "DATA_GERACAO_DO_PEDIDO"), 32);
  return Banda().linha(linha).linha({});
}

// Prints the missing quantity, not the requested one, beside the unit value worked out in the SQL.
Banda item(const DataSet& i, int numero) {
  LinhaRelatorio linha = LinhaItem(numero, Texto(i, "CODIGO_DO_PRODUTO"), Texto(i, "CODIGO_DE_BARRAS"),
                                   Texto(i, "DESCRICAO_DO_PRODUTO"));
  Par(linha, 115.5, QStringLiteral("Valor unitário"), Dinheiro(i, "VALOR_UNITARIO"), 18.5);
  Par(linha, 162, QStringLiteral("Quantidade"), Texto(i, "QUANTIDADE_FALTANTE"), 16);
  return Banda().linha(linha);
}

// The three parameters are read from the order's current row, so this must run while that row is
// current. The query is closed first so that the next open reads the newly bound order's items.
void abreItens(Query& itens, const DataSet& pedido) {
  itens.close();
  itens.setParam(QStringLiteral("codigo_da_ent_comercial_1"),
                 pedido.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger());
  itens.setParam(QStringLiteral("codigo_da_ent_comercial_2"),
                 pedido.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat());
  itens.setParam(QStringLiteral("numero_do_pedido"), pedido.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).asLargeInt());
  itens.open();
}
}  // namespace

Relatorio MontaRelFaltas(Database& Banco, const QString& Sql, const QVariantHash& Parametros) {
  Relatorio relatorio(QStringLiteral("NORVA - Pedidos de venda"));
  // Captures the date by value rather than the report, so the header function still works after
  // the report is returned by value.
  relatorio.cabecalho = [data = relatorio.data()](int pagina) {
    return CabecalhoPagina(data, QStringLiteral("PEDIDO DE COMPRA - FALTAS"), pagina);
  };
  Table tblCLIENTES(Banco, QStringLiteral("CLIENTES"));
  tblCLIENTES.open();
  Query qryITENS_DOS_PEDIDOS_DE_VENDA(Banco);
  qryITENS_DOS_PEDIDOS_DE_VENDA.setSQL(TextoItens.join(QLatin1Char('\n')));
  Query qryPEDIDOS_DE_VENDA(Banco);
  AbreConsulta(qryPEDIDOS_DE_VENDA, Sql, Parametros);
  for (qryPEDIDOS_DE_VENDA.first(); !qryPEDIDOS_DE_VENDA.eof(); qryPEDIDOS_DE_VENDA.next()) {
    const Banda cabecalho = cabecalhoPedido(qryPEDIDOS_DE_VENDA, TextoLoja(tblCLIENTES, qryPEDIDOS_DE_VENDA));
    relatorio.iniciaGrupo(cabecalho, cabecalho);
    // Runs after iniciaGrupo and before detalhes. An order with no short items still gets one
    // blank band, numbered 0.
    abreItens(qryITENS_DOS_PEDIDOS_DE_VENDA, qryPEDIDOS_DE_VENDA);
    relatorio.detalhes(qryITENS_DOS_PEDIDOS_DE_VENDA,
                       [&](int numero) { relatorio.detalhe(item(qryITENS_DOS_PEDIDOS_DE_VENDA, numero)); });
  }
  return relatorio;
}

void ImprimeFaltas(Database& Banco, const QString& Sql, const QVariantHash& Parametros) {
  GeraRelatorio(QStringLiteral("Geração do relatório de pedidos"), [&] { return MontaRelFaltas(Banco, Sql, Parametros); });
}
