/*
 * Tests the returns-authorization report. Each test fills the PastaDevolucoes tables with one
 * request and its returned items, then calls ImprimeDevolucao, which prints to the PDF written by
 * the simulated printer. The PDF text is then read back line by line to check the header, store
 * data, item rows and totals. SetUp must run before every report: it points the single "Laser"
 * printer at the temporary PDF, saves a logo, and writes the ini holding the company name, logo
 * path and the Filial1006 header texts. TearDown hands printing back to the system.
 */
#include "desk/relatorio/RelDevolucoes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "core/db/ErroBanco.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/Relatorio.h"
#include "tests/support/PastaDevolucoes.h"
#include "tests/support/TextoPdf.h"

namespace {
// Holds the temporary folder that receives the report, so each test's PDF disappears with the
// fixture.
class RelDevolucoesTest : public PastaDevolucoes {
 protected:
  void SetUp() override {
    PastaDevolucoes::SetUp();
    // A report cannot be written without this folder, so the test stops here rather than failing
    // later with an unrelated message.
    ASSERT_TRUE(pdf_.isValid());
    // Printing goes to arquivo() instead of a real device, and the PDF is what every test reads
    // back.
    Impressoras::simula({QStringLiteral("Laser")}, arquivo());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The ini's Logotipo entry names this file, so it must exist before printing. The first test
    // counts it as the PDF's only image.
    ASSERT_TRUE(logo.save(pasta() + "logo.png"));
    // Header texts come only from the Filial1006 section. Items of another branch, such as 2002 in
    // the second test, get none of these lines.
    escreve(pasta() + "e-Norva.ini",
            "[Devolucao]\nNomeEmpresa=Distribuidora Exemplo Ltda\nLogotipo=" + (pasta() + "logo.png").toUtf8() +
                "\n"
                "[Filial1006]\nEndereco=Rua das Flores, 100\nMunicipio=Porto Alegre\nFoneFax=(51) 3333-4444\n"
                "Bairro=Centro\nUF=RS\nCEP=90000-000\nCNPJ=11222333000144\n");
  }
  void TearDown() override {
    // Undoes the simulation from SetUp before the base fixture tears down its folders.
    Impressoras::usaSistema();
    PastaDevolucoes::TearDown();
  }
  // The file lives inside pdf_, so each fixture gets a fresh path.
  QString arquivo() const { return pdf_.filePath("devolucao.pdf"); }

  // The stored totals 1234.5 and 18.25 appear as "R$ 1.234,50" and "R$ 18,25". The report
  // therefore prints these request totals rather than summing items.
  void solicitacao(double numero, int loja) {
    insere("DEVOLUCAO", {{"SOLICITACAO", numero},
                         {"CODIGO_DA_ENT_COMERCIAL_2", loja},
                         {"MOTIVO_DEVOLUCAO", "Produto avariado"},
                         {"VALOR_TOTAL_PRODUTOS", 1234.5},
                         {"VALOR_ICMS", 18.25}});
  }
  // The store is always Loja. The unit value is derived from the total: 10.0/3*2 over 2 units
  // gives 3.333…, which prints as 3,33 beside a total of 6,67. The fixed rate 18 and discount 5
  // print as "18,00%" and "5,00".
  void devolvido(double numero, int filial, qint64 nota, double produto, int quantidade, double total) {
    insere("ITENS_DA_NOTA_DEVOLUCAO", {{"SOLICITACAO", numero},
                                       {"CODIGO_DA_ENT_COMERCIAL_1", filial},
                                       {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                       {"CODIGO_REDUZIDO", 7},
                                       {"NUMERO_NOTA_FISCAL_SAIDA", double(nota)},
                                       {"DATA_EMISSAO_NF_SAIDA", QDate(2026, 3, 10)},
                                       {"CODIGO_DO_PRODUTO", produto},
                                       {"QUANTIDADE_DEVOL", quantidade},
                                       {"VALOR_UNITARIO", total / quantidade},
                                       {"VALOR_TOTAL_ITEM", total},
                                       {"ALIQUOTA_ICMS", 18},
                                       {"PERC_DESCONTO_PROMOC", 5}});
  }
  // A PDF with other than one page yields the single line "páginas: N", so every later check fails
  // and the message shows the page count.
  QStringList linhas() {
    const QStringList paginas = PaginasPdf(arquivo());
    return paginas.size() == 1 ? LinhasPagina(paginas[0]) : QStringList{"páginas: " + QString::number(paginas.size())};
  }
  // Substring match, so an expected text may be only part of a longer printed line.
  static bool tem(const QStringList& linhas, const QString& texto) {
    for (const QString& l : linhas)
      if (l.contains(texto)) return true;
    return false;
  }

  QTemporaryDir pdf_;
};
}  // namespace

// Sums over request 7 only: quantities 2+1+3+1 = 7, totals 6.667+2.5+4+1 = 14.17. Source invoices
// 30, 30, 10, 20 print once each in ascending order.
TEST_F(RelDevolucoesTest, AutorizacaoComNotasDeOrigemESomas) {
  solicitacao(7, Loja);
  devolvido(7, Filial, 30, 501, 2, 10.0 / 3 * 2);
  devolvido(7, Filial, 30, 502, 1, 2.5);
  devolvido(7, Filial, 10, 501, 3, 4);
  devolvido(7, Filial, 20, 503, 1, 1);
  // Request 8's row must not count in any sum or note list.
  devolvido(8, Filial, 99, 501, 1, 1);  // another request
  // The third argument names the product table read for item descriptions and units.
  ImprimeDevolucao(banco, 7, "PRODUTOSSP");
  const QStringList l = linhas();
  for (const char* esperado :
       {"AUTORIZAÇÃO DE DEVOLUÇÃO", "Distribuidora Exemplo Ltda", "Endereço: Rua das Flores, 100",
        "Município: Porto Alegre", "UF: RS", "CEP: 90000-000", "CNPJ: 11222333000144",
        "Natureza da Operação: DEVOLUÇÃO DE VENDA DE MERCADORIA - (E1)", "Autorização número: 7",
        "Nome / Razão Social: Farmácia 1234", "Código: 1234", "CNPJ / CPF: 12345678000199",
        "501 30 PRODUTO 501 5,00 CX 2 3,33 6,67 18,00%", "Valor total prod R$ 1.234,50", "Valor do ICMS R$ 18,25",
        "Motivo da devolução: Produto avariado", "Notas origem: 10,20,30", "Qtde itens devolvidos: 7",
        "Valor itens devolvidos: 14,17"}) {
    SCOPED_TRACE(esperado);
    EXPECT_TRUE(tem(l, esperado)) << l.join('\n').toStdString();
  }
  EXPECT_FALSE(tem(l, "Rota: ")) << "no route: the store's data all the same, the route empty";
  // Lists the images embedded in the PDF. Each listed image row carries the word image, so a count
  // of one means only the logo is embedded.
  QProcess imagens;
  imagens.start("pdfimages", {"-list", arquivo()});
  ASSERT_TRUE(imagens.waitForFinished());
  EXPECT_EQ(imagens.readAllStandardOutput().count("image"), 1) << "the logo";
  // MontaRelDevolucoes builds the same report without printing it.
  EXPECT_TRUE(MontaRelDevolucoes(banco, 7, "PRODUTOSSP").paginaInteira) << "its preview shows the whole page";
}

// Branch 2002 has its own store row and a route for Loja, so the store name and route come from
// the items' branch.
TEST_F(RelDevolucoesTest, FilialSemCabecalhoESolicitacaoVazia) {
  insere("DISTRIBUIDORAS", {{"CODIGO_DA_ENT_COMERCIAL_1", 2002}, {"NOME_ENTIDADE_COMERCIAL", "OUTRA"}});
  insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                      {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                      {"NOME_ENTIDADE_COMERCIAL", "Loja RJ"}});
  insere(
      "ROTAS_DE_ENTREGA",
      {{"CODIGO_DA_ENT_COMERCIAL_1", 2002}, {"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"CODIGO_DA_ROTA_DE_ENTREGA", "R12"}});
  solicitacao(3, Loja);
  devolvido(3, 2002, 40, 501, 1, 1);
  ImprimeDevolucao(banco, 3, "PRODUTOSSP");
  QStringList l = linhas();
  EXPECT_TRUE(tem(l, "Nome / Razão Social: Loja RJ"));
  EXPECT_TRUE(tem(l, "Rota: R12"));
  EXPECT_FALSE(tem(l, "Porto Alegre")) << "a branch without header texts";

  // Printing again overwrites the PDF, so linhas() now reads only request 4, which has no items.
  solicitacao(4, Loja);
  ImprimeDevolucao(banco, 4, "PRODUTOSSP");
  l = linhas();
  EXPECT_TRUE(tem(l, "Autorização número: 4"));
  EXPECT_TRUE(tem(l, "Notas origem:"));
  EXPECT_FALSE(tem(l, "Loja RJ")) << "no items: no store";
  // Both labels sit together with nothing between them, so empty counts print blank rather than
  // zero.
  EXPECT_TRUE(tem(l, "Qtde itens devolvidos: Valor itens devolvidos:")) << "empty counts";
}

// Sixty invoices push the report past one page. The store name and items are read from the first
// page; the reason, notes and client line are read from the last.
TEST_F(RelDevolucoesTest, TextosMaisLongosInteirosEmSuasColunas) {
  // The longest each field holds: a reason of 255, a store name of 60, a description of 40, a
  // unit of 20, and a request drawn from 60 invoices.
  QString motivo;
  // Repeats numbered phrases until there are at least 255 characters. It then cuts to exactly 255
  // and trims, so no trailing space remains to be lost.
  for (int i = 1; motivo.size() < 255; ++i) motivo += QStringLiteral("embalagem %1 danificada; ").arg(i);
  motivo = motivo.left(255).trimmed();
  const QString nome = QStringLiteral("DROGARIA E PERFUMARIA SÃO JOÃO BATISTA DO MORUMBI LTDA - EPP");
  const QString descricao = QStringLiteral("CLORIDRATO DE VENLAFAXINA 150MG CAPS X30");
  const QString unidade = QStringLiteral("CAIXA COM 30 COMPRIM");
  insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                      {"CODIGO_DA_ENT_COMERCIAL_2", 7654321},
                      {"NOME_ENTIDADE_COMERCIAL", nome}});
  insere("PRODUTOSSP", {{"CODIGO_DO_PRODUTO", 654321},
                        {"DESCRICAO_DO_PRODUTO", descricao},
                        {"UNIDADE_DE_MEDIDA", unidade},
                        {"PRECO_FABRICA", 1},
                        {"GRUPO_DO_PRODUTO", 1},
                        {"TIPO_DE_ICMS", "T"},
                        {"PERCENTUAL_DE_ICMS", 18}});
  insere("DEVOLUCAO", {{"SOLICITACAO", 9}, {"CODIGO_DA_ENT_COMERCIAL_2", 7654321}, {"MOTIVO_DEVOLUCAO", motivo}});
  QStringList notas;
  // Numbers 99999901 to 99999960 inclusive give 60 invoices, all expected in ascending order on
  // the "Notas origem" line.
  for (qint64 nota = 99999901; nota <= 99999960; ++nota) {
    notas << QString::number(nota);
    insere("ITENS_DA_NOTA_DEVOLUCAO", {{"SOLICITACAO", 9},
                                       {"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                                       {"CODIGO_DA_ENT_COMERCIAL_2", 7654321},
                                       {"CODIGO_REDUZIDO", 7},
                                       {"NUMERO_NOTA_FISCAL_SAIDA", double(nota)},
                                       {"DATA_EMISSAO_NF_SAIDA", QDate(2026, 3, 10)},
                                       {"CODIGO_DO_PRODUTO", 654321},
                                       {"QUANTIDADE_DEVOL", 999999},
                                       {"VALOR_UNITARIO", 99999.99},
                                       {"VALOR_TOTAL_ITEM", 999999.99},
                                       {"ALIQUOTA_ICMS", 18},
                                       {"PERC_DESCONTO_PROMOC", 100}});
  }
  ImprimeDevolucao(banco, 9, "PRODUTOSSP");
  const QStringList paginas = PaginasPdf(arquivo());
  ASSERT_GE(paginas.size(), 2);
  const QStringList primeira = LinhasPagina(paginas.first());
  const QStringList ultima = LinhasPagina(paginas.last());
  SCOPED_TRACE((primeira + ultima).join('\n').toStdString());
  EXPECT_EQ(TextoDoCampo(primeira, "^Nome / Razão Social: (.*) Código: 7654321$", nome), nome);
  // Captures the description between the first invoice and the 100,00 discount, and the unit
  // between the discount and the quantity. This shows each full value beside its neighbours:
  // 99.999,99 unit value, 999.999,99 total.
  const QString item = "^654321 99999901 (.*) 100,00 (.*) 999999 99\\.999,99 999\\.999,99 18,00%$";
  EXPECT_EQ(TextoDoCampo(primeira, item, descricao), descricao);
  EXPECT_EQ(TextoDoCampo(primeira, "^654321 99999901 .* 100,00 (.*) 999999 ", unidade), unidade);
  EXPECT_EQ(TextoDoCampo(ultima, "^Motivo da devolução: (.*)$", motivo), motivo);
  EXPECT_EQ(TextoDoCampo(ultima, "^Notas origem: (.*)$", notas.join(',')), notas.join(','));
  EXPECT_EQ(TextoDoCampo(ultima, "^Cliente: (.*) Código: 7654321$", nome), nome);
}

// The second item has no rate and no discount, and its row must omit both instead of printing
// zeros.
TEST_F(RelDevolucoesTest, AliquotaEmBrancoImprimeEmBranco) {
  solicitacao(6, Loja);
  devolvido(6, Filial, 30, 501, 2, 5);
  insere("ITENS_DA_NOTA_DEVOLUCAO", {{"SOLICITACAO", 6},
                                     {"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                                     {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                     {"CODIGO_REDUZIDO", 7},
                                     {"NUMERO_NOTA_FISCAL_SAIDA", 31},
                                     {"DATA_EMISSAO_NF_SAIDA", QDate(2026, 3, 10)},
                                     {"CODIGO_DO_PRODUTO", 502},
                                     {"QUANTIDADE_DEVOL", 1},
                                     {"VALOR_UNITARIO", 2.5},
                                     {"VALOR_TOTAL_ITEM", 2.5}});
  ImprimeDevolucao(banco, 6, "PRODUTOSSP");
  const QStringList l = linhas();
  // Exact whole-line match: 5 over 2 units gives a unit value of 2,50.
  EXPECT_TRUE(l.contains("501 30 PRODUTO 501 5,00 CX 2 2,50 5,00 18,00%")) << l.join('\n').toStdString();
  EXPECT_TRUE(l.contains("502 31 PRODUTO 502 CX 1 2,50 2,50")) << l.join('\n').toStdString();
}

TEST_F(RelDevolucoesTest, FalhaAoContarNaoImprime) {
  solicitacao(5, Loja);
  // Without the items table, counting the request's items fails.
  QFile::remove(dados() + "ITENS_DA_NOTA_DEVOLUCAO.DB");
  EXPECT_THROW(ImprimeDevolucao(banco, 5, "PRODUTOSSP"), ErroBanco);
  // The failure must leave no PDF behind.
  EXPECT_FALSE(QFile::exists(arquivo()));
}
