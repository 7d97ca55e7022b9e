// The orders of the main window: its menu, the orders page's three grids and the order summary.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "desk/comum/LinhaProduto.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/Perguntas.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// A fixed product at factory price 10. With quantity 3 and discount "10" it gives a gross of 30,00
// and a net of 27,00, the figures the first test expects.
struct Dipirona : LinhaProduto {
  bool Vazia() const override { return false; }
  qint64 CodigoProduto() const override { return 123456; }
  QString DescricaoProduto() const override { return "DIPIRONA 500MG"; }
  QString CodigoDeBarras() const override { return "7891234567890"; }
  double PrecoFabrica() const override { return 10; }
};

// A second fixed product, added and removed to check that the item guards accept the current
// order.
struct Outro : LinhaProduto {
  bool Vazia() const override { return false; }
  qint64 CodigoProduto() const override { return 777; }
  QString DescricaoProduto() const override { return "OUTRO"; }
  QString CodigoDeBarras() const override { return {}; }
  double PrecoFabrica() const override { return 1; }
};

// A product at the price the test gives it.
struct ComPreco : LinhaProduto {
  explicit ComPreco(double p) : preco(p) {}
  bool Vazia() const override { return false; }
  qint64 CodigoProduto() const override { return 555; }
  QString DescricaoProduto() const override { return "AMOXICILINA 500MG"; }
  QString CodigoDeBarras() const override { return {}; }
  double PrecoFabrica() const override { return preco; }
  double preco;
};

// The members are destroyed in reverse order, so the window goes before the ProgramaDesk whose
// data it was opened on.
class PaginaPedidos : public ::testing::Test {
 protected:
  void SetUp() override { AbrePrincipal(janela, programa.dados()); }

  DadosPrincipal& dados() { return janela.dados(); }
  // "&Novo" with the picker answered by its OK.
  void novoPedido() {
    // The timer is queued before the trigger because the store picker runs its own modal loop. The
    // zero-delay timer fires inside that loop and clicks OK; its ASSERT leaves only the lambda.
    QTimer::singleShot(0, [] {
      auto* seletor = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget());
      ASSERT_NE(seletor, nullptr);
      QTest::mouseClick(seletor->spdbtnOK, Qt::LeftButton);
    });
    janela.mnPedidosNovo->trigger();
  }
  // Display text of column c for every row the model holds, which for a lazily loaded model means
  // only the rows fetched so far.
  static QStringList coluna(QTableView* grade, int c) {
    QStringList l;
    for (int r = 0; r < grade->model()->rowCount(); ++r) l << grade->model()->index(r, c).data().toString();
    return l;
  }
  // Horizontal header texts, left to right.
  static QStringList titulos(QTableView* grade) {
    QStringList l;
    for (int c = 0; c < grade->model()->columnCount(); ++c) l << grade->model()->headerData(c, Qt::Horizontal).toString();
    return l;
  }

  ProgramaDesk programa;
  TfrmPrincipal janela;
};

TEST_F(PaginaPedidos, NovoPedidoItensEExclusaoNasGradesENoResumo) {
  novoPedido();
  EXPECT_TRUE(janela.btnProdutos->isChecked());
  EXPECT_EQ(dados().Pedido.NumeroPedidoAtual, 1);
  EXPECT_EQ(janela.resumoPedido->dbdtPedidoNumero->text(), "1");
  EXPECT_EQ(janela.resumoPedido->stctxtValorBruto->text(), "0,00");
  EXPECT_EQ(janela.resumoPedido->stctxtValorLiquido->text(), "0,00");
  EXPECT_EQ(janela.resumoPedido->stctxtStatusPedido->text(), "Pedido criado");
  EXPECT_EQ(janela.pnlTipoPedido->text(), "Pedido normal");

  // 3 units at 10,00 and 10% off: gross 30,00 and net 27,00, which the orders grid shows in
  // columns 5 and 6.
  ASSERT_TRUE(dados().Pedido.InsereItemPedido(Dipirona(), 3, "000345", "10"));
  janela.btnPedidos->click();
  EXPECT_EQ(titulos(janela.gridPedidos),
            (QStringList{"Pedido", "Data geração", "Data envio", "Qte itens", "Qtde unids", "Valor bruto do pedido",
                         "Valor líquido do pedido", "Valor total atendido", "Pedido negociado", "Número do pedido NORVA"}));
  EXPECT_EQ(coluna(janela.gridPedidos, 0), QStringList{"1"});
  EXPECT_EQ(coluna(janela.gridPedidos, 5), QStringList{"30,00"});
  EXPECT_EQ(coluna(janela.gridPedidos, 6), QStringList{"27,00"});
  EXPECT_EQ(titulos(janela.gridPEDITENS).mid(0, 3), (QStringList{"Produto", "Descrição do produto", "Qtd. solic"}));
  EXPECT_EQ(coluna(janela.gridPEDITENS, 1), QStringList{"DIPIRONA 500MG"});
  EXPECT_EQ(coluna(janela.gridPEDITENS, 6), QStringList{"R$ 30,00"});
  EXPECT_EQ(coluna(janela.gridPEDITENS, 11), QStringList{"10,00%"});
  EXPECT_EQ(coluna(janela.gridPedStatus, 1), QStringList{"Pedido criado"});

  // Queues the Yes answer for the confirmation that Excluir asks before deleting.
  RespostasMensagem::enfileira(mrYes);
  janela.mnPedidosExcluir->trigger();
  // Deleting adds a status row rather than removing the order, so the grid still lists it.
  EXPECT_EQ(coluna(janela.gridPedStatus, 1), (QStringList{"Pedido criado", "Pedido excluído"}));
  EXPECT_TRUE(dados().Pedido.PedidoExcluido);

  janela.btnProdutos->click();
  // The deleted order keeps its totals and counts, and only its status changes.
  EXPECT_EQ(janela.resumoPedido->stctxtValorBruto->text(), "30,00");
  EXPECT_EQ(janela.resumoPedido->stctxtValorLiquido->text(), "27,00");
  EXPECT_EQ(janela.resumoPedido->stctxtItens->text(), "1");
  EXPECT_EQ(janela.resumoPedido->stctxtUnidades->text(), "3");
  EXPECT_EQ(janela.resumoPedido->stctxtStatusPedido->text(), "Pedido excluído");
}

// An amount on a half cent shows the cent away from zero, in the summary and in both grids of the
// orders page: 10,10 at 5% is 9,595 and 5 x 39,99 at 90% is 19,995 as item entry computes them;
// an order whose totals are below zero shows them with the minus sign.
TEST_F(PaginaPedidos, MeioCentavoArredondaParaLongeDoZero) {
  const struct {
    const char* caso;
    double preco;  // 0: no item, the totals below are stored on the order
    int quantidade;
    const char* desconto;
    double brutoGravado, liquidoGravado;
    const char *bruto, *liquido;
    QStringList totalItens;
  } casos[] = {
      {"R$ 10,10 a 5%", 10.10, 1, "5", 0, 0, "10,10", "9,60", {"R$ 10,10"}},
      {"5 x R$ 39,99 a 90%", 39.99, 5, "90", 0, 0, "199,95", "20,00", {"R$ 199,95"}},
      {"totais negativos", 0, 0, "", 10 - 20.10, 9.5 - 20.10 * (1 - 5 / 100.0), "-10,10", "-9,60", {}},
  };
  // Each case creates a new order, so earlier cases' orders stay in the grid.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    novoPedido();
    if (c.preco > 0) {
      ASSERT_TRUE(dados().Pedido.InsereItemPedido(ComPreco(c.preco), c.quantidade, "000345", c.desconto));
    } else {
      // With no item, the totals are written straight into the order row. For example, 10 - 20,10
      // = -10,10, and 9,5 - 20,10 × 0,95 = -9,595, which must show as -9,60, away from zero.
      Table& pedidos = dados().tblPEDIDOS_DE_VENDA;
      pedidos.edit();
      pedidos.fieldByName("VALOR_TOTAL_DO_PEDIDO").setAsFloat(c.brutoGravado);
      pedidos.fieldByName("VALOR_LIQUIDO_DO_PEDIDO").setAsFloat(c.liquidoGravado);
      pedidos.post();
    }
    const QString numero = QString::number(dados().Pedido.NumeroPedidoAtual);
    janela.btnPedidos->click();
    // The row is found by order number because every case adds another order.
    const int linha = int(coluna(janela.gridPedidos, 0).indexOf(numero));
    ASSERT_GE(linha, 0);
    // Selecting the row makes the items grid show that order's items; the negative case has none,
    // so its expected list is empty.
    janela.gridPedidos->setCurrentIndex(janela.gridPedidos->model()->index(linha, 0));
    EXPECT_EQ(coluna(janela.gridPedidos, 5).at(linha), c.bruto);
    EXPECT_EQ(coluna(janela.gridPedidos, 6).at(linha), c.liquido);
    EXPECT_EQ(coluna(janela.gridPEDITENS, 6), c.totalItens);
    janela.btnProdutos->click();
    EXPECT_EQ(janela.resumoPedido->stctxtValorBruto->text(), c.bruto);
    EXPECT_EQ(janela.resumoPedido->stctxtValorLiquido->text(), c.liquido);
  }
}

// A store with thousands of orders: the grid opens reading only the rows it shows, and a click
// on a row makes it the order under the cursor.
TEST_F(PaginaPedidos, GradeLeSoAsLinhasMostradasEOCliqueMoveOCursor) {
  Database& banco = dados().dtbsOffLine;
  Table pedidos(banco, "PEDIDOS_DE_VENDA");
  pedidos.open();
  banco.startTransaction();
  // 3000 orders for the fixture's branch and store, added in one transaction; order i has a gross
  // of 1234,5 + i.
  for (int i = 1; i <= 3000; ++i) {
    pedidos.append();
    pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
    pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(ProgramaDesk::Loja);
    pedidos.fieldByName("NUMERO_DO_PEDIDO").setAsInteger(i);
    pedidos.fieldByName("DATA_GERACAO_DO_PEDIDO").setAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    pedidos.fieldByName("VALOR_TOTAL_DO_PEDIDO").setAsFloat(1234.5 + i);
    pedidos.post();
  }
  banco.commit();
  pedidos.close();
  // The window's order table is refreshed so it sees rows written through another Table.
  dados().tblPEDIDOS_DE_VENDA.refresh();

  // The window is sized and shown so the view knows how many rows fit, which is what limits the
  // reading.
  janela.resize(1000, 700);
  janela.show();
  janela.btnPedidos->click();
  QCoreApplication::processEvents();
  ModeloGrade& modelo = janela.grades().Pedidos();
  // Only one batch is held and more can be fetched, and fewer than 100 rows were actually read
  // from the table.
  EXPECT_EQ(modelo.rowCount(), ModeloGrade::Lote);
  EXPECT_TRUE(modelo.canFetchMore({}));
  EXPECT_GT(modelo.linhasLidas(), 0);
  EXPECT_LT(modelo.linhasLidas(), 100);
  // Row 4 is order 5: 1234,5 + 5 = 1239,50, shown with a thousands separator.
  EXPECT_EQ(modelo.index(4, 5).data().toString(), "1.239,50");

  janela.gridPedidos->setCurrentIndex(modelo.index(4, 0));
  // Selecting a grid row moves the order table's cursor to that order.
  EXPECT_EQ(dados().tblPEDIDOS_DE_VENDA.fieldByName("NUMERO_DO_PEDIDO").asInteger(), 5);
}
// Every way to the products page makes the order under the orders cursor the current one, and
// the item guards test that order: with the deleted order 2 current and the cursor moved to
// order 1, the products page brings order 1 and takes its items.
TEST_F(PaginaPedidos, TodoCaminhoParaOsProdutosCarregaOPedidoDoCursor) {
  // Order 1 gets an item, and order 2 is created empty and then deleted, leaving order 2 current.
  novoPedido();
  ASSERT_TRUE(dados().Pedido.InsereItemPedido(Dipirona(), 3, "000345", "10"));
  novoPedido();
  janela.btnPedidos->click();
  RespostasMensagem::enfileira(mrYes);
  janela.mnPedidosExcluir->trigger();
  // Clears any unused answer so the questions checked later come only from the path under test.
  RespostasMensagem::limpa();
  const auto linha = [&](QTableView* grade, int r) { grade->setCurrentIndex(grade->model()->index(r, 0)); };
  const QList<QPair<const char*, std::function<void()>>> caminhos{
      {"F3", [&] { janela.FormKeyDown(Qt::Key_F3); }},
      {"menu Produtos", [&] { janela.mnArquivoProdutos->trigger(); }},
      {"duplo clique no item",
       [&] {
         linha(janela.gridPEDITENS, 0);
         emit janela.gridPEDITENS->doubleClicked(janela.gridPEDITENS->currentIndex());
       }},
      {"aba", [&] { janela.pgcntrlPrincipal->setCurrentWidget(janela.tbshtProdutos); }},
  };
  // Each round first makes order 2 current through its row and the products page. It then moves
  // the cursor to order 1 and checks that the cursor alone does not change the current order,
  // before taking the path.
  for (const auto& [caminho, vai] : caminhos) {
    SCOPED_TRACE(caminho);
    janela.btnPedidos->click();
    linha(janela.gridPedidos, 1);
    janela.btnProdutos->click();
    ASSERT_EQ(dados().Pedido.NumeroPedidoAtual, 2);
    janela.btnPedidos->click();
    linha(janela.gridPedidos, 0);
    ASSERT_EQ(dados().Pedido.NumeroPedidoAtual, 2);

    vai();
    EXPECT_TRUE(janela.btnProdutos->isChecked());
    EXPECT_EQ(janela.pgcntrlPrincipal->currentWidget(), janela.tbshtProdutos);
    EXPECT_EQ(dados().Pedido.NumeroPedidoAtual, 1);
    EXPECT_EQ(dados().Pedido.ItensDoPedido(), QStringList{"123456=3|000345|10"});
    EXPECT_EQ(janela.resumoPedido->dbdtPedidoNumero->text(), "1");
    // Adding and removing succeed without any question, which shows the guards tested order 1 and
    // not the deleted order 2.
    EXPECT_TRUE(dados().Pedido.InsereItemPedido(Outro(), 1, "", ""));
    EXPECT_TRUE(dados().Pedido.RemoveItemPedido(Outro()));
    EXPECT_EQ(TextosPerguntados(), QStringList());
  }
}

// "Duplicar" with the orders page in front: the copy is current with its items, ready to change.
TEST_F(PaginaPedidos, DuplicarNaPaginaDePedidosCarregaOsItensDaCopia) {
  novoPedido();
  ASSERT_TRUE(dados().Pedido.InsereItemPedido(Dipirona(), 3, "000345", "10"));
  janela.btnPedidos->click();
  // Yes answers the confirmation, and the zero-delay timer clicks Duplicar inside the modal
  // duplication window.
  RespostasMensagem::enfileira(mrYes);
  QTimer::singleShot(0, [] {
    auto* duplicacao = qobject_cast<TfrmDupPed*>(QApplication::activeModalWidget());
    ASSERT_NE(duplicacao, nullptr);
    QTest::mouseClick(duplicacao->spdbtnDuplicar, Qt::LeftButton);
  });
  janela.mnPedidosDuplicar->trigger();
  EXPECT_EQ(TextosPerguntados(), (QStringList{"Confirma a duplicação do pedido 1 ?", "Foi criado o pedido 2"}));
  EXPECT_EQ(dados().Pedido.NumeroPedidoAtual, 2);
  // The copy carries the item's product, quantity and lot, but not its discount.
  EXPECT_EQ(dados().Pedido.ItensDoPedido(), QStringList{"123456=3|000345|"});
  EXPECT_TRUE(dados().Pedido.AtualizaItemPedido(Dipirona(), 5, "000345", ""));
  EXPECT_EQ(TextosPerguntados(), QStringList());
  // Raising the copy's item to 5 units updates the unit count of the order row.
  EXPECT_EQ(dados().tblPEDIDOS_DE_VENDA.fieldByName("UNIDADES_ITENS").asInteger(), 5);
}
}  // namespace
