/*
 * Tests the data-selection screen that lists a store's orders or invoices for a date range and
 * prints the checked ones. SelecaoDados holds the state (dates, store, UF, report type, listed
 * Registros), and its event-named methods are called directly; TfrmSelecaoDados wraps it in
 * widgets. Each test calls FormCreate first and then cmbxClienteChange to pick a store, which sets
 * UF and fills the list. rdgrpRelatorioClick and the date handlers reload the list, and
 * SpeedButton1Click prints the checked numbers to the PDF written by the simulated printer. The
 * PDF text is then compared line by line.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/Formatos.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/RelNF.h"
#include "desk/relatorio/SelecaoDados.h"
#include "desk/relatorio/TfrmSelecaoDados.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/TextoPdf.h"

namespace {
// Inserted as double, which holds integers of this size exactly. The tests then check that the
// number comes back intact in lists, SQL parameters and printed headers.
constexpr qint64 Pedido1 = 12345678901;  // past 32 bits
constexpr qint64 Pedido2 = 12345678902;
constexpr int Loja = 1234;
// Store on branch 2002. FilialDaLoja finds that branch from the store's own CLIENTES row.
constexpr int LojaFilialDesconhecida = 77;

class SelecaoDadosTest : public PastaInstalada {
 protected:
  // Most tests assume these two stores (branches 1006 and 2002) and two PRODUTOSSP products.
  void SetUp() override {
    PastaInstalada::SetUp();
    ASSERT_TRUE(pdf_.isValid());
    Impressoras::simula({QStringLiteral("Laser da loja")}, arquivoPdf());
    loja(1006, Loja, "Farmácia Central", "SP");
    loja(2002, LojaFilialDesconhecida, "Drogaria Nova", "RJ");
    produto("PRODUTOSSP", 501, "DIPIRONA 500MG", "07891234567890");
    produto("PRODUTOSSP", 502, "AMOXICILINA 250MG", "07890000000002");
  }
  void TearDown() override {
    Impressoras::usaSistema();
    PastaInstalada::TearDown();
  }

  QString arquivoPdf() const { return pdf_.filePath(QStringLiteral("relatorio.pdf")); }
  // Text of each PDF page, in order.
  QStringList paginas() const { return PaginasPdf(arquivoPdf()); }

  // The UF ends up in SelecaoDados::UF. An SP store's invoice items are described from PRODUTOSSP;
  // a blank UF reads PRODUTOS instead.
  void loja(int filial, int codigo, const QString& nome, const QString& uf) {
    insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", filial},
                        {"CODIGO_DA_ENT_COMERCIAL_2", codigo},
                        {"NOME_ENTIDADE_COMERCIAL", nome},
                        {"UF", uf}});
  }
  // The table is a parameter, so the same product row can go to PRODUTOSSP or PRODUTOS.
  void produto(const QString& tabela, double codigo, const QString& descricao, const QString& barras) {
    insere(tabela, {{"CODIGO_DO_PRODUTO", codigo},
                    {"DESCRICAO_DO_PRODUTO", descricao},
                    {"CODIGO_DE_BARRAS", barras},
                    {"PRECO_FABRICA", 1},
                    {"GRUPO_DO_PRODUTO", 1},
                    {"TIPO_DE_ICMS", "T"},
                    {"PERCENTUAL_DE_ICMS", 18}});
  }
  // An empty QVariant leaves the served units blank, which the list's not-served filter treats as
  // none served. The default total 150.5 prints "R$ 150,50". The served value 100 and NORVA number
  // 987654 appear in every order header.
  void pedido(int filial, int loja, qint64 numero, const QDateTime& criacao, int unidades, const QVariant& atendidas,
              double total = 150.5) {
    insere("PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", filial},
                                {"CODIGO_DA_ENT_COMERCIAL_2", loja},
                                {"NUMERO_DO_PEDIDO", double(numero)},
                                {"DATA_GERACAO_DO_PEDIDO", criacao},
                                {"QUANTIDADE_ITENS", 2},
                                {"UNIDADES_ITENS", unidades},
                                {"UNIDADES_ITENS_ATENDIDOS", atendidas},
                                {"VALOR_TOTAL_DO_PEDIDO", total},
                                {"VALOR_TOTAL_ATENDIDO", 100},
                                {"NUMERO_DO_PEDIDO_NORVA", 987654}});
  }
  // The requested total is pedida × 2.5, so 4 units print "R$ 10,00" and 6 print "R$ 15,00". The
  // barcode is always 07891234567890, and the order report prints this item barcode rather than
  // the product's.
  void item(int filial, int loja, qint64 numero, double produto, int pedida, const QVariant& atendida,
            const QString& descricao = QStringLiteral("DIPIRONA 500MG")) {
    insere("ITENS_DOS_PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", filial},
                                          {"CODIGO_DA_ENT_COMERCIAL_2", loja},
                                          {"NUMERO_DO_PEDIDO", double(numero)},
                                          {"CODIGO_DO_PRODUTO", produto},
                                          {"CODIGO_DE_BARRAS", "07891234567890"},
                                          {"DESCRICAO_DO_PRODUTO", descricao},
                                          {"QUANTIDADE_SOLICITADA", pedida},
                                          {"PRECO_TOTAL_ITEM_SOLICITA", pedida * 2.5},
                                          {"QUANTIDADE_ATENDIDA", atendida},
                                          {"PRECO_TOTAL_ITEM_ATENDIDO", 5},
                                          {"DESCONTO_CLIENTE", 3},
                                          {"DESCONTO_PROMOCAO_SOLIC", 10},
                                          {"CODIGO_DA_PROM_SOLICITADA", "0000123"},
                                          {"MOTIVO_NAO_ATENDIMENTO", "FALTA"}});
  }
  // Key columns shared by an invoice and its titles, items and lots. Branch 1006 and reduced code
  // 1 are fixed.
  Valores chaveNota(qint64 numero, const QDate& emissao, int loja = Loja) {
    return {{"CODIGO_DA_ENT_COMERCIAL_1", 1006},
            {"CODIGO_DA_ENT_COMERCIAL_2", loja},
            {"CODIGO_REDUZIDO", 1},
            {"NUMERO_NOTA_FISCAL_SAIDA", double(numero)},
            {"DATA_EMISSAO_NF_SAIDA", emissao}};
  }
  void nota(qint64 numero, const QDate& emissao, int loja = Loja) {
    // Header totals print as "1234,5" and "1200" without currency formatting, while ICMS prints
    // "18,25".
    insere("NOTAS_FISCAIS", chaveNota(numero, emissao, loja) + Valores{{"VALOR_TOTAL_DA_NOTA", 1234.5},
                                                                      {"VALOR_LIQUIDO_DA_NOTA", 1200},
                                                                      {"VALOR_ICMS_TOTAL", 18.25}});
  }

  QTemporaryDir pdf_;
};

// Lines of a page from the first that matches `inicio`, for checking a run of lines in order.
QStringList aPartirDe(const QString& pagina, const QString& inicio) {
  // Lines before the match, such as the page's date header, are dropped. No match gives an empty
  // list, so the comparison fails showing the whole expected run.
  const QStringList linhas = LinhasPagina(pagina);
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas[i].startsWith(inicio)) return linhas.mid(i);
  return {};
}
}  // namespace

// Orders at 10:30 and 23:59:59 today are listed. Yesterday 23:59:59 and tomorrow 00:00 are not, so
// the range covers whole days. Store 77's order never shows for Loja.
TEST_F(SelecaoDadosTest, ListaDoDiaPorTipoDeRelatorio) {
  const QDate hoje = QDate::currentDate();
  pedido(1006, Loja, Pedido1, QDateTime(hoje, QTime(10, 30)), 10, 4, 1234.5);
  pedido(1006, Loja, Pedido2, QDateTime(hoje, QTime(23, 59, 59)), 10, 10);
  pedido(1006, Loja, 3, QDateTime(hoje.addDays(-1), QTime(23, 59, 59)), 10, {});
  pedido(1006, Loja, 4, QDateTime(hoje.addDays(1), QTime(0, 0)), 10, {});
  pedido(1006, LojaFilialDesconhecida, 5, QDateTime(hoje, QTime(8, 0)), 10, {});
  nota(700001, hoje);
  nota(700002, hoje.addDays(-1));

  SelecaoDados s(banco);
  s.FormCreate();
  EXPECT_EQ(s.Inicial, hoje);
  EXPECT_EQ(s.Final, hoje);
  // Before any store is picked, loading lists nothing.
  s.CarregaRegistros();
  EXPECT_TRUE(s.Registros.isEmpty()) << "no store yet";
  s.cmbxClienteChange(Loja);
  EXPECT_EQ(s.UF, "SP");
  const QString dia = FormataData(hoje);
  EXPECT_EQ(s.Registros, QList<RegistroSelecao>({{"Pedido: 12345678901 - Data geração:" + dia + " 10:30:00 - Total: R$ 1.234,50", Pedido1},
                                                 {"Pedido: 12345678902 - Data geração:" + dia + " 23:59:59 - Total: R$ 150,50", Pedido2}}));
  // Keeps orders served below the ordered count: Pedido1 at 4 of 10 stays, Pedido2 at 10 of 10
  // goes.
  s.rdgrpRelatorioClick(SelecaoDados::ItensNaoAtendidos);
  EXPECT_EQ(s.Registros, QList<RegistroSelecao>({{"Pedido: 12345678901 - Data geração:" + dia + " 10:30:00 - Total: R$ 1.234,50", Pedido1}}));
  // Invoices are listed by emission date, so only today's 700001 appears, keyed by its number.
  s.rdgrpRelatorioClick(SelecaoDados::NotaFiscal);
  EXPECT_EQ(s.Registros, QList<RegistroSelecao>({{"NF: 700001 - Data emissão:" + dia, 700001}}));
  s.Inicial = hoje.addDays(-1);
  // The handler reloads the list for the widened range, bringing in yesterday's invoice 700002.
  s.dtmpckrInicialChange();
  EXPECT_EQ(s.Registros.size(), 2);
  // Yields Pedido1 plus yesterday's order 3, whose served count is blank. Pedido2 is fully served,
  // and order 4 is still outside the range.
  s.rdgrpRelatorioClick(SelecaoDados::ItensNaoAtendidos);
  EXPECT_EQ(s.Registros.size(), 2) << "a blank served count is none served";
}

TEST_F(SelecaoDadosTest, DatasForaDeOrdemSaoCorrigidasComAviso) {
  const QDate hoje(2024, 5, 20);
  struct Caso {
    const char* nome;
    QDate inicial, final;
    bool mudouFinal;
    QDate esperadaInicial, esperadaFinal;
    QString titulo, texto;
  };
  const QList<Caso> casos{
      {"final antes da inicial", QDate(2024, 5, 10), QDate(2024, 5, 1), true, QDate(2024, 5, 10), hoje,
       "Data final da seleção", "A data final não pode ser menor que a data inicial"},
      {"inicial depois da final", QDate(2024, 5, 12), QDate(2024, 5, 3), false, QDate(2024, 5, 3), QDate(2024, 5, 3),
       "Data inicial da seleção", "A data inicial não pode ser maior que a data final"},
      {"em ordem", QDate(2024, 5, 1), QDate(2024, 5, 3), true, QDate(2024, 5, 1), QDate(2024, 5, 3), {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    RespostasMensagem::limpa();
    SelecaoDados s(banco);
    // A fixed "today" makes the reset date predictable.
    s.Hoje = [&] { return hoje; };
    s.FormCreate();
    s.Inicial = c.inicial;
    s.Final = c.final;
    // The handler called decides which date gets corrected. A final before the initial resets the
    // final to today and keeps the initial; an initial after the final is set equal to the final.
    c.mudouFinal ? s.dtmpckrFinalChange() : s.dtmpckrInicialChange();
    EXPECT_EQ(s.Inicial, c.esperadaInicial);
    EXPECT_EQ(s.Final, c.esperadaFinal);
    const auto perguntas = RespostasMensagem::perguntas();
    // Dates already in order must raise no message.
    ASSERT_EQ(perguntas.size(), c.titulo.isEmpty() ? 0 : 1);
    if (c.titulo.isEmpty()) continue;
    EXPECT_EQ(perguntas[0].titulo, c.titulo);
    EXPECT_EQ(perguntas[0].texto, c.texto);
    EXPECT_EQ(perguntas[0].tipo, mtInformation);
  }
}

// Each case shows one information message and must write no PDF.
TEST_F(SelecaoDadosTest, SemImpressoraOuSemMarcadosNaoHaRelatorio) {
  pedido(1006, Loja, Pedido1, QDateTime::currentDateTime(), 10, 4);
  struct Caso {
    const char* nome;
    QStringList impressoras;
    QList<qint64> marcados;
    QString titulo, texto;
  };
  const QList<Caso> casos{
      {"sem impressora", {}, {Pedido1}, "Impressora do sistema",
       "Não há impressora configurada no sistema.\rVocê deve adicionar uma impressora para poder visualizar e imprimir "
       "relatórios."},
      {"nada marcado", {"Laser"}, {}, "Geração do relatório", "Não existem dados selecionados"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    RespostasMensagem::limpa();
    // An empty list simulates a system with no printer installed.
    Impressoras::simula(c.impressoras, arquivoPdf());
    SelecaoDados s(banco);
    s.FormCreate();
    s.cmbxClienteChange(Loja);
    s.SpeedButton1Click(c.marcados);
    const auto perguntas = RespostasMensagem::perguntas();
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_EQ(perguntas[0].titulo, c.titulo);
    EXPECT_EQ(perguntas[0].texto, c.texto);
    EXPECT_EQ(perguntas[0].tipo, mtInformation);
    EXPECT_FALSE(QFile::exists(arquivoPdf()));
  }
}

// MontaConsulta takes the branch and the checked numbers. It builds one named parameter per number
// (N0, N1, …) besides FILIAL and LOJA, and the exact SQL text, spacing included, is compared.
TEST_F(SelecaoDadosTest, ConsultaComNumerosLigadosEFilialDoCadastro) {
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(LojaFilialDesconhecida);
  EXPECT_EQ(s.FilialDaLoja(), 2002);
  s.rdgrpRelatorioClick(SelecaoDados::ItensNaoAtendidos);
  const SelecaoDados::Consulta c = s.MontaConsulta(2002, {Pedido1, 5});
  EXPECT_EQ(c.sql, "select * from pedidos_de_venda x  where x.CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL and "
                   "x.CODIGO_DA_ENT_COMERCIAL_2 = :LOJA   and x.NUMERO_DO_PEDIDO IN (:N0,:N1)");
  // The 64-bit order number must survive as a parameter value.
  EXPECT_EQ(c.parametros.value("N0").toLongLong(), Pedido1);
  EXPECT_EQ(c.parametros.value("FILIAL").toInt(), 2002);
}

// Each checked order gets its own page with a numbered "ENORva" header. Pedido2 has no items, yet
// its page still prints one blank item block.
TEST_F(SelecaoDadosTest, RelatorioDePedidosUmaPaginaPorPedidoEItemVazio) {
  const QDateTime criacao(QDate(2024, 3, 5), QTime(9, 15, 0));
  pedido(1006, Loja, Pedido1, criacao, 10, 4);
  pedido(1006, Loja, Pedido2, criacao, 0, {});
  item(1006, Loja, Pedido1, 501, 4, 2);
  item(1006, Loja, Pedido1, 502, 6, {}, "AMOXICILINA 250MG");
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(Loja);
  s.SpeedButton1Click({Pedido1, Pedido2});
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 2);
  const QString hoje = FormataData(QDate::currentDate());
  EXPECT_EQ(aPartirDe(p[0], hoje),
            QStringList({hoje + " ENORva 1", "PEDIDOS DE COMPRA",
                         "Loja 1234 - Farmácia Central Pedido 12345678901 Nro NORVA 987654",
                         "Data geração 05/03/2024 09:15:00 Data envio",
                         "Valor solicitado R$ 150,50 Valor atendido R$ 100,00 Qtd itens 2 Qtd unidades 10",
                         "Item 1 501 (07891234567890) DIPIRONA 500MG Retorno FALTA Promoção solicitada 0000123",
                         "Qtde solicitada 4 Preço total solicitado R$ 10,00 Qtde atendida 2 Preço total atendido R$ 5,00",
                         "Desc cliente 3,00% Desc financeiro Desc promo solicitada 10,00% Desc promo atendida Promoção atendida",
                         "Item 2 502 (07891234567890) AMOXICILINA 250MG Retorno FALTA Promoção solicitada 0000123",
                         "Qtde solicitada 6 Preço total solicitado R$ 15,00 Qtde atendida Preço total atendido R$ 5,00",
                         "Desc cliente 3,00% Desc financeiro Desc promo solicitada 10,00% Desc promo atendida Promoção atendida"}));
  EXPECT_EQ(aPartirDe(p[1], "Loja"),
            QStringList({"Loja 1234 - Farmácia Central Pedido 12345678902 Nro NORVA 987654",
                         "Data geração 05/03/2024 09:15:00 Data envio",
                         "Valor solicitado R$ 150,50 Valor atendido R$ 100,00 Qtd itens 2 Qtd unidades 0",
                         "Item () Retorno Promoção solicitada",
                         "Qtde solicitada Preço total solicitado Qtde atendida Preço total atendido",
                         "Desc cliente Desc financeiro Desc promo solicitada Desc promo atendida Promoção atendida"}));
  EXPECT_EQ(LinhasPagina(p[1])[0], hoje + " ENORva 2");
}

// Forty items of one order span three pages. Every page repeats the title and the store/order
// line, and item numbers continue across pages.
TEST_F(SelecaoDadosTest, PedidoLongoRepeteOCabecalhoEmCadaPagina) {
  pedido(2002, LojaFilialDesconhecida, Pedido1, QDateTime(QDate(2024, 3, 5), QTime(9, 15)), 40, 0);
  for (int i = 1; i <= 40; ++i) item(2002, LojaFilialDesconhecida, Pedido1, 1000 + i, 1, 0);
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(LojaFilialDesconhecida);
  s.SpeedButton1Click({Pedido1});
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 3) << "the store's branch comes from its own row, whatever its name";
  int itens = 0;
  for (int i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    const QStringList linhas = LinhasPagina(p[i]);
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas[1], "PEDIDOS DE COMPRA");
    EXPECT_EQ(linhas[2], "Loja 77 - Drogaria Nova Pedido 12345678901 Nro NORVA 987654");
    const int primeiro = linhas.indexOf(QRegularExpression("^Item \\d+ .*"));
    ASSERT_GE(primeiro, 0);
    // The first item on each page must follow the last one of the previous page: after k items,
    // item k+1 with product 1000+k+1.
    EXPECT_TRUE(linhas[primeiro].startsWith(QStringLiteral("Item %1 %2 ").arg(itens + 1).arg(1000 + itens + 1)));
    itens += int(linhas.filter(QRegularExpression("^Item \\d+ ")).size());
  }
  EXPECT_EQ(itens, 40);
}

// Each item prints ordered minus served, as 4−1 = 3 for product 501. Product 502 (served blank)
// and product 503 (served 2 of 2) are not listed. Pedido2 is fully served but still gets a page
// with a blank item line.
TEST_F(SelecaoDadosTest, RelatorioDeFaltasSoComItensAtendidosAMenos) {
  const QDateTime criacao(QDate(2024, 3, 5), QTime(9, 15, 0));
  pedido(1006, Loja, Pedido1, criacao, 10, 4);
  pedido(1006, Loja, Pedido2, criacao, 10, 10);
  item(1006, Loja, Pedido1, 501, 4, 1);
  item(1006, Loja, Pedido1, 502, 6, {}, "AMOXICILINA 250MG");
  item(1006, Loja, Pedido1, 503, 2, 2);
  item(1006, Loja, Pedido2, 501, 10, 10);
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(Loja);
  s.rdgrpRelatorioClick(SelecaoDados::ItensNaoAtendidos);
  s.SpeedButton1Click({Pedido1, Pedido2});
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(aPartirDe(p[0], "PEDIDO DE COMPRA - FALTAS"),
            QStringList({"PEDIDO DE COMPRA - FALTAS",
                         "Loja 1234 - Farmácia Central Pedido 12345678901 Data geração do pedido 05/03/2024 09:15:00",
                         "Item 1 501 (07891234567890) DIPIRONA 500MG Valor unitário R$ 2,50 Quantidade 3"}));
  EXPECT_EQ(aPartirDe(p[1], "Loja"),
            QStringList({"Loja 1234 - Farmácia Central Pedido 12345678902 Data geração do pedido 05/03/2024 09:15:00",
                         "Item () Valor unitário Quantidade"}));
}

// Pages come out with 700001 first, although 700002 was passed first. Due dates are emission plus
// 30×seq: 02/04 gives 02/05, 01/06 and 01/07. Only product 501 has lots, so 502 prints one blank
// lot line.
TEST_F(SelecaoDadosTest, NotaComTitulosItensELotesNumaPagina) {
  const QDate emissao(2024, 4, 2);
  nota(700001, emissao);
  nota(700002, emissao);
  for (int seq = 1; seq <= 3; ++seq)
    insere("TITULOS_NOTA_FISCAL", chaveNota(700001, emissao) + Valores{{"NUMERO_BASE_TITULO", 55501},
                                                                      {"SEQUENCIA_DO_TITULO", seq},
                                                                      {"PRAZO", 30 * seq},
                                                                      {"DATA_DE_VENCIMENTO_TITULO", emissao.addDays(30 * seq)},
                                                                      {"VALOR_DO_TITULO", 400.0},
                                                                      {"SERIE_DO_TITULO", 1}});
  for (double produto : {501.0, 502.0})
    insere("ITENS_DA_NOTA_FISCAL", chaveNota(700001, emissao) + Valores{{"CODIGO_DO_PRODUTO", produto},
                                                                       {"QUANTIDADE", 12},
                                                                       {"VALOR_UNITARIO", 1.5},
                                                                       {"VALOR_TOTAL_ITEM", 18.0},
                                                                       {"PRECO_FABRICA", 2.0},
                                                                       {"ALIQUOTA_ICMS", 18.0}});
  for (const char* lote : {"L123", "L456"})
    insere("LOTES_DO_PRODUTO", chaveNota(700001, emissao) + Valores{{"CODIGO_DO_PRODUTO", 501},
                                                                   {"NUMERO_LOTE_ORIGEM", lote},
                                                                   {"DATA_FABRICACAO_LOTE_ITEM", QDate(2024, 1, 10)},
                                                                   {"DATA_VALIDADE_LOTE_ITEM", QDate(2026, 1, 10)}});
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(Loja);
  s.rdgrpRelatorioClick(SelecaoDados::NotaFiscal);
  s.SpeedButton1Click({700002, 700001});
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(aPartirDe(p[0], "NOTAS FISCAIS"),
            QStringList({"NOTAS FISCAIS", "Loja 1234 - Farmácia Central Núm NF 700001 Data emissão 02/04/2024",
                         "Valor total 1234,5 Valor líq 1200 Dsc itens Repasse ST ICMS 18,25",
                         "Título 55501 / 1 Vencimento 02/05/2024 Prazo 30 dd Valor R$ 400,00",
                         "Título 55501 / 2 Vencimento 01/06/2024 Prazo 60 dd Valor R$ 400,00",
                         "Título 55501 / 3 Vencimento 01/07/2024 Prazo 90 dd Valor R$ 400,00",
                         "Item 1 501 (07891234567890) DIPIRONA 500MG Pr. fábr R$ 2,00 Pr. consum",
                         "Qtde 12 Valor unit R$ 1,50 Valor bruto Valor ST Valor total R$ 18,00",
                         "ICMS 18,00% Valor Repasse Desconto item Desconto padrão", "Desconto preço Desconto promoção",
                         "Lote de origem L123 Data de fabricação 10/01/2024 Data de validade 10/01/2026",
                         "Lote de origem L456 Data de fabricação 10/01/2024 Data de validade 10/01/2026",
                         "Item 2 502 (07890000000002) AMOXICILINA 250MG Pr. fábr R$ 2,00 Pr. consum",
                         "Qtde 12 Valor unit R$ 1,50 Valor bruto Valor ST Valor total R$ 18,00",
                         "ICMS 18,00% Valor Repasse Desconto item Desconto padrão", "Desconto preço Desconto promoção",
                         "Lote de origem Data de fabricação Data de validade"}));
  EXPECT_EQ(aPartirDe(p[1], "Loja"),
            QStringList({"Loja 1234 - Farmácia Central Núm NF 700002 Data emissão 02/04/2024",
                         "Valor total 1234,5 Valor líq 1200 Dsc itens Repasse ST ICMS 18,25",
                         "Título / Vencimento Prazo dd Valor", "Item () Pr. fábr Pr. consum",
                         "Qtde Valor unit Valor bruto Valor ST Valor total",
                         "ICMS Valor Repasse Desconto item Desconto padrão", "Desconto preço Desconto promoção",
                         "Lote de origem Data de fabricação Data de validade"}));
}

// With a blank UF, the item description and barcode come from PRODUTOS. An item row holding only
// the product code prints blank prices.
TEST_F(SelecaoDadosTest, NotaDeLojaSemEstadoUsaATabelaProdutos) {
  const QDate emissao(2024, 4, 2);
  loja(1006, 4321, "Sem Estado", "");
  produto("PRODUTOS", 501, "DESCRICAO DA TABELA GERAL", "00000000000501");
  nota(800001, emissao, 4321);
  insere("ITENS_DA_NOTA_FISCAL", chaveNota(800001, emissao, 4321) + Valores{{"CODIGO_DO_PRODUTO", 501}});
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(4321);
  EXPECT_EQ(s.UF, "");
  s.rdgrpRelatorioClick(SelecaoDados::NotaFiscal);
  s.SpeedButton1Click({800001});
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(LinhasPagina(p[0]).contains("Item 1 501 (00000000000501) DESCRICAO DA TABELA GERAL Pr. fábr Pr. consum"))
      << p[0].toStdString();
}

// Checks that each long value prints whole in the three report types, by capturing the text
// between its fixed neighbours.
TEST_F(SelecaoDadosTest, TextosMaisLongosInteirosEmSuasColunas) {
  // The longest each field holds: a store name of 60, a description of 40, a return text of 60.
  const QString nome = QStringLiteral("DROGARIA E PERFUMARIA SÃO JOÃO BATISTA DO MORUMBI LTDA - EPP");
  const QString descricao = QStringLiteral("CLORIDRATO DE VENLAFAXINA 150MG CAPS X30");
  const QString retorno = QStringLiteral("PRODUTO EM FALTA NO CENTRO DE DISTRIBUIÇÃO, PREVISÃO 15 DIAS");
  constexpr int LojaLonga = 7654321;
  const QString textoLoja = QString::number(LojaLonga) + " - " + nome;
  loja(1006, LojaLonga, nome, "SP");
  produto("PRODUTOSSP", 503, descricao, "07890000000003");
  const QDateTime criacao(QDate(2024, 3, 5), QTime(9, 15, 0));
  pedido(1006, LojaLonga, Pedido1, criacao, 10, 4);
  // Inserted directly to carry this product's barcode and the 60-character return text.
  insere("ITENS_DOS_PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", 1006},
                                        {"CODIGO_DA_ENT_COMERCIAL_2", LojaLonga},
                                        {"NUMERO_DO_PEDIDO", double(Pedido1)},
                                        {"CODIGO_DO_PRODUTO", 503},
                                        {"CODIGO_DE_BARRAS", "07890000000003"},
                                        {"DESCRICAO_DO_PRODUTO", descricao},
                                        {"QUANTIDADE_SOLICITADA", 4},
                                        {"PRECO_TOTAL_ITEM_SOLICITA", 10},
                                        {"QUANTIDADE_ATENDIDA", 1},
                                        {"MOTIVO_NAO_ATENDIMENTO", retorno}});
  const QDate emissao(2024, 4, 2);
  nota(700001, emissao, LojaLonga);
  insere("ITENS_DA_NOTA_FISCAL", chaveNota(700001, emissao, LojaLonga) + Valores{{"CODIGO_DO_PRODUTO", 503},
                                                                                {"PRECO_FABRICA", 2.0},
                                                                                {"ALIQUOTA_ICMS", 18.0}});
  const QString item = "^Item 1 503 \\(07890000000003\\) ";
  struct Caso {
    SelecaoDados::TipoRelatorio tipo;
    qint64 numero;
    QString lojaAte, descricaoAte;  // what follows each field on its line
    QString retorno;
  } casos[] = {
      {SelecaoDados::PedidoCompra, Pedido1, " Pedido 12345678901 Nro NORVA 987654$", " Retorno ", retorno},
      {SelecaoDados::ItensNaoAtendidos, Pedido1, " Pedido 12345678901 Data geração do pedido 05/03/2024 09:15:00$",
       " Valor unitário R\\$ 2,50 Quantidade 3$", {}},
      {SelecaoDados::NotaFiscal, 700001, " Núm NF 700001 Data emissão 02/04/2024$",
       " Pr\\. fábr R\\$ 2,00 Pr\\. consum$", {}},
  };
  // One selection object serves every case, so the store stays chosen across report-type changes.
  SelecaoDados s(banco);
  s.FormCreate();
  s.cmbxClienteChange(LojaLonga);
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.tipo));
    // Clears the last case's PDF so paginas() reads only this run.
    QFile::remove(arquivoPdf());
    s.rdgrpRelatorioClick(c.tipo);
    s.SpeedButton1Click({c.numero});
    const QStringList p = paginas();
    ASSERT_EQ(p.size(), 1);
    const QStringList linhas = LinhasPagina(p[0]);
    SCOPED_TRACE(linhas.join('\n').toStdString());
    EXPECT_EQ(TextoDoCampo(linhas, "^Loja (.*)" + c.lojaAte, textoLoja), textoLoja);
    EXPECT_EQ(TextoDoCampo(linhas, item + "(.*)" + c.descricaoAte, descricao), descricao);
    if (!c.retorno.isEmpty()) {
      EXPECT_EQ(TextoDoCampo(linhas, item + ".* Retorno (.*) Promoção solicitada$", retorno), retorno);
    }
  }
}

TEST_F(SelecaoDadosTest, FalhaDoBancoNoRelatorioVaiAoChamador) {
  // With PRODUTOSSP gone, the "SP" invoice report cannot read descriptions. The ErroBanco must
  // reach the caller with no message shown.
  QFile::remove(banco.tableFile("PRODUTOSSP"));
  EXPECT_THROW(ImprimeNotasFiscais(banco, "SP", "select * from NOTAS_FISCAIS", {}), ErroBanco);
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

TEST_F(SelecaoDadosTest, JanelaListaMarcaEImprime) {
  const QDate hoje = QDate::currentDate();
  pedido(1006, Loja, Pedido1, QDateTime(hoje, QTime(10, 30)), 10, 4);
  pedido(1006, Loja, Pedido2, QDateTime(hoje, QTime(11, 0)), 10, 4);
  item(1006, Loja, Pedido2, 501, 4, 2);
  nota(700001, hoje, LojaFilialDesconhecida);
  // Each entry pairs the combo's text with its store code. Store 77 comes first and is selected at
  // start.
  TfrmSelecaoDados janela(banco, {{"NORVA SUL - 77 - Drogaria Nova", LojaFilialDesconhecida}, {"NORVA - 1234 - Farmácia Central", Loja}});
  EXPECT_EQ(janela.windowTitle(), "Seleção de dados para impressão");
  auto* relatorio = janela.findChild<QGroupBox*>("rdgrpRelatorio");
  auto* inicial = janela.findChild<QDateEdit*>("dtmpckrInicial");
  auto* final = janela.findChild<QDateEdit*>("dtmpckrFinal");
  auto* lojas = janela.findChild<QComboBox*>("cmbxCliente");
  auto* registros = janela.findChild<QListWidget*>("chcklstRegistros");
  auto* imprime = janela.findChild<QToolButton*>("SpeedButton1");
  ASSERT_TRUE(relatorio && inicial && final && lojas && registros && imprime);
  ASSERT_TRUE(janela.findChild<QToolButton*>("spdbtnCancelar"));
  EXPECT_EQ(imprime->text(), "Relatório");
  const auto opcoes = relatorio->findChildren<QRadioButton*>();
  ASSERT_EQ(opcoes.size(), 3);
  // The second option, the order report, starts checked.
  EXPECT_TRUE(opcoes[1]->isChecked());
  EXPECT_EQ(inicial->date(), hoje);
  EXPECT_EQ(final->date(), hoje);
  EXPECT_EQ(lojas->currentIndex(), 0);
  EXPECT_EQ(registros->count(), 0) << "the first store has no orders";

  // The first option lists invoices. Store 77 gets 700001, since the list is filtered by store
  // code.
  QTest::mouseClick(opcoes[0], Qt::LeftButton);
  ASSERT_EQ(registros->count(), 1);
  EXPECT_EQ(registros->item(0)->text(), "NF: 700001 - Data emissão:" + FormataData(hoje));

  lojas->setCurrentIndex(1);
  // After switching to Loja, choosing the order report lists its two orders. Only the second,
  // Pedido2, is checked, so one page prints.
  QTest::mouseClick(opcoes[1], Qt::LeftButton);
  ASSERT_EQ(registros->count(), 2);
  registros->item(1)->setCheckState(Qt::Checked);
  QTest::mouseClick(imprime, Qt::LeftButton);
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(LinhasPagina(p[0]).contains("Loja 1234 - Farmácia Central Pedido 12345678902 Nro NORVA 987654")) << p[0].toStdString();

  // Setting the final date before the initial date raises the correction message. It resets the
  // date to today and reloads the same two orders.
  final->setDate(hoje.addDays(-3));
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, "Data final da seleção");
  EXPECT_EQ(final->date(), hoje);
  EXPECT_EQ(registros->count(), 2);
}
