/*
 * Drives the invoice mirror window TfrmEspelhoNF over tables written into a temporary installed
 * folder, checking its grids of invoices and items, the batch and bill editors that follow them,
 * the navigators, the issue-date filter, the store choice, printing and the product table chosen
 * by the store's state. The fixture's SetUp inserts two stores and the same products into the SP
 * and RJ tables, and sends printer output to a PDF file in a temporary directory. TearDown
 * restores the system printers. Invoices, items, batches and bills are all inserted with the key
 * from chave, so each detail row joins to the invoice with that key.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/platform/Impressoras.h"
#include "desk/comum/ListaLojas.h"
#include "desk/notas/TfrmEspelhoNF.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/TextoPdf.h"

namespace {
constexpr int Loja = 1234;
constexpr int OutraLoja = 77;
constexpr qint64 NotaLonga = 12345678901;  // past 32 bits
// The two days are three days apart and both come before any day the tests run on, so "today"
// never matches an inserted invoice.
const QDate Dia1(2024, 4, 2), Dia2(2024, 4, 5);

class EspelhoNFTest : public PastaInstalada {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // The temporary directory must exist before the simulated printer is pointed at a file inside
    // it.
    ASSERT_TRUE(pdf_.isValid());
    // One named printer whose output is written to arquivoPdf, so the print tests read the PDF
    // instead of using a real printer.
    Impressoras::simula({QStringLiteral("Laser da loja")}, arquivoPdf());
    loja(1006, Loja, "Farmácia Central", "SP");
    loja(2002, OutraLoja, "Drogaria Nova", "RJ");
    // Each state table holds the same codes, with the table name appended to the description, so a
    // grid cell shows which table was joined.
    for (const char* tabela : {"PRODUTOSSP", "PRODUTOSRJ"}) {
      produto(tabela, 501, QStringLiteral("DIPIRONA 500MG ") + tabela);
      produto(tabela, 502, QStringLiteral("AMOXICILINA 250MG ") + tabela);
    }
  }
  void TearDown() override {
    // Goes back to the system printer list, so the simulation set in SetUp or in a test does not
    // carry over to other tests.
    Impressoras::usaSistema();
    PastaInstalada::TearDown();
  }

  QString arquivoPdf() const { return pdf_.filePath(QStringLiteral("espelho.pdf")); }

  void loja(int filial, int codigo, const QString& nome, const QString& uf) {
    insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", filial},
                        {"CODIGO_DA_ENT_COMERCIAL_2", codigo},
                        {"NOME_ENTIDADE_COMERCIAL", nome},
                        {"UF", uf}});
  }
  void produto(const QString& tabela, double codigo, const QString& descricao) {
    insere(tabela, {{"CODIGO_DO_PRODUTO", codigo},
                    {"DESCRICAO_DO_PRODUTO", descricao},
                    {"CODIGO_DE_BARRAS", QStringLiteral("0789000000%1").arg(codigo)},
                    {"PRECO_FABRICA", 1},
                    {"GRUPO_DO_PRODUTO", 1},
                    {"TIPO_DE_ICMS", "T"},
                    {"PERCENTUAL_DE_ICMS", 18}});
  }
  // Key columns shared by every invoice table. The first entity code follows the store: 1006 for
  // Loja and 2002 for any other. For example, chave(700009, Dia1, OutraLoja) gives 2002, 77,
  // reduced code 1, number 700009 and Dia1. The number is stored as a double.
  static Valores chave(qint64 numero, const QDate& emissao, int loja = Loja, int reduzido = 1) {
    return {{"CODIGO_DA_ENT_COMERCIAL_1", loja == Loja ? 1006 : 2002},
            {"CODIGO_DA_ENT_COMERCIAL_2", loja},
            {"CODIGO_REDUZIDO", reduzido},
            {"NUMERO_NOTA_FISCAL_SAIDA", double(numero)},
            {"DATA_EMISSAO_NF_SAIDA", emissao}};
  }
  void nota(const Valores& chaveNota, double total) {
    // The net value is always the total minus 10; the print test reads back 99 and 89.
    insere("NOTAS_FISCAIS", chaveNota + Valores{{"VALOR_TOTAL_DA_NOTA", total}, {"VALOR_LIQUIDO_DA_NOTA", total - 10}});
  }
  // Every item has unit price 1.5 and an ICMS rate of 18, which appear as "R$ 1,50" in the item
  // grid and as "ICMS 18,00%" in the print.
  void item(const Valores& chaveNota, double produto, int quantidade) {
    insere("ITENS_DA_NOTA_FISCAL", chaveNota + Valores{{"CODIGO_DO_PRODUTO", produto},
                                                       {"QUANTIDADE", quantidade},
                                                       {"VALOR_UNITARIO", 1.5},
                                                       {"ALIQUOTA_ICMS", 18.0}});
  }
  void lote(const Valores& chaveNota, double produto, const QString& numero) {
    insere("LOTES_DO_PRODUTO", chaveNota + Valores{{"CODIGO_DO_PRODUTO", produto},
                                                   {"NUMERO_LOTE_ORIGEM", numero},
                                                   {"DATA_VALIDADE_LOTE_ITEM", QDate(2026, 1, 10)}});
  }
  void titulo(const Valores& chaveNota, int sequencia, double valor) {
    // All bills share base number 55501, and the term grows by 30 days for each sequence number,
    // so sequence 2 has a term of 60.
    insere("TITULOS_NOTA_FISCAL", chaveNota + Valores{{"NUMERO_BASE_TITULO", 55501},
                                                      {"SEQUENCIA_DO_TITULO", sequencia},
                                                      {"PRAZO", 30 * sequencia},
                                                      {"VALOR_DO_TITULO", valor},
                                                      {"SERIE_DO_TITULO", 1}});
  }

  // Two invoices of the store on two days, the first with items, batches and bills, and one
  // invoice of the other store.
  void notasDeExemplo() {
    // The Dia2 invoice is inserted first, so the grid putting NotaLonga (Dia1) on top shows that
    // the order comes from the issue day and not from insertion.
    nota(chave(700001, Dia2), 300);
    nota(chave(NotaLonga, Dia1), 1234.5);
    nota(chave(700009, Dia1, OutraLoja), 50);
    item(chave(NotaLonga, Dia1), 501, 12);
    item(chave(NotaLonga, Dia1), 502, 3);
    // Product 501 has two batches and 502 has none, so the batch editor can be moved by its own
    // navigator and emptied by a move of the item cursor.
    lote(chave(NotaLonga, Dia1), 501, "L123");
    lote(chave(NotaLonga, Dia1), 501, "L456");
    titulo(chave(NotaLonga, Dia1), 1, 400);
    titulo(chave(NotaLonga, Dia1), 2, 834.5);
  }

  // Each entry pairs the text shown in cmbxCliente with a store code; index 1 selects OutraLoja.
  static QList<EntradaLoja> lojas() {
    return {{"NORVA - 1234 - Farmácia Central", Loja}, {"NORVA SUL - 77 - Drogaria Nova", OutraLoja}};
  }

  QTemporaryDir pdf_;
};

// Reads the display text from the model, so formatted values such as "R$ 1.234,50" are compared as
// the user sees them.
QString celula(QTableView* grade, int linha, int coluna) { return grade->model()->index(linha, coluna).data().toString(); }

// The first column of every row of the grid.
QStringList primeiraColuna(QTableView* grade) {
  QStringList textos;
  for (int i = 0; i < grade->model()->rowCount(); ++i) textos << celula(grade, i, 0);
  return textos;
}

// Returns a marker text when there is no QLineEdit named "dbedt" plus the field, so a missing
// control fails the comparison with a readable value and is never dereferenced as null.
QString edicao(TfrmEspelhoNF& janela, const char* campo) {
  auto* e = janela.findChild<QLineEdit*>(QStringLiteral("dbedt") + QLatin1String(campo));
  return e ? e->text() : QStringLiteral("<sem controle>");
}

// Clicks the tool button whose text equals passo (">" for next, ">|" for last) in the named
// navigator. Returning right after the click skips the FAIL, which fires only when no button
// matched. The ASSERT leaves only this helper, not the test.
void navega(TfrmEspelhoNF& janela, const char* navegador, const char* passo) {
  auto* barra = janela.findChild<QWidget*>(QLatin1String(navegador));
  ASSERT_TRUE(barra);
  for (auto* b : barra->findChildren<QToolButton*>())
    if (b->text() == QLatin1String(passo)) return QTest::mouseClick(b, Qt::LeftButton);
  FAIL() << passo;
}
}  // namespace

TEST_F(EspelhoNFTest, NotasDaLojaComItensLotesETitulos) {
  notasDeExemplo();
  TfrmEspelhoNF janela(banco, lojas());
  EXPECT_EQ(janela.windowTitle(), "Espelho de nota fiscal");
  auto* notas = janela.findChild<QTableView*>("bvDBGrid1");
  auto* itens = janela.findChild<QTableView*>("bvDBGrid2");
  auto* data = janela.findChild<QDateEdit*>("DateTimePicker1");
  ASSERT_TRUE(notas && itens && data && janela.findChild<QGroupBox*>("grpbxTitulos"));
  EXPECT_TRUE(janela.findChild<QRadioButton*>("rdbtnEmissaoTodas")->isChecked());
  EXPECT_EQ(data->date(), QDate::currentDate());
  EXPECT_EQ(janela.findChild<QToolButton*>("spdbtnImprimir")->toolTip(), "Imprime nf selecionada ");

  EXPECT_EQ(notas->model()->headerData(0, Qt::Horizontal).toString(), "Nota fiscal");
  // Each main grid has a companion grid of fixed columns, three for invoices and two for items;
  // the last fixed column must show and the one after it must be hidden.
  for (const auto& [grade, fixas] : {std::pair{"bvDBGrid1Fixas", 3}, std::pair{"bvDBGrid2Fixas", 2}}) {
    SCOPED_TRACE(grade);
    auto* fixa = janela.findChild<QTableView*>(grade);
    ASSERT_TRUE(fixa);
    EXPECT_FALSE(fixa->isColumnHidden(fixas - 1));
    EXPECT_TRUE(fixa->isColumnHidden(fixas));
  }
  // NotaLonga comes first even though it was inserted later, and 700009 is missing because only
  // the first store's invoices are shown.
  EXPECT_EQ(primeiraColuna(notas), QStringList({"12345678901", "700001"})) << "by issue day";
  // Brazilian currency format, with a dot for thousands and a comma for decimals.
  EXPECT_EQ(celula(notas, 0, 3), "R$ 1.234,50");
  EXPECT_EQ(itens->model()->headerData(1, Qt::Horizontal).toString(), "Descrição");
  ASSERT_EQ(itens->model()->rowCount(), 2);
  // The SP table is joined because the first store's UF is SP.
  EXPECT_EQ(celula(itens, 0, 1), "DIPIRONA 500MG PRODUTOSSP");
  EXPECT_EQ(celula(itens, 1, 3), "R$ 1,50");
  // On opening, the editors follow the first invoice and its first item: batch L123 and bill
  // sequence 1 of 400.
  EXPECT_EQ(edicao(janela, "NUMERO_LOTE_ORIGEM"), "L123");
  EXPECT_EQ(edicao(janela, "DESCRICAO_DO_PRODUTO"), "DIPIRONA 500MG PRODUTOSSP");
  EXPECT_EQ(edicao(janela, "VALOR_DO_TITULO"), "R$ 400,00");

  navega(janela, "dbnvgtrLotes", ">");
  EXPECT_EQ(edicao(janela, "NUMERO_LOTE_ORIGEM"), "L456");
  // ">|" jumps to the last bill, sequence 2, worth 834.5.
  navega(janela, "dbnvgtrTitulos", ">|");
  EXPECT_EQ(edicao(janela, "SEQUENCIA_DO_TITULO"), "2");
  EXPECT_EQ(edicao(janela, "VALOR_DO_TITULO"), "R$ 834,50");
  navega(janela, "dbnvgtrItens", ">");
  EXPECT_EQ(itens->currentIndex().row(), 1);
  // Moving to item 502 filters the batches again; it has none, so even the product code of the
  // batch editor is empty.
  EXPECT_EQ(edicao(janela, "CODIGO_DO_PRODUTO"), "") << "the second item has no batch";
  EXPECT_EQ(edicao(janela, "DESCRICAO_DO_PRODUTO"), "AMOXICILINA 250MG PRODUTOSSP");

  // A click on the fixed columns moves the grid's cursor too.
  auto* fixa = janela.findChild<QTableView*>("bvDBGrid1Fixas");
  // Selecting row 1 in the fixed grid must move the main grid. Invoice 700001 has no items or
  // bills, so both detail views are emptied.
  fixa->setCurrentIndex(fixa->model()->index(1, 0));
  EXPECT_EQ(notas->currentIndex().row(), 1);
  EXPECT_EQ(itens->model()->rowCount(), 0);
  EXPECT_EQ(edicao(janela, "NUMERO_BASE_TITULO"), "");

  // Switching to OutraLoja queries again, and only its invoice 700009 remains.
  janela.findChild<QComboBox*>("cmbxCliente")->setCurrentIndex(1);
  EXPECT_EQ(primeiraColuna(notas), QStringList({"700009"}));
  // The whole flow must run without raising a single message box.
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

TEST_F(EspelhoNFTest, FiltroPorDataDeEmissao) {
  notasDeExemplo();
  // A second invoice of the store on Dia2 with reduced code 2, giving three rows when every date
  // is shown.
  nota(chave(700002, Dia2, Loja, 2), 10);
  TfrmEspelhoNF janela(banco, lojas());
  auto* notas = janela.findChild<QTableView*>("bvDBGrid1");
  auto* data = janela.findChild<QDateEdit*>("DateTimePicker1");
  auto* todas = janela.findChild<QRadioButton*>("rdbtnEmissaoTodas");
  auto* somente = janela.findChild<QRadioButton*>("rdbtnEmissaoSomente");
  ASSERT_TRUE(notas && data && todas && somente);
  ASSERT_EQ(notas->model()->rowCount(), 3);

  // "Somente" filters by the picker's date, which starts as today, and no invoice has today's
  // date.
  QTest::mouseClick(somente, Qt::LeftButton);
  EXPECT_EQ(notas->model()->rowCount(), 0) << "no invoice today";
  data->setDate(Dia2);
  EXPECT_EQ(primeiraColuna(notas), QStringList({"700001", "700002"}));
  data->setDate(Dia1);
  EXPECT_EQ(primeiraColuna(notas), QStringList({"12345678901"}));
  // Items follow the only invoice left, NotaLonga with its two items.
  EXPECT_EQ(janela.findChild<QTableView*>("bvDBGrid2")->model()->rowCount(), 2);
  QTest::mouseClick(todas, Qt::LeftButton);
  EXPECT_EQ(notas->model()->rowCount(), 3);

  // Entering the picker chooses "Somente em" and its day.
  janela.show();
  QApplication::setActiveWindow(&janela);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  data->setFocus();
  EXPECT_TRUE(somente->isChecked());
  EXPECT_EQ(primeiraColuna(notas), QStringList({"12345678901"}));
}

TEST_F(EspelhoNFTest, ImprimeSoANotaSobOCursor) {
  // Same number, other day and code, same store: only the invoice under the cursor prints.
  nota(chave(NotaLonga, Dia1), 1234.5);
  // Same number as the first invoice but on Dia2 with reduced code 2; the next line uses the other
  // store, whose invoice does not reach the grid. Ordered by day, row 1 is this invoice, with a
  // total of 99.
  nota(chave(NotaLonga, Dia2, Loja, 2), 99);
  nota(chave(NotaLonga, Dia2, OutraLoja), 98);
  item(chave(NotaLonga, Dia1), 501, 12);
  TfrmEspelhoNF janela(banco, lojas());
  auto* notas = janela.findChild<QTableView*>("bvDBGrid1");
  ASSERT_EQ(notas->model()->rowCount(), 2);
  notas->setCurrentIndex(notas->model()->index(1, 0));
  QTest::mouseClick(janela.findChild<QToolButton*>("spdbtnImprimir"), Qt::LeftButton);
  const QStringList p = PaginasPdf(arquivoPdf());
  ASSERT_EQ(p.size(), 1);
  const QStringList linhas = LinhasPagina(p[0]);
  // The printed date 05/04/2024 is Dia2, so the print took the whole key of the row under the
  // cursor, not just the invoice number shared by both rows.
  EXPECT_TRUE(linhas.contains("Loja 1234 - Farmácia Central Núm NF 12345678901 Data emissão 05/04/2024")) << p[0].toStdString();
  EXPECT_TRUE(linhas.contains("Valor total 99 Valor líq 89 Dsc itens Repasse ST ICMS")) << p[0].toStdString();
  // This invoice has no items, yet the item band still prints with empty fields.
  EXPECT_TRUE(linhas.contains("Item () Pr. fábr Pr. consum")) << "an invoice without items prints its empty band";

  // Removes the first PDF, so the next reading sees only the second print.
  QFile::remove(arquivoPdf());
  notas->setCurrentIndex(notas->model()->index(0, 0));
  QTest::mouseClick(janela.findChild<QToolButton*>("spdbtnImprimir"), Qt::LeftButton);
  const QStringList primeira = PaginasPdf(arquivoPdf());
  ASSERT_EQ(primeira.size(), 1);
  EXPECT_TRUE(
      LinhasPagina(primeira[0]).contains("Item 1 501 (0789000000501) DIPIRONA 500MG PRODUTOSSP Pr. fábr Pr. consum"))
      << primeira[0].toStdString();
  // The rest of the ICMS line is not fixed here, so only its start is matched.
  EXPECT_FALSE(LinhasPagina(primeira[0]).filter(QRegularExpression("^ICMS 18,00% Valor Repasse ")).isEmpty())
      << primeira[0].toStdString();
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

TEST_F(EspelhoNFTest, SemLojaSemNotaOuSemImpressoraNadaSeImprime) {
  nota(chave(700001, Dia1), 10);
  struct Caso {
    const char* nome;
    QList<EntradaLoja> lojas;
    QStringList impressoras;
    QString aviso;
  };
  // Three ways to end with no PDF. With no store (SemLoja) but a printer, nothing happens and no
  // message appears. A store with no invoices and no printer also produces no message. Only when
  // there is an invoice to print but no printer does the information message appear.
  const QList<Caso> casos{
      {"sem loja", {{"Nenhuma loja cadastrada", SemLoja}}, {"Laser"}, {}},
      {"loja sem notas", {{"NORVA SUL - 77 - Drogaria Nova", OutraLoja}}, {}, {}},
      {"sem impressora", lojas(), {}, "Impressora do sistema"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clears the messages recorded by the previous case before counting this one's.
    RespostasMensagem::limpa();
    Impressoras::simula(c.impressoras, arquivoPdf());
    TfrmEspelhoNF janela(banco, c.lojas);
    auto* data = janela.findChild<QDateEdit*>("DateTimePicker1");
    // Switches the filter on, sets a date and switches it off again before printing, so these
    // paths also run in each setup without messages or a database failure.
    QTest::mouseClick(janela.findChild<QRadioButton*>("rdbtnEmissaoSomente"), Qt::LeftButton);
    data->setDate(Dia1);
    QTest::mouseClick(janela.findChild<QRadioButton*>("rdbtnEmissaoTodas"), Qt::LeftButton);
    QTest::mouseClick(janela.findChild<QToolButton*>("spdbtnImprimir"), Qt::LeftButton);
    const auto perguntas = RespostasMensagem::perguntas();
    ASSERT_EQ(perguntas.size(), c.aviso.isEmpty() ? 0 : 1);
    if (!c.aviso.isEmpty()) {
      EXPECT_EQ(perguntas[0].titulo, c.aviso);
      EXPECT_EQ(perguntas[0].texto,
                "Não há impressora configurada no sistema.\rVocê deve adicionar uma impressora para poder visualizar e "
                "imprimir relatórios.");
      EXPECT_EQ(perguntas[0].tipo, mtInformation);
    }
    EXPECT_FALSE(QFile::exists(arquivoPdf()));
    // No path in these setups marked the database as failed.
    EXPECT_TRUE(BancoDadosOK);
  }
}

TEST_F(EspelhoNFTest, TabelaDeProdutosDoEstadoDaLoja) {
  // A store with no UF; its items must come from the general PRODUTOS table.
  loja(1006, 4321, "Sem Estado", "");
  produto("PRODUTOS", 501, "DA TABELA GERAL");
  nota(chave(800001, Dia1, 4321), 10);
  item(chave(800001, Dia1, 4321), 501, 1);
  // An invoice of OutraLoja (RJ), so switching to it needs PRODUTOSRJ.
  nota(chave(700009, Dia1, OutraLoja), 10);
  TfrmEspelhoNF janela(banco, {{"NORVA - 4321 - Sem Estado", 4321}, {"NORVA SUL - 77 - Drogaria Nova", OutraLoja}});
  auto* itens = janela.findChild<QTableView*>("bvDBGrid2");
  EXPECT_EQ(janela.espelho().tblPRODUTOS.tableName(), "PRODUTOS.DB");
  EXPECT_EQ(celula(itens, 0, 1), "DA TABELA GERAL");

  // A state whose product table cannot be opened: the open-failure rule, and the window stays.
  QFile::remove(banco.tableFile("PRODUTOSRJ"));
  janela.findChild<QComboBox*>("cmbxCliente")->setCurrentIndex(1);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, "Banco de dados corrompido");
  // The failure clears BancoDadosOK and raises one message, while the window object remains usable
  // for the checks.
  EXPECT_FALSE(BancoDadosOK);
}
