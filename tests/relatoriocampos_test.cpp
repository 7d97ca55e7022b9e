// The orders, shortfall, invoice and returns reports printed with every field at its longest value
// and read back from their PDF files: each amount, date and code whole on its line beside its
// label, at a readable size, and the free texts wrapped only at their blanks; and with a normal
// day's values, every text at the size it asks for, none wrapped.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <tuple>
#include <utility>

#include "core/Formatos.h"
#include "core/db/ModeloDados.h"
#include "desk/relatorio/ImpressaoRelatorio.h"
#include "desk/relatorio/RelDevolucoes.h"
#include "desk/relatorio/RelFaltas.h"
#include "desk/relatorio/RelNF.h"
#include "desk/relatorio/RelPedido.h"
#include "desk/relatorio/Relatorio.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/TextoPdf.h"

namespace {
// Each code below is the largest value of its width, so its printed text is as wide as the field
// allows.
constexpr int Filial = 1006;
constexpr double Loja = 9999999;        // 7 digits
constexpr double Pedido = 99999999999;  // 11 digits
constexpr double Nota = 99999999;       // 8 digits
constexpr double Produto = 999999;      // 6 digits
constexpr int Quantidade = 99999;       // 5 digits
// A date whose day and month both have two digits, so every formatted date is at its full width.
const QDate Emissao(2099, 12, 28);
// The time's fields are all two digits as well.
const QDateTime Geracao(Emissao, QTime(23, 59, 58));

// A text field as long as the data model lets it be: a code in one piece, a free text (a name, a
// description, a reason) in words.
QString codigo(const char* tabela, const char* campo) {
  // The field's length as the data model declares it.
  const int tamanho = TabelaDoModelo(QLatin1String(tabela))->campo(QLatin1String(campo))->tamanho;
  // Letters with no blank, so a fitting step can shrink this text but never wrap it. For length
  // 60, the alphabet is repeated 3 times (78 letters) and cut to 60.
  return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(tamanho / 26 + 1).left(tamanho);
}
QString livre(const char* tabela, const char* campo) {
  QString texto = codigo(tabela, campo);
  // Puts a blank at every tenth position but never at the last one. For length 20 that gives
  // "ABCDEFGHI KLMNOPQRST", since position 19 is the last and is skipped.
  for (int i = 9; i < texto.size() - 1; i += 10) texto[i] = QLatin1Char(' ');
  return texto;
}

// An amount of 12 digits, as wide as the received files carry amounts (hundredths in 12
// positions), told apart by `n` (10 to 99) in its last digits.
double dinheiro(int n) { return 9999999900.0 + n + n / 100.0; }
// The amount as the reports print money, with thousands separators and the currency sign.
QString emReais(int n) { return FormataFloat(QStringLiteral("R$ ###,##0.00"), dinheiro(n)); }
// A rate or a discount runs to 100%.
constexpr double Cem = 100;

class RelatorioCamposTest : public PastaInstalada {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // Without the temporary folder, imprime would have nowhere to write.
    ASSERT_TRUE(pdf_.isValid());
  }

  // The report drawn into a PDF file as the printer gets it, and its pages read back.
  QStringList imprime(Relatorio relatorio) {
    // Every call writes the same file name, replacing the previous report.
    const QString arquivo = pdf_.filePath(QStringLiteral("r.pdf"));
    GravaPdf(relatorio, arquivo);
    // The pages are taken from the same report after it was written, so the cell sizes checked
    // later are the ones drawn into the PDF.
    paginas_ = relatorio.paginas();
    QStringList linhas;
    // The lines of all pages are joined into one list, so the checks do not see page breaks.
    for (const QString& pagina : PaginasPdf(arquivo)) linhas << LinhasPagina(pagina);
    return linhas;
  }
  // Each text as it prints, for its size.
  QList<Celula> celulas() const {
    // Every cell of every page, in print order; needs imprime to have run first.
    QList<Celula> todas;
    for (const auto& pagina : paginas_)
      for (const LinhaRelatorio& linha : pagina) todas << linha;
    return todas;
  }
  // The free texts as printed, their parts on the lines one under the other joined by a blank
  // (a column's texts of bands one under the other join too): a text cut within a word does not
  // read as it was written.
  QStringList textosLivres() const {
    QStringList textos;
    for (const auto& pagina : paginas_) {
      QHash<double, std::pair<int, int>> abertos;  // column: where its text is, and its last line
      for (int l = 0; l < pagina.size(); ++l)
        for (const Celula& c : pagina[l]) {
          // Only cells marked to wrap are gathered.
          if (!c.quebra) continue;
          const auto aberto = abertos.constFind(c.x);
          if (aberto != abertos.cend() && aberto->second == l - 1) {
            // Wrapping drops the blank at the break, so one blank is put back.
            textos[aberto->first] += QLatin1Char(' ') + c.texto;
            abertos[c.x].second = l;
          } else {
            // abertos is rebuilt for each page, so a text never joins across a page break.
            abertos[c.x] = {int(textos.size()), l};
            textos << c.texto;
          }
        }
    }
    return textos;
  }
  int linhasImpressas() const {
    // The total lines over all pages, for comparing with the lines the bands were given.
    int n = 0;
    for (const auto& pagina : paginas_) n += int(pagina.size());
    return n;
  }

  void loja(const QString& nome) {
    // One store, with the longest CNPJ and state registration the model allows, and its name given
    // by the caller.
    insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                        {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                        {"NOME_ENTIDADE_COMERCIAL", nome},
                        {"CNPJ", codigo("CLIENTES", "CNPJ")},
                        {"INSCRICAO_ESTADUAL", codigo("CLIENTES", "INSCRICAO_ESTADUAL")},
                        {"UF", "SP"}});
  }
  void produto(const QString& descricao, const QString& barras, const QString& unidade) {
    // The product's price, group and tax fields are fixed; only its texts vary between tests.
    insere("PRODUTOSSP", {{"CODIGO_DO_PRODUTO", Produto},
                          {"DESCRICAO_DO_PRODUTO", descricao},
                          {"CODIGO_DE_BARRAS", barras},
                          {"UNIDADE_DE_MEDIDA", unidade},
                          {"PRECO_FABRICA", 1},
                          {"GRUPO_DO_PRODUTO", 1},
                          {"TIPO_DE_ICMS", "T"},
                          {"PERCENTUAL_DE_ICMS", 18}});
  }
  Valores chaveNota() const {
    // The key shared by the invoice, its bills, items, batches and returned items, so they all
    // join to one invoice.
    return {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
            {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
            {"CODIGO_REDUZIDO", 999},
            {"NUMERO_NOTA_FISCAL_SAIDA", Nota},
            {"DATA_EMISSAO_NF_SAIDA", Emissao}};
  }

  QString sqlPedidos() const {
    // The cast matters because QString::arg of a double uses 'g' format with six significant
    // digits, which would print this 11-digit number in exponent form.
    return QStringLiteral("select * from PEDIDOS_DE_VENDA x where x.NUMERO_DO_PEDIDO = %1").arg(qint64(Pedido));
  }
  QString sqlNotas() const { return QStringLiteral("select * from NOTAS_FISCAIS"); }

  // Holds the PDF that imprime writes.
  QTemporaryDir pdf_;
  // Set by imprime and read by celulas, textosLivres and linhasImpressas.
  QList<QList<LinhaRelatorio>> paginas_;
};

// Every one of `esperados` whole on one line; a text cut or run into another is not found.
void confereNasLinhas(const QStringList& linhas, const QStringList& esperados) {
  SCOPED_TRACE(linhas.join('\n').toStdString());
  for (const QString& esperado : esperados) {
    bool achou = false;
    // A substring match, so an expected text may sit inside a longer line. A leading blank in the
    // expected text makes it match only after something that precedes it on the line.
    for (const QString& linha : linhas) achou = achou || linha.contains(esperado);
    EXPECT_TRUE(achou) << esperado.toStdString();
  }
}

// The same 6-point threshold that the column-fitting test treats as readable.
constexpr double Legivel = 6;
}  // namespace

class CamposMaisLongos : public RelatorioCamposTest {
 protected:
  // Each test in this fixture starts with a store and a product whose texts are at their longest.
  void SetUp() override {
    RelatorioCamposTest::SetUp();
    nome = livre("CLIENTES", "NOME_ENTIDADE_COMERCIAL");
    descricao = livre("PRODUTOSSP", "DESCRICAO_DO_PRODUTO");
    loja(nome);
    // The unit of measure is filled as free text, with blanks, so it may wrap.
    produto(descricao, codigo("PRODUTOSSP", "CODIGO_DE_BARRAS"), livre("PRODUTOSSP", "UNIDADE_DE_MEDIDA"));
  }
  // Every text at a readable size; the amounts, dates and codes whole beside their labels as
  // `fixos` has them; the free texts wrapped only at their blanks.
  void confere(const QStringList& linhas, const QStringList& fixos, const QStringList& livres) {
    // Checks every cell, including shrunk ones, against the readable size.
    for (const Celula& c : celulas()) EXPECT_GE(c.pontos, Legivel) << c.texto.toStdString();
    confereNasLinhas(linhas, fixos);
    const QStringList impressos = textosLivres();
    // Free texts are searched in the rebuilt texts, so a word cut in two would not match.
    for (const QString& texto : livres)
      EXPECT_TRUE(impressos.join(QLatin1Char('\n')).contains(texto)) << texto.toStdString() << " in\n"
                                                                     << impressos.join('\n').toStdString();
  }

  QString nome, descricao;
};

TEST_F(CamposMaisLongos, PedidosEFaltas) {
  // The reason is a free text with blanks, while the promotion code and barcode are one piece
  // each.
  const QString retorno = livre("ITENS_DOS_PEDIDOS_DE_VENDA", "MOTIVO_NAO_ATENDIMENTO");
  const QString promocao = codigo("ITENS_DOS_PEDIDOS_DE_VENDA", "CODIGO_DA_PROM_SOLICITADA");
  const QString barras = codigo("ITENS_DOS_PEDIDOS_DE_VENDA", "CODIGO_DE_BARRAS");
  // Item counts of ten digits and amounts of twelve widen every field of the order band.
  insere("PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                              {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                              {"NUMERO_DO_PEDIDO", Pedido},
                              {"DATA_GERACAO_DO_PEDIDO", Geracao},
                              {"DATA_ENVIO_DO_PEDIDO", Geracao},
                              {"QUANTIDADE_ITENS", 1999999999},
                              {"UNIDADES_ITENS", 1999999998},
                              {"UNIDADES_ITENS_ATENDIDOS", 0},
                              {"VALOR_TOTAL_DO_PEDIDO", dinheiro(11)},
                              {"VALOR_TOTAL_ATENDIDO", dinheiro(12)},
                              {"NUMERO_DO_PEDIDO_NORVA", 9999999999.0}});
  // The second item's unit price is its whole amount: the shortfall report's longest price.
  for (const auto& [produto, pedida, atendida] :
       {std::tuple(Produto, Quantidade, 10000), std::tuple(Produto - 1, 1, 0)})
    insere("ITENS_DOS_PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                                          {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                          {"NUMERO_DO_PEDIDO", Pedido},
                                          {"CODIGO_DO_PRODUTO", produto},
                                          {"CODIGO_DE_BARRAS", barras},
                                          {"DESCRICAO_DO_PRODUTO", descricao},
                                          {"QUANTIDADE_SOLICITADA", pedida},
                                          {"CODIGO_DA_PROM_SOLICITADA", promocao},
                                          {"DESCONTO_PROMOCAO_SOLIC", Cem},
                                          {"PRECO_TOTAL_ITEM_SOLICITA", dinheiro(13)},
                                          {"QUANTIDADE_ATENDIDA", atendida},
                                          {"CODIGO_DA_PROM_ATENDIDA", promocao},
                                          {"DESCONTO_PROMOCAO_ATEND", Cem},
                                          {"PRECO_TOTAL_ITEM_ATENDIDO", dinheiro(14)},
                                          {"MOTIVO_NAO_ATENDIMENTO", retorno},
                                          {"DESCONTO_FINANCEIRO", Cem},
                                          {"DESCONTO_CLIENTE", Cem}});
  // Generation and sending use the same time, so one formatted string serves both.
  const QString data = FormataDataHora(Geracao);
  // QString::number of a double defaults to six significant digits and would print this 7-digit
  // code in exponent form; 'f' with no decimals keeps it whole.
  const QString loja = QString::number(Loja, 'f', 0) + " - " + nome;
  // The two items print in code order as expected here: 999998 is item 1 and 999999 item 2, so the
  // item line under test is the second one.
  const QString item = "Item 2 999999 (" + barras + ") ";
  {
    SCOPED_TRACE("pedidos");
    // Both reports read the same order through sqlPedidos.
    const QStringList linhas = imprime(MontaRelPedido(banco, sqlPedidos(), {}));
    confere(linhas,
            {item, " Pedido 99999999999 Nro NORVA 9999999999", "Data geração " + data + " Data envio " + data,
             "Valor solicitado " + emReais(11) + " Valor atendido " + emReais(12) +
                 " Qtd itens 1999999999 Qtd unidades 1999999998",
             "Retorno", " Promoção solicitada " + promocao,
             "Qtde solicitada 99999 Preço total solicitado " + emReais(13) +
                 " Qtde atendida 10000 Preço total atendido " + emReais(14),
             "Desc cliente 100,00% Desc financeiro 100,00% Desc promo solicitada 100,00% "
             "Desc promo atendida 100,00% Promoção atendida " +
                 promocao},
            {loja, descricao, retorno});
  }
  {
    SCOPED_TRACE("faltas");
    // The shortfall report prints only what was not delivered.
    const QStringList linhas = imprime(MontaRelFaltas(banco, sqlPedidos(), {}));
    confere(linhas,
            {item, " Pedido 99999999999 Data geração do pedido " + data,
             "Valor unitário " + emReais(13) + " Quantidade 1", " Quantidade 89999"},
            {loja, descricao});
  }
}

TEST_F(CamposMaisLongos, NotaFiscal) {
  // Six invoice totals, each told apart by its n.
  insere("NOTAS_FISCAIS", chaveNota() + Valores{{"VALOR_TOTAL_DA_NOTA", dinheiro(11)},
                                                {"VALOR_LIQUIDO_DA_NOTA", dinheiro(12)},
                                                {"VALOR_DESCONTO_ITEM", dinheiro(13)},
                                                {"VALOR_REPASSE", dinheiro(14)},
                                                {"VALOR_ST", dinheiro(15)},
                                                {"VALOR_ICMS_TOTAL", dinheiro(16)}});
  // A bill's amount comes in 19 positions.
  const double titulo = 99e15;
  // The bill's number, sequence, term and series are all at their widest.
  insere("TITULOS_NOTA_FISCAL", chaveNota() + Valores{{"NUMERO_BASE_TITULO", 99999999},
                                                      {"SEQUENCIA_DO_TITULO", 9999},
                                                      {"PRAZO", 999},
                                                      {"DATA_DE_VENCIMENTO_TITULO", Emissao},
                                                      {"VALOR_DO_TITULO", titulo},
                                                      {"SERIE_DO_TITULO", 9999}});
  // Every money field of the item is filled, told apart by n from 21 to 31.
  insere("ITENS_DA_NOTA_FISCAL", chaveNota() + Valores{{"CODIGO_DO_PRODUTO", Produto},
                                                       {"QUANTIDADE", Quantidade},
                                                       {"PRECO_FABRICA", dinheiro(21)},
                                                       {"PRECO_CONSUMIDOR", dinheiro(22)},
                                                       {"ALIQUOTA_ICMS", Cem},
                                                       {"VALOR_UNITARIO", dinheiro(23)},
                                                       {"VALOR_BRUTO", dinheiro(24)},
                                                       {"VALOR_ST", dinheiro(25)},
                                                       {"VALOR_TOTAL_ITEM", dinheiro(26)},
                                                       {"VALOR_REPASSE", dinheiro(27)},
                                                       {"VALOR_DESCONTO_ITEM", dinheiro(28)},
                                                       {"VALOR_DESCONTO_PADRAO", dinheiro(29)},
                                                       {"VALOR_DESCONTO_PRECO", dinheiro(30)},
                                                       {"VALOR_DESCONTO_PROMOC", dinheiro(31)}});
  // A batch code at the field's full length.
  const QString lote = codigo("LOTES_DO_PRODUTO", "NUMERO_LOTE_ORIGEM");
  insere("LOTES_DO_PRODUTO", chaveNota() + Valores{{"CODIGO_DO_PRODUTO", Produto},
                                                   {"NUMERO_LOTE_ORIGEM", lote},
                                                   {"DATA_FABRICACAO_LOTE_ITEM", Emissao},
                                                   {"DATA_VALIDADE_LOTE_ITEM", Emissao}});
  // Reads every invoice and passes SP as the state.
  const QStringList linhas = imprime(MontaRelNF(banco, "SP", sqlNotas(), {}));
  const QString data = FormataData(Emissao);
  // Invoice totals print as plain numbers with a comma and no thousands separator or currency,
  // unlike the item amounts. For example, simples(11) is "9999999911,11".
  const auto simples = [](int n) { return QString::number(dinheiro(n), 'f', 2).replace('.', ','); };
  confere(linhas,
          {"Item 1 999999 (" + codigo("PRODUTOSSP", "CODIGO_DE_BARRAS") + ") ", " Núm NF 99999999 Data emissão " + data,
           "Valor total " + simples(11) + " Valor líq " + simples(12) + " Dsc itens " + simples(13) + " Repasse " +
               simples(14) + " ST " + simples(15) + " ICMS " + simples(16),
           "Título 99999999 / 9999 Vencimento " + data + " Prazo 999 dd Valor " +
               FormataFloat(QStringLiteral("R$ ###,##0.00"), titulo),
           " Pr. fábr " + emReais(21) + " Pr. consum " + emReais(22),
           "Qtde 99999 Valor unit " + emReais(23) + " Valor bruto " + emReais(24) + " Valor ST " + emReais(25) +
               " Valor total " + emReais(26),
           "ICMS 100,00% Valor Repasse " + emReais(27) + " Desconto item " + emReais(28) + " Desconto padrão " +
               emReais(29),
           "Desconto preço " + emReais(30) + " Desconto promoção " + emReais(31),
           "Lote de origem " + lote + " Data de fabricação " + data + " Data de validade " + data},
          {QString::number(Loja, 'f', 0) + " - " + nome, descricao});
}

TEST_F(CamposMaisLongos, Devolucao) {
  // A ten-digit request number, which links the return to its items.
  const double solicitacao = 9999999999;
  const QString motivo = livre("DEVOLUCAO", "MOTIVO_DEVOLUCAO");
  const QString rota = codigo("ROTAS_DE_ENTREGA", "CODIGO_DA_ROTA_DE_ENTREGA");
  // The store's delivery route code, at full length, appears on the return header.
  insere("ROTAS_DE_ENTREGA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                              {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                              {"CODIGO_DA_ROTA_DE_ENTREGA", rota}});
  insere("DEVOLUCAO", {{"SOLICITACAO", solicitacao},
                       {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                       {"MOTIVO_DEVOLUCAO", motivo},
                       {"BASE_DE_CALCULO_ICMS", dinheiro(11)},
                       {"VALOR_ICMS", dinheiro(12)},
                       {"VALOR_BASE_ST", dinheiro(13)},
                       {"VALOR_ST", dinheiro(14)},
                       {"VALOR_TOTAL_PRODUTOS", dinheiro(15)},
                       {"VALOR_TOTAL_NOTA", dinheiro(16)}});
  insere("ITENS_DA_NOTA_DEVOLUCAO", Valores{{"SOLICITACAO", solicitacao}} + chaveNota() +
                                        Valores{{"CODIGO_DO_PRODUTO", Produto},
                                                {"QUANTIDADE_DEVOL", Quantidade},
                                                {"VALOR_UNITARIO", dinheiro(21)},
                                                {"VALOR_TOTAL_ITEM", dinheiro(22)},
                                                {"ALIQUOTA_ICMS", Cem},
                                                {"PERC_DESCONTO_PROMOC", Cem}});
  // The return report reads its products from PRODUTOSSP.
  const QStringList linhas = imprime(MontaRelDevolucoes(banco, solicitacao, "PRODUTOSSP"));
  // The item columns print amounts with thousands separators but no currency sign.
  const auto valor = [](int n) { return FormataFloat(QStringLiteral("###,##0.00"), dinheiro(n)); };
  // The final total is expected as a plain number with a comma, formatted like the invoice totals.
  confere(linhas,
          {"999999 99999999 ", "Autorização número: 9999999999", " Código: 9999999",
           "CNPJ / CPF: " + codigo("CLIENTES", "CNPJ") +
               " Inscrição estadual: " + codigo("CLIENTES", "INSCRICAO_ESTADUAL") + " Rota: " + rota,
           " 100,00 ", " 99999 " + valor(21) + " " + valor(22) + " 100,00%",
           "Base cálculo do ICMS " + emReais(11) + " Valor do ICMS " + emReais(12),
           "Base cálculo do ST " + emReais(13) + " Valor do ST " + emReais(14),
           "Valor total prod " + emReais(15) + " Valor total nota " + emReais(16),
           "Autorização: 9999999999 Data de emissão: ",
           "Qtde itens devolvidos: 99999 Valor itens "
           "devolvidos: " +
               QString::number(dinheiro(22), 'f', 2).replace('.', ',')},
          {nome, descricao, livre("PRODUTOSSP", "UNIDADE_DE_MEDIDA"), motivo});
}

// A normal day: a store, an order of two items, an invoice with a bill, an item and a batch, a
// return of one item. Every text prints at the size it asks for and no band grows a line.
// Amounts on a half cent print the cent away from zero, as the desk computed them: 10,10 at 5%,
// 5 x 39,99 at 90%, and 10,00 at 5% less 20,10 at 5%; a rate of 1,005% prints 1,01%.
TEST_F(RelatorioCamposTest, MeioCentavoArredondaParaLongeDoZero) {
  // In real numbers these are 10.10 × 0.95 = 9.595, 39.99 × 5 × 0.1 = 19.995 and 9.5 − 20.10 ×
  // 0.95 = −9.595, each exactly on a half cent. The expected 9,60, 20,00 and −9,60 require
  // rounding away from zero.
  const double centavoAcima = 10.10 * (1 - 5 / 100.0), vinteReais = 39.99 * 5 * (1 - 90 / 100.0),
               negativo = 9.5 - 20.10 * (1 - 5 / 100.0);
  loja(QStringLiteral("Farmácia Central"));
  produto(QStringLiteral("AMOXICILINA 500MG"), QStringLiteral("07891234567890"), QStringLiteral("CX"));
  insere("PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                              {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                              {"NUMERO_DO_PEDIDO", Pedido},
                              {"DATA_GERACAO_DO_PEDIDO", Geracao},
                              {"VALOR_TOTAL_DO_PEDIDO", centavoAcima},
                              {"VALOR_TOTAL_ATENDIDO", negativo}});
  insere("ITENS_DOS_PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                                        {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                        {"NUMERO_DO_PEDIDO", Pedido},
                                        {"CODIGO_DO_PRODUTO", Produto},
                                        {"DESCRICAO_DO_PRODUTO", "AMOXICILINA 500MG"},
                                        {"QUANTIDADE_SOLICITADA", 1},
                                        {"PRECO_TOTAL_ITEM_SOLICITA", vinteReais},
                                        {"QUANTIDADE_ATENDIDA", 0},
                                        {"PRECO_TOTAL_ITEM_ATENDIDO", negativo},
                                        {"DESCONTO_CLIENTE", 1.005}});
  const struct {
    const char* nome;
    std::function<Relatorio()> monta;
    QStringList esperados;
  } casos[] = {
      {"pedidos",
       [&] { return MontaRelPedido(banco, sqlPedidos(), {}); },
       {"Valor solicitado R$ 9,60 Valor atendido -R$ 9,60",
        "Preço total solicitado R$ 20,00 Qtde atendida 0 Preço total atendido -R$ 9,60", "Desc cliente 1,01%"}},
      {"faltas", [&] { return MontaRelFaltas(banco, sqlPedidos(), {}); }, {"Valor unitário R$ 20,00 Quantidade 1"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    confereNasLinhas(imprime(c.monta()), c.esperados);
  }
}

TEST_F(RelatorioCamposTest, DiaNormalSemTextoReduzidoNemQuebrado) {
  const QString nome = QStringLiteral("Farmácia Central");
  loja(nome);
  produto(QStringLiteral("DIPIRONA SODICA 500MG CPR C/20"), QStringLiteral("07891234567890"), QStringLiteral("CX"));
  insere("PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                              {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                              {"NUMERO_DO_PEDIDO", Pedido},
                              {"DATA_GERACAO_DO_PEDIDO", Geracao},
                              {"QUANTIDADE_ITENS", 2},
                              {"UNIDADES_ITENS", 10},
                              {"UNIDADES_ITENS_ATENDIDOS", 4},
                              {"VALOR_TOTAL_DO_PEDIDO", 1234.5},
                              {"VALOR_TOTAL_ATENDIDO", 987.65},
                              {"NUMERO_DO_PEDIDO_NORVA", 987654}});
  // Two items that differ only in product code; with codes in order, 999998 prints as item 1.
  for (double produto : {Produto, Produto - 1})
    insere("ITENS_DOS_PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                                          {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                          {"NUMERO_DO_PEDIDO", Pedido},
                                          {"CODIGO_DO_PRODUTO", produto},
                                          {"CODIGO_DE_BARRAS", "07891234567890"},
                                          {"DESCRICAO_DO_PRODUTO", "DIPIRONA SODICA 500MG CPR C/20"},
                                          {"QUANTIDADE_SOLICITADA", 120},
                                          {"PRECO_TOTAL_ITEM_SOLICITA", 1234.5},
                                          {"QUANTIDADE_ATENDIDA", 60},
                                          {"PRECO_TOTAL_ITEM_ATENDIDO", 617.25},
                                          {"CODIGO_DA_PROM_SOLICITADA", "0000123"},
                                          {"CODIGO_DA_PROM_ATENDIDA", "0000123"},
                                          {"DESCONTO_CLIENTE", 3},
                                          {"DESCONTO_FINANCEIRO", 1.5},
                                          {"DESCONTO_PROMOCAO_SOLIC", 10},
                                          {"DESCONTO_PROMOCAO_ATEND", 10},
                                          {"MOTIVO_NAO_ATENDIMENTO", "FALTA"}});
  // Discount, pass-through and tax-substitution totals are left unset, so they print empty.
  insere("NOTAS_FISCAIS", chaveNota() + Valores{{"VALOR_TOTAL_DA_NOTA", 12345.67},
                                                {"VALOR_LIQUIDO_DA_NOTA", 12000},
                                                {"VALOR_ICMS_TOTAL", 1851.85}});
  insere("TITULOS_NOTA_FISCAL", chaveNota() + Valores{{"NUMERO_BASE_TITULO", 55501},
                                                      {"SEQUENCIA_DO_TITULO", 1},
                                                      {"PRAZO", 30},
                                                      {"DATA_DE_VENCIMENTO_TITULO", Emissao},
                                                      {"VALOR_DO_TITULO", 12345.67},
                                                      {"SERIE_DO_TITULO", 1}});
  insere("ITENS_DA_NOTA_FISCAL", chaveNota() + Valores{{"CODIGO_DO_PRODUTO", Produto},
                                                       {"QUANTIDADE", 120},
                                                       {"PRECO_FABRICA", 12.34},
                                                       {"PRECO_CONSUMIDOR", 17.06},
                                                       {"ALIQUOTA_ICMS", 18},
                                                       {"VALOR_UNITARIO", 10.29},
                                                       {"VALOR_BRUTO", 1480.8},
                                                       {"VALOR_ST", 12.5},
                                                       {"VALOR_TOTAL_ITEM", 1234.5},
                                                       {"VALOR_REPASSE", 45.6},
                                                       {"VALOR_DESCONTO_ITEM", 246.3},
                                                       {"VALOR_DESCONTO_PADRAO", 74.04},
                                                       {"VALOR_DESCONTO_PRECO", 100},
                                                       {"VALOR_DESCONTO_PROMOC", 72.26}});
  insere("LOTES_DO_PRODUTO", chaveNota() + Valores{{"CODIGO_DO_PRODUTO", Produto},
                                                   {"NUMERO_LOTE_ORIGEM", "L2099A"},
                                                   {"DATA_FABRICACAO_LOTE_ITEM", Emissao},
                                                   {"DATA_VALIDADE_LOTE_ITEM", Emissao}});
  insere("DEVOLUCAO", {{"SOLICITACAO", 7},
                       {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                       {"MOTIVO_DEVOLUCAO", "Produto avariado"},
                       {"VALOR_TOTAL_PRODUTOS", 1234.5},
                       {"VALOR_ICMS", 222.21}});
  insere("ITENS_DA_NOTA_DEVOLUCAO", Valores{{"SOLICITACAO", 7}} + chaveNota() +
                                        Valores{{"CODIGO_DO_PRODUTO", Produto},
                                                {"QUANTIDADE_DEVOL", 120},
                                                {"VALOR_UNITARIO", 10.29},
                                                {"VALOR_TOTAL_ITEM", 1234.5},
                                                {"ALIQUOTA_ICMS", 18},
                                                {"PERC_DESCONTO_PROMOC", 5}});
  // Each case builds one report and gives the lines it should print and some whole lines it must
  // contain.
  struct Caso {
    const char* nome;
    std::function<Relatorio()> monta;
    // When the printed line count matches this, no band grew by wrapping.
    int linhas;  // as the bands were given
    QStringList alguns;
  } casos[] = {
      {"pedidos",
       [&] { return MontaRelPedido(banco, sqlPedidos(), {}); },
       3 + 4 + 2 * 3,
       {"Item 1 999998 (07891234567890) DIPIRONA SODICA 500MG CPR C/20 Retorno FALTA Promoção solicitada "
        "0000123",
        "Qtde solicitada 120 Preço total solicitado R$ 1.234,50 Qtde atendida 60 Preço total atendido R$ 617,25",
        "Desc cliente 3,00% Desc financeiro 1,50% Desc promo solicitada 10,00% Desc promo atendida 10,00% Promoção "
        "atendida 0000123"}},
      {"faltas",
       [&] { return MontaRelFaltas(banco, sqlPedidos(), {}); },
       3 + 2 + 2,
       {"Item 1 999998 (07891234567890) DIPIRONA SODICA 500MG CPR C/20 Valor unitário R$ 10,29 Quantidade 60"}},
      {"nota fiscal",
       [&] { return MontaRelNF(banco, "SP", sqlNotas(), {}); },
       3 + 3 + 1 + 4 + 1,
       {"Valor total 12345,67 Valor líq 12000 Dsc itens Repasse ST ICMS 1851,85",
        "Título 55501 / 1 Vencimento 28/12/2099 Prazo 30 dd Valor R$ 12.345,67",
        "Item 1 999999 (07891234567890) DIPIRONA SODICA 500MG CPR C/20 Pr. fábr R$ 12,34 Pr. consum R$ 17,06",
        "Qtde 120 Valor unit R$ 10,29 Valor bruto R$ 1.480,80 Valor ST R$ 12,50 Valor total R$ 1.234,50",
        "ICMS 18,00% Valor Repasse R$ 45,60 Desconto item R$ 246,30 Desconto padrão R$ 74,04",
        "Desconto preço R$ 100,00 Desconto promoção R$ 72,26",
        "Lote de origem L2099A Data de fabricação 28/12/2099 Data de validade 28/12/2099"}},
      {"devolução",
       [&] { return MontaRelDevolucoes(banco, 7, "PRODUTOSSP"); },
       16 + 1 + 17,
       {"999999 99999999 DIPIRONA SODICA 500MG CPR C/20 5,00 CX 120 10,29 1.234,50 18,00%",
        "Valor total prod R$ 1.234,50 Valor total nota"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QStringList linhas = imprime(c.monta());
    for (const Celula& celula : celulas())
      EXPECT_TRUE(celula.pontos == 7 || celula.pontos == 10 || celula.pontos == 11) << celula.texto.toStdString();
    EXPECT_EQ(linhasImpressas(), c.linhas);
    SCOPED_TRACE(linhas.join('\n').toStdString());
    // QStringList::contains compares whole lines, which is stricter than confereNasLinhas: a line
    // must print exactly as listed, with nothing added or cut.
    for (const QString& linha : c.alguns) EXPECT_TRUE(linhas.contains(linha)) << linha.toStdString();
  }
}
