/*
 * Builds the invoice report from the invoices that the caller's SQL selects. Each invoice is a
 * group, and its continuation band of identification and totals heads every one of its pages. The
 * bills and items tables are slaved to the invoice query by the five-field invoice key. The
 * batches table is slaved to the items by that key plus the product code, so moving the invoice or
 * item cursor brings the matching detail rows. Each item's barcode and description are looked up
 * in the state's product table.
 */
#include "desk/relatorio/RelNF.h"

#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/Relatorio.h"

// Declared extern in the header so the same field list can be used elsewhere. The batch link
// appends CODIGO_DO_PRODUTO to it.
const QString ChaveNotaFiscal = QStringLiteral(
    "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_REDUZIDO;NUMERO_NOTA_FISCAL_SAIDA;DATA_EMISSAO_NF_SAIDA");

namespace {

// The first line of both invoice bands, so the group and continuation bands identify the invoice
// the same way.
LinhaRelatorio identificacao(const DataSet& nota, const QString& loja) {
  LinhaRelatorio linha;
  Par(linha, 0, QStringLiteral("Loja"), loja, 12, TextoLivre);
  Par(linha, 100, QStringLiteral("Núm NF"), Texto(nota, "NUMERO_NOTA_FISCAL_SAIDA"), 14);
  Par(linha, 145, QStringLiteral("Data emissão"), Texto(nota, "DATA_EMISSAO_NF_SAIDA"), 20);
  return linha;
}

// Fits six totals on one line by using narrower columns than grupo. The trailing empty line
// separates the header from the details.
Banda continuacao(const DataSet& nota, const QString& loja) {
  LinhaRelatorio valores;
  Par(valores, 0, QStringLiteral("Valor total"), ValorSimples(nota, "VALOR_TOTAL_DA_NOTA"), 14.4);
  Par(valores, 35.8, QStringLiteral("Valor líq"), ValorSimples(nota, "VALOR_LIQUIDO_DA_NOTA"), 11.6);
  Par(valores, 68.8, QStringLiteral("Dsc itens"), ValorSimples(nota, "VALOR_DESCONTO_ITEM"), 12.8);
  Par(valores, 103, QStringLiteral("Repasse"), ValorSimples(nota, "VALOR_REPASSE"), 11.9);
  Par(valores, 136.2, QStringLiteral("ST"), ValorSimples(nota, "VALOR_ST"), 4.4);
  Par(valores, 162, QStringLiteral("ICMS"), ValorSimples(nota, "VALOR_ICMS_TOTAL"), 7.5);
  return Banda().linha(identificacao(nota, loja)).linha(valores).linha({});
}

Banda grupo(const DataSet& nota, const QString& loja) {
  LinhaRelatorio valores;
  Par(valores, 0, QStringLiteral("Valor total"), ValorSimples(nota, "VALOR_TOTAL_DA_NOTA"), 17);
  Par(valores, 45, QStringLiteral("Valor líq"), ValorSimples(nota, "VALOR_LIQUIDO_DA_NOTA"), 14);
  Par(valores, 90, QStringLiteral("Desconto itens"), ValorSimples(nota, "VALOR_DESCONTO_ITEM"), 21);
  Par(valores, 140, QStringLiteral("Valor ICMS"), ValorSimples(nota, "VALOR_ICMS_TOTAL"), 16);
  return Banda().linha(identificacao(nota, loja)).linha(valores).linha({});
}

// The bill's number and sequence print joined, as in 1234 / 2, and the term gets a dd suffix.
Banda titulo(const DataSet& t) {
  LinhaRelatorio linha;
  Par(linha, 0, QStringLiteral("Título"),
      Texto(t, "NUMERO_BASE_TITULO") + QStringLiteral(" / ") + Texto(t, "SEQUENCIA_DO_TITULO"), 12);
  Par(linha, 50, QStringLiteral("Vencimento"), Texto(t, "DATA_DE_VENCIMENTO_TITULO"), 17);
  Par(linha, 95, QStringLiteral("Prazo"), Texto(t, "PRAZO") + QStringLiteral(" dd"), 10);
  Par(linha, 130, QStringLiteral("Valor"), Dinheiro(t, "VALOR_DO_TITULO"), 10);
  return Banda().linha(linha);
}

// A successful findKey moves the product table's cursor onto the found row, and barcode and
// description are then read from that row. A null code is never looked up. A null or unmatched
// code leaves both texts empty.
Banda item(const DataSet& i, Table& produtos, int numero) {
  const bool achou = !i.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).isNull() &&
                     produtos.findKey({i.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).value()});
  const QString barras = achou ? Texto(produtos, "CODIGO_DE_BARRAS") : QString();
  const QString descricao = achou ? Texto(produtos, "DESCRICAO_DO_PRODUTO") : QString();
  LinhaRelatorio l1 = LinhaItem(numero, Texto(i, "CODIGO_DO_PRODUTO"), barras, descricao);
  Par(l1, 116, QStringLiteral("Pr. fábr"), Dinheiro(i, "PRECO_FABRICA"), 10.5);
  Par(l1, 151, QStringLiteral("Pr. consum"), Dinheiro(i, "PRECO_CONSUMIDOR"), 15.5);
  // Eleven amounts with room for the longest each take four lines; the rate goes down beside the
  // transfer, and the description keeps its room.
  LinhaRelatorio l2, l3, l4;
  Par(l2, 4, QStringLiteral("Qtde"), Texto(i, "QUANTIDADE"), 7.5);
  Par(l2, 21, QStringLiteral("Valor unit"), Dinheiro(i, "VALOR_UNITARIO"), 13.5);
  Par(l2, 62.5, QStringLiteral("Valor bruto"), Dinheiro(i, "VALOR_BRUTO"), 15.5);
  Par(l2, 106, QStringLiteral("Valor ST"), Dinheiro(i, "VALOR_ST"), 12);
  Par(l2, 146, QStringLiteral("Valor total"), Dinheiro(i, "VALOR_TOTAL_ITEM"), 14.5);
  Par(l3, 4, QStringLiteral("ICMS"), Percentual(i, "ALIQUOTA_ICMS"), 7.5);
  Par(l3, 24, QStringLiteral("Valor Repasse"), Dinheiro(i, "VALOR_REPASSE"), 19.5);
  Par(l3, 71.5, QStringLiteral("Desconto item"), Dinheiro(i, "VALOR_DESCONTO_ITEM"), 19.5);
  Par(l3, 119, QStringLiteral("Desconto padrão"), Dinheiro(i, "VALOR_DESCONTO_PADRAO"), 23);
  Par(l4, 4, QStringLiteral("Desconto preço"), Dinheiro(i, "VALOR_DESCONTO_PRECO"), 21);
  Par(l4, 53, QStringLiteral("Desconto promoção"), Dinheiro(i, "VALOR_DESCONTO_PROMOC"), 26.5);
  return Banda().linha(l1).linha(l2).linha(l3).linha(l4);
}

// One line per batch, starting further right than the item lines.
Banda lote(const DataSet& l) {
  LinhaRelatorio linha;
  Par(linha, 8, QStringLiteral("Lote de origem"), Texto(l, "NUMERO_LOTE_ORIGEM"), 21);
  Par(linha, 70, QStringLiteral("Data de fabricação"), Texto(l, "DATA_FABRICACAO_LOTE_ITEM"), 26);
  Par(linha, 125, QStringLiteral("Data de validade"), Texto(l, "DATA_VALIDADE_LOTE_ITEM"), 23);
  return Banda().linha(linha);
}
}  // namespace

Relatorio MontaRelNF(Database& Banco, const QString& UF, const QString& Sql, const QVariantHash& Parametros) {
  Relatorio relatorio(QStringLiteral("NORVA - Notas Fiscais"));
  relatorio.cabecalho = [data = relatorio.data()](int pagina) {
    return CabecalhoPagina(data, QStringLiteral("NOTAS FISCAIS"), pagina);
  };
  Table tblCLIENTES(Banco, QStringLiteral("CLIENTES"));
  tblCLIENTES.open();
  // The table name is PRODUTOS followed by the state code, so for UF SP the table read is
  // PRODUTOSSP.
  Table tblPRODUTOS(Banco, QStringLiteral("PRODUTOS") + UF);
  tblPRODUTOS.open();
  Query qryNOTAS_FISCAIS(Banco);
  AbreConsulta(qryNOTAS_FISCAIS, Sql, Parametros);
  Table tblTITULOS_NOTA_FISCAL(Banco, QStringLiteral("TITULOS_NOTA_FISCAL"));
  // Follows the invoice query's current row through the five key fields, so the table is not
  // reopened for each invoice.
  tblTITULOS_NOTA_FISCAL.setMasterSource(&qryNOTAS_FISCAIS, ChaveNotaFiscal);
  tblTITULOS_NOTA_FISCAL.open();
  Table tblITENS_DA_NOTA_FISCAL(Banco, QStringLiteral("ITENS_DA_NOTA_FISCAL"));
  tblITENS_DA_NOTA_FISCAL.setMasterSource(&qryNOTAS_FISCAIS, ChaveNotaFiscal);
  tblITENS_DA_NOTA_FISCAL.open();
  Table tblLOTES_DO_PRODUTO(Banco, QStringLiteral("LOTES_DO_PRODUTO"));
  // Keyed to the items table, not to the invoices, so its rows follow the current item.
  tblLOTES_DO_PRODUTO.setMasterSource(&tblITENS_DA_NOTA_FISCAL, ChaveNotaFiscal + QStringLiteral(";CODIGO_DO_PRODUTO"));
  tblLOTES_DO_PRODUTO.open();
  for (qryNOTAS_FISCAIS.first(); !qryNOTAS_FISCAIS.eof(); qryNOTAS_FISCAIS.next()) {
    const QString loja = TextoLoja(tblCLIENTES, qryNOTAS_FISCAIS);
    relatorio.iniciaGrupo(grupo(qryNOTAS_FISCAIS, loja), continuacao(qryNOTAS_FISCAIS, loja));
    // Bills print without a number, since the row number is ignored. An invoice without bills
    // still gets one blank bill band.
    relatorio.detalhes(tblTITULOS_NOTA_FISCAL, [&](int) { relatorio.detalhe(titulo(tblTITULOS_NOTA_FISCAL)); });
    relatorio.detalhes(tblITENS_DA_NOTA_FISCAL, [&](int numero) {
      relatorio.detalhe(item(tblITENS_DA_NOTA_FISCAL, tblPRODUTOS, numero));
      // Nested inside the item callback, so each item's batches print right after that item's
      // band.
      relatorio.detalhes(tblLOTES_DO_PRODUTO, [&](int) { relatorio.detalhe(lote(tblLOTES_DO_PRODUTO)); });
    });
  }
  return relatorio;
}

void ImprimeNotasFiscais(Database& Banco, const QString& UF, const QString& Sql, const QVariantHash& Parametros) {
  GeraRelatorio(QStringLiteral("Geração do relatório de notas fiscais"),
                [&] { return MontaRelNF(Banco, UF, Sql, Parametros); });
}
