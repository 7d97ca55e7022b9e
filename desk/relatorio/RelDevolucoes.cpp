/*
 * Builds the return authorisation report for one request. A header band repeats on each page with
 * the branch's data from configuration, the destination store and the item column titles. One band
 * follows for each returned item, then a summary band with the return's tax totals, reason, source
 * invoices and a stub carrying the summed quantity and value. MontaRelDevolucoes reads DEVOLUCAO
 * by the request's key, ITENS_DA_NOTA_DEVOLUCAO in the request's range, and the products table
 * named by the caller. The store and the branch come from the first item. ImprimeDevolucao runs it
 * under GeraRelatorio.
 */
#include "desk/relatorio/RelDevolucoes.h"

#include <QDateTime>
#include <QStringList>
#include <iterator>
#include <utility>

#include "core/Formatos.h"
#include "core/Programa.h"
#include "core/db/Conversoes.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/Relatorio.h"

namespace {
const QString Titulo = QStringLiteral("Devolução de mercadorias");

struct Loja {
  // Every field is text for printing; a default Loja prints as blanks.
  QString codigo, nome, cnpj, inscricao, rota;
};

// The store of the returned items, found by their branch and store codes; its route when it has one.
Loja lojaDosItens(Database& banco, const DataSet& item) {
  Query qryHeader(banco);
  // DISTRIBUIDORAS is matched only by the branch code. The route is the smallest of the store's
  // delivery route codes, and it is null, printing as blank, when the store has none.
  qryHeader.setSQL(
      QStringLiteral("select c.CODIGO_DA_ENT_COMERCIAL_2 CodCli, c.NOME_ENTIDADE_COMERCIAL Nomecli, c.CNPJ CnpjCli,"
                     " c.INSCRICAO_ESTADUAL InscEstCli,"
                     " (select min(r.CODIGO_DA_ROTA_DE_ENTREGA) from ROTAS_DE_ENTREGA r"
                     "   where r.CODIGO_DA_ENT_COMERCIAL_1 = c.CODIGO_DA_ENT_COMERCIAL_1"
                     "     and r.CODIGO_DA_ENT_COMERCIAL_2 = c.CODIGO_DA_ENT_COMERCIAL_2) RotaCli"
                     " from DISTRIBUIDORAS d, CLIENTES c"
                     " where d.CODIGO_DA_ENT_COMERCIAL_1 = :ENT1 and c.CODIGO_DA_ENT_COMERCIAL_1 = :ENT1"
                     "   and c.CODIGO_DA_ENT_COMERCIAL_2 = :ENT2"));
  qryHeader.setParam(QStringLiteral("ENT1"), item.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger());
  qryHeader.setParam(QStringLiteral("ENT2"), item.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat());
  qryHeader.open();
  // No matching client gives an empty store rather than a failure.
  if (qryHeader.isEmpty()) return {};
  return {Texto(qryHeader, "CodCli"), Texto(qryHeader, "Nomecli"), Texto(qryHeader, "CnpjCli"),
          Texto(qryHeader, "InscEstCli"), Texto(qryHeader, "RotaCli")};
}

QString filial(int codigo, const char* chave) {
  // Reads key `chave` from section Filial<code>, with an empty text as the default given; for
  // example, branch 3 reads section Filial3.
  return Configuracao(QStringLiteral("Filial%1").arg(codigo), QLatin1String(chave), QString());
}

QString formata(const DataSet& linha, const char* campo, const QString& formato) {
  const Field& f = linha.fieldByName(QLatin1String(campo));
  return f.isNull() ? QString() : FormataFloat(formato, f.asFloat());
}
// Two decimals with thousands separators and no currency sign; a null field prints nothing.
QString valor(const DataSet& linha, const char* campo) { return formata(linha, campo, QStringLiteral("###,##0.00")); }

// The item columns by where their titles start: the amounts take the room of the longest, and
// the description and the unit, free texts, wrap in what is left.
constexpr std::pair<double, const char*> Colunas[] = {{0, "Produto"},       {12.5, "NF"},         {26.5, "Descrição"},
                                                      {84, "Desconto"},     {98.5, "Unid."},      {117, "Quant."},
                                                      {128, "Valor unit."}, {152, "Valor total"}, {176, "Alíq ICMS"}};

Banda cabecalho(int pagina, int codigoFilial, const QString& solicitacao, const Loja& loja, const QString& emissao) {
  // The cells are given positionally: x 0, no text, not bold, not right-aligned, 7 points, the
  // logo file from configuration, and 20 mm high.
  Celula logotipo{
      0, {}, false, false, 7, Configuracao(QStringLiteral("Devolucao"), QStringLiteral("Logotipo"), QString()), 20};
  LinhaRelatorio l1{logotipo, {40, QStringLiteral("AUTORIZAÇÃO DE DEVOLUÇÃO"), true, false, 11}};
  // The date's value starts at 150, 10 mm after its label.
  Par(l1, 140, QStringLiteral("Data"), emissao, 10);
  // The company name is a bold free text at 40; its column runs to the next cell, the "Página"
  // label at 140, less 1 mm.
  LinhaRelatorio l2{{.x = 40,
                     .texto = Configuracao(QStringLiteral("Devolucao"), QStringLiteral("NomeEmpresa"), QString()),
                     .negrito = true,
                     .quebra = TextoLivre}};
  Par(l2, 140, QStringLiteral("Página"), QString::number(pagina), 12);
  LinhaRelatorio l3, l4, l5;
  // The address value starts at 56, and its column ends at 129, just before the Município label,
  // where it wraps as a free text.
  Par(l3, 40, QStringLiteral("Endereço: "), filial(codigoFilial, "Endereco"), 16, TextoLivre);
  Par(l3, 130, QStringLiteral("Município:"), filial(codigoFilial, "Municipio"), 16, TextoLivre);
  Par(l4, 40, QStringLiteral("Fone/Fax:"), filial(codigoFilial, "FoneFax"), 16);
  Par(l4, 100, QStringLiteral("Bairro:"), filial(codigoFilial, "Bairro"), 12, TextoLivre);
  Par(l4, 160, QStringLiteral("UF:"), filial(codigoFilial, "UF"), 6);
  Par(l5, 40, QStringLiteral("CEP:"), filial(codigoFilial, "CEP"), 8);
  Par(l5, 100, QStringLiteral("CNPJ:"), filial(codigoFilial, "CNPJ"), 10);
  // The store's name starts at 32 and wraps before the "Código:" label at 130.
  LinhaRelatorio destino1{{0, QStringLiteral("Nome / Razão Social: ")},
                          {.x = 32, .texto = loja.nome, .quebra = TextoLivre}};
  Par(destino1, 130, QStringLiteral("Código:"), loja.codigo, 14);
  LinhaRelatorio destino2, destino3, destino4;
  Par(destino2, 0, QStringLiteral("CNPJ / CPF:"), loja.cnpj, 20);
  Par(destino2, 70, QStringLiteral("Inscrição estadual:"), loja.inscricao, 28);
  Par(destino2, 130, QStringLiteral("Rota:"), loja.rota, 10);
  // These lines hold labels only, with no values.
  destino3 << Celula{0, QStringLiteral("Endereço: ")} << Celula{130, QStringLiteral("Município:")};
  destino4 << Celula{0, QStringLiteral("Bairro / Distrito:")} << Celula{130, QStringLiteral("UF:")};
  LinhaRelatorio colunas;
  // Each column title is bold at its own position from Colunas.
  for (const auto& [x, texto] : Colunas) colunas << Celula{x, QString::fromUtf8(texto), true};
  // The header has sixteen lines before any wrapping, and the item column titles are last, so they
  // repeat at the top of every page's items.
  return Banda()
      .linha(l1)
      .linha(l2)
      .linha(l3)
      .linha(l4)
      .linha(l5)
      .linha({})
      .linha({{0, QStringLiteral("Natureza da Operação: DEVOLUÇÃO DE VENDA DE MERCADORIA - (E1)")}})
      .linha({{0, QStringLiteral("Autorização número: ") + solicitacao}})
      .linha({})
      .linha({{0, QStringLiteral("Destinatário / Remetente"), true}})
      .linha(destino1)
      .linha(destino2)
      .linha(destino3)
      .linha(destino4)
      .linha({})
      .linha(colunas);
}

// A number set right in the column of its title, which runs to the next title.
Celula numero(int coluna, const QString& texto) {
  // A column ends 1 mm before the next title, and the last one ends at the page edge. For example,
  // Quant. (117) ends at 127 with a width of 10, and Alíq ICMS (176) ends at 190 with a width of
  // 14. Given a width and no wrapping, a number too wide only prints smaller.
  const double fim = coluna + 1 < int(std::size(Colunas)) ? Colunas[coluna + 1].first - 1 : LarguraUtilMm;
  return {.x = fim, .texto = texto, .direita = true, .largura = fim - Colunas[coluna].first};
}

Celula livre(int coluna, const QString& texto) {
  // A free cell has no width, so its column runs to the next cell less 1 mm. The description at
  // 26.5 meets the discount cell, whose start is 97.5 − 13.5 = 84, so it wraps within 26.5 to 83.
  return {.x = Colunas[coluna].first, .texto = texto, .quebra = TextoLivre};
}

Banda item(const DataSet& i, Table& produtos) {
  // The product is found by its code; an unknown product prints a blank description and unit.
  const bool achou = produtos.findKey({i.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).value()});
  return Banda().linha({{Colunas[0].first, Texto(i, "CODIGO_DO_PRODUTO")},
                        {Colunas[1].first, Texto(i, "NUMERO_NOTA_FISCAL_SAIDA")},
                        livre(2, achou ? Texto(produtos, "DESCRICAO_DO_PRODUTO") : QString()),
                        numero(3, formata(i, "PERC_DESCONTO_PROMOC", QStringLiteral("##0.00"))),
                        livre(4, achou ? Texto(produtos, "UNIDADE_DE_MEDIDA") : QString()),
                        numero(5, Texto(i, "QUANTIDADE_DEVOL")),
                        numero(6, valor(i, "VALOR_UNITARIO")),
                        numero(7, valor(i, "VALOR_TOTAL_ITEM")),
                        numero(8, formata(i, "ALIQUOTA_ICMS", QStringLiteral("##0.00%")))});
}

// The distinct invoices of the request, each once, comma-separated.
QString notasOrigem(Database& banco, double solicitacao) {
  Query qryITENSNFDEVOL_NF(banco);
  qryITENSNFDEVOL_NF.setSQL(QStringLiteral(
      "select distinct NUMERO_NOTA_FISCAL_SAIDA   from ITENS_DA_NOTA_DEVOLUCAO  where SOLICITACAO=:SOLICITACAO "));
  qryITENSNFDEVOL_NF.setParam(QStringLiteral("SOLICITACAO"), solicitacao);
  qryITENSNFDEVOL_NF.open();
  QStringList notas;
  // Each invoice number appears once, in the order the query returns it, since no order is asked
  // for.
  for (qryITENSNFDEVOL_NF.first(); !qryITENSNFDEVOL_NF.eof(); qryITENSNFDEVOL_NF.next())
    notas << Texto(qryITENSNFDEVOL_NF, "NUMERO_NOTA_FISCAL_SAIDA");
  // The numbers are joined by commas without blanks, so the free-text cell can wrap after a comma
  // and never within a number.
  return notas.join(QLatin1Char(','));
}

// The platform's plain number text: 15 significant digits, decimal comma.
QString textoSoma(const Field& soma) {
  // For example, 12.5 gives "12,5" and 3 gives "3"; a null sum, as when the request has no items,
  // prints nothing.
  return soma.isNull() ? QString()
                       : QString::number(soma.asFloat(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

Banda sumario(Database& banco, const DataSet& devolucao, double solicitacao, const Loja& loja, const QString& emissao) {
  Query contagem(banco);
  contagem.setSQL(QStringLiteral(
      "select sum(quantidade_devol) qtddevol,sum(valor_total_item) valor_total   from ITENS_DA_NOTA_DEVOLUCAO  where "
      "SOLICITACAO=:SOLICITACAO"));
  contagem.setParam(QStringLiteral("SOLICITACAO"), solicitacao);
  contagem.open();  // a failure here is the report's failure: no blank count goes out as if it were true
  const QString dinheiro = QStringLiteral("R$ ###,##0.00");
  LinhaRelatorio impostos1, impostos2, impostos3;
  // The tax values come from the DEVOLUCAO row at its current record, as MontaRelDevolucoes
  // positioned it.
  Par(impostos1, 0, QStringLiteral("Base cálculo do ICMS"), formata(devolucao, "BASE_DE_CALCULO_ICMS", dinheiro), 32);
  Par(impostos1, 95, QStringLiteral("Valor do ICMS"), formata(devolucao, "VALOR_ICMS", dinheiro), 25);
  Par(impostos2, 0, QStringLiteral("Base cálculo do ST"), formata(devolucao, "VALOR_BASE_ST", dinheiro), 32);
  Par(impostos2, 95, QStringLiteral("Valor do ST"), formata(devolucao, "VALOR_ST", dinheiro), 25);
  Par(impostos3, 0, QStringLiteral("Valor total prod"), formata(devolucao, "VALOR_TOTAL_PRODUTOS", dinheiro), 32);
  Par(impostos3, 95, QStringLiteral("Valor total nota"), formata(devolucao, "VALOR_TOTAL_NOTA", dinheiro), 25);
  LinhaRelatorio motivo, notas, stub1, stub2, stub3, stub4;
  Par(motivo, 0, QStringLiteral("Motivo da devolução:"), Texto(devolucao, "MOTIVO_DEVOLUCAO"), 32, TextoLivre);
  Par(notas, 0, QStringLiteral("Notas origem:"), notasOrigem(banco, solicitacao), 22, TextoLivre);
  // Converting to qint64 drops any fraction of the request number, so it prints as a whole number.
  const QString numero = QString::number(qint64(solicitacao));
  Par(stub1, 0, QStringLiteral("Autorização:"), numero, 22);
  Par(stub1, 70, QStringLiteral("Data de emissão:"), emissao, 26);
  // This field is filled in by hand on paper.
  Par(stub2, 0, QStringLiteral("Data de devolução:"), QStringLiteral("____/____/________"), 30);
  Par(stub3, 0, QStringLiteral("Cliente:"), loja.nome, 14, TextoLivre);
  Par(stub3, 130, QStringLiteral("Código:"), loja.codigo, 14);
  // The summed quantity prints as plain text, with no thousands separator.
  Par(stub4, 0, QStringLiteral("Qtde itens devolvidos:"), textoSoma(contagem.fieldByName(QStringLiteral("qtddevol"))),
      36);
  // The sum of the prorated values, rounded once here.
  Par(stub4, 70, QStringLiteral("Valor itens devolvidos:"), ValorSimples(contagem, "valor_total"), 37);
  const QString linhaEmBranco = QStringLiteral("______________________________");
  return Banda()
      .linha({})
      .linha({{0, QStringLiteral("Cálculo do imposto"), true}})
      .linha(impostos1)
      .linha(impostos2)
      .linha(impostos3)
      .linha(
          {{0, QStringLiteral("OBS: Empresas enquadradas no SIMPLES GAÚCHO: \"Desconsiderar os campos base cálculo do "
                              "ICMS e Valor do ICMS\"")}})
      .linha(motivo)
      .linha(notas)
      .linha({{0,
               QStringLiteral("Favor acondicionar bem o volume com os produtos a serem devolvidos para evitar avarias "
                              "no transporte"),
               true}})
      .linha({{0, QString(110, QLatin1Char('-'))}})
      .linha(stub1)
      .linha(stub2)
      .linha(stub3)
      .linha(stub4)
      .linha({})
      .linha({{0, linhaEmBranco}, {70, linhaEmBranco}, {140, linhaEmBranco}})
      .linha({{0, QStringLiteral("Nome do motorista")},
              {70, QStringLiteral("Assinatura do motorista")},
              {140, QStringLiteral("RG do motorista")}});
}
}  // namespace

Relatorio MontaRelDevolucoes(Database& Banco, double Solicitacao, const QString& Produtos) {
  Relatorio relatorio(Titulo);
  // The preview opens with the whole page in view rather than fitted to the window's width.
  relatorio.paginaInteira = true;
  Table tblDEVOLUCAO(Banco, QStringLiteral("DEVOLUCAO"));
  tblDEVOLUCAO.open();
  // This positions the table on the request's row, which the summary reads its fields from.
  tblDEVOLUCAO.findKey({Solicitacao});
  Table tblITENSNFDEVOL(Banco, QStringLiteral("ITENS_DA_NOTA_DEVOLUCAO"));
  // With equal bounds, the range holds only this request's items.
  tblITENSNFDEVOL.setRange({Solicitacao}, {Solicitacao});
  tblITENSNFDEVOL.open();
  Table tblPRODUTOS(Banco, Produtos);
  tblPRODUTOS.open();
  // With no items, the store is empty and the branch is 0, so the header reads section Filial0.
  const bool semItens = tblITENSNFDEVOL.isEmpty();
  const Loja loja = semItens ? Loja{} : lojaDosItens(Banco, tblITENSNFDEVOL);
  const int codigoFilial =
      semItens ? 0 : tblITENSNFDEVOL.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger();
  // The emission time is taken once, so every page's header and the stub show the same time.
  const QString emissao = FormataDataHora(DataHoraAtual());
  const QString numero = QString::number(qint64(Solicitacao));
  // The lambda captures by value, so it stays valid after these locals go away once relatorio is
  // returned.
  relatorio.cabecalho = [=](int pagina) { return cabecalho(pagina, codigoFilial, numero, loja, emissao); };
  // There is one detail band per item, in the table's order for the range.
  for (tblITENSNFDEVOL.first(); !tblITENSNFDEVOL.eof(); tblITENSNFDEVOL.next())
    relatorio.detalhe(item(tblITENSNFDEVOL, tblPRODUTOS));
  relatorio.sumario(sumario(Banco, tblDEVOLUCAO, Solicitacao, loja, emissao));
  return relatorio;
}

void ImprimeDevolucao(Database& Banco, double Solicitacao, const QString& Produtos) {
  // Building happens inside GeraRelatorio, so a non-database failure while reading or laying out
  // is shown under this title.
  GeraRelatorio(QStringLiteral("Geração do relatório de devolução"),
                [&] { return MontaRelDevolucoes(Banco, Solicitacao, Produtos); });
}
