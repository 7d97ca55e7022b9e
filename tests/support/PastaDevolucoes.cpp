/*
 * Extends the installed folder fixture with returns data. SetUp runs the base SetUp, which clears
 * message answers, then turns on the scripted message and text answers. It then inserts the two
 * stores and products 501, 502 and 503, whose return periods are 4, 10 and 0 days. TearDown clears
 * both answer sets before the base teardown. The helpers build rows for stores, products,
 * invoices, invoice items and return terms. chave gives the key that invoices and their items
 * share.
 */
#include "tests/support/PastaDevolucoes.h"

#include "core/PerguntaTexto.h"
#include "core/UMensagem.h"

void PastaDevolucoes::SetUp() {
  // The base SetUp must come first: it opens the database that loja and produto insert into.
  PastaInstalada::SetUp();
  RespostasMensagem::ativa();
  RespostasTexto::ativa();
  loja(Loja);
  loja(OutraLoja);
  produto(501, 4);
  produto(502, 10);
  produto(503, 0);
}

void PastaDevolucoes::TearDown() {
  RespostasTexto::limpa();
  RespostasMensagem::limpa();
  PastaInstalada::TearDown();
}

void PastaDevolucoes::loja(int codigo) {
  // Every store belongs to branch Filial and has the same CNPJ, state registration and UF.
  insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                      {"CODIGO_DA_ENT_COMERCIAL_2", codigo},
                      {"NOME_ENTIDADE_COMERCIAL", "Farmácia " + QString::number(codigo)},
                      {"CNPJ", "12345678000199"},
                      {"INSCRICAO_ESTADUAL", "1122334455"},
                      {"UF", "SP"}});
}

void PastaDevolucoes::produto(double codigo, int prazo) {
  insere("PRODUTOSSP", {{"CODIGO_DO_PRODUTO", codigo},
                        {"DESCRICAO_DO_PRODUTO", "PRODUTO " + QString::number(codigo)},
                        {"UNIDADE_DE_MEDIDA", "CX"},
                        {"PRECO_FABRICA", 1},
                        {"GRUPO_DO_PRODUTO", 1},
                        {"TIPO_DE_ICMS", "T"},
                        {"PERCENTUAL_DE_ICMS", 18},
                        {"PRAZO_DEVOLUCAO", prazo}});
}

PastaInstalada::Valores PastaDevolucoes::chave(qint64 nota, const QDate& emissao, int loja) {
  // CODIGO_REDUZIDO is always 7, and the invoice number is stored as a double.
  return {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
          {"CODIGO_DA_ENT_COMERCIAL_2", loja},
          {"CODIGO_REDUZIDO", 7},
          {"NUMERO_NOTA_FISCAL_SAIDA", double(nota)},
          {"DATA_EMISSAO_NF_SAIDA", emissao}};
}

void PastaDevolucoes::nota(qint64 numero, const QDate& emissao, int loja) {
  // VALOR_TOTAL_DA_NOTA is always 100, whatever items are added.
  insere("NOTAS_FISCAIS", chave(numero, emissao, loja) + Valores{{"VALOR_TOTAL_DA_NOTA", 100}});
}

void PastaDevolucoes::item(qint64 nota, const QDate& emissao, double produto, int quantidade, double total) {
  // The key uses the default store, so items always go to Loja, even for an invoice of OutraLoja.
  // Example: total 10, quantity 3 gives a unit value of 3.333..., VALOR_BRUTO 11 and VALOR_ICMS
  // 1.8. The quantity must be non-zero for the unit value to be finite.
  insere("ITENS_DA_NOTA_FISCAL", chave(nota, emissao) + Valores{{"CODIGO_DO_PRODUTO", produto},
                                                                {"QUANTIDADE", quantidade},
                                                                {"VALOR_UNITARIO", total / quantidade},
                                                                {"VALOR_BRUTO", total * 1.1},
                                                                {"VALOR_TOTAL_ITEM", total},
                                                                {"VALOR_BASE_ST", 7.0},
                                                                {"VALOR_ST", 1.3},
                                                                {"BASE_DE_CALCULO_ICMS", total},
                                                                {"VALOR_ICMS", total * 0.18},
                                                                {"ALIQUOTA_ICMS", 18},
                                                                {"PERCENTUAL_DESC_PROMOC", 5},
                                                                {"VALOR_DESCONTO_PROMOC", 0.7},
                                                                {"VALOR_DESCONTO_PRECO", 0.2},
                                                                {"VALOR_DESCONTO_ITEM", 0.1},
                                                                {"VALOR_DESCONTO_PADRAO", 0.3},
                                                                {"VALOR_REPASSE", 0.9},
                                                                {"VALOR_BASE_CALCULO_RED", 2.2},
                                                                {"VALOR_BASE_CALC_ICMS_ST", 4.4}});
}

void PastaDevolucoes::termos(double produto, const QVariant& aceita, const QVariant& prazo) {
  // Terms are always recorded for store Loja of branch Filial.
  insere("ITENS_DEVOLUCAO", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                             {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                             {"CODIGO_DO_ITEM", produto},
                             {"ACEITA_DEVOLUCAO", aceita},
                             {"PRAZO_DEVOLUCAO", prazo}});
}
