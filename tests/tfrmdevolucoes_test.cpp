/*
 * Drives the returns window end to end on invoices and items set up by the PastaDevolucoes base,
 * with printing routed into a temporary PDF. The test picks a store through the modal picker and
 * answers text prompts from a queue. It types and double-clicks quantities, then moves to the
 * second tab to print, and checks the PDF text. `escolheLoja` must be armed before the click that
 * opens the picker, because its answer runs only inside that dialog's event loop.
 */
#include "desk/devolucoes/TfrmDevolucoes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/PerguntaTexto.h"
#include "core/UMensagem.h"
#include "core/platform/Impressoras.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "tests/support/PastaDevolucoes.h"
#include "tests/support/TextoPdf.h"

namespace {
class TfrmDevolucoesTest : public PastaDevolucoes {
 protected:
  void SetUp() override {
    PastaDevolucoes::SetUp();
    ASSERT_TRUE(pdf_.isValid());
    // Routes printing to one printer named "Laser" that writes `devolucao.pdf` into `pdf_`, where
    // `PaginasPdf` later reads it back.
    Impressoras::simula({QStringLiteral("Laser")}, pdf_.filePath("devolucao.pdf"));
  }
  void TearDown() override {
    // Restores the system printers before the base tears down, so the simulation does not outlive
    // this test.
    Impressoras::usaSistema();
    PastaDevolucoes::TearDown();
  }
  // Returns the display text of column `c` for every row in row order; an empty model gives an
  // empty list.
  static QStringList coluna(QTableView* grade, int c) {
    QStringList valores;
    for (int r = 0; r < grade->model()->rowCount(); ++r) valores << grade->model()->index(r, c).data().toString();
    return valores;
  }
  // Answers the store picker, once it shows, with the store on its row.
  static void escolheLoja(int linha) {
    // A zero-delay shot runs once the modal picker spins its own event loop. A failed `ASSERT_NE`
    // here only leaves the lambda, not the test.
    QTimer::singleShot(0, [linha] {
      auto* picker = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      picker->gridLojas->setCurrentIndex(picker->gridLojas->model()->index(linha, 0));
      QTest::mouseClick(picker->spdbtnOK, Qt::LeftButton);
    });
  }

  static void duploClique(QTableView* grade, int linha) {
    // Targets the centre of the row's first cell in viewport coordinates, which is where the mouse
    // events are delivered.
    const QPoint celula = grade->visualRect(grade->model()->index(linha, 0)).center();
    QTest::mousePress(grade->viewport(), Qt::LeftButton, {}, celula);  // a double click follows a press
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula);
  }

  QTemporaryDir pdf_;
};
}  // namespace

TEST_F(TfrmDevolucoesTest, NovaSolicitacaoQuantidadeEImpressao) {
  const QDate ontem = QDate::currentDate().addDays(-1);  // always within the permitted days
  nota(10, ontem);
  nota(11, ontem);
  // Per the expectations below, the last argument is the line's total. Returning 2 of 3 units
  // worth 10 gives R$ 6,67, and 4 of 4 worth 9 gives 9. Together they make 6 units and 15,67 on
  // the request.
  item(10, ontem, 501, 3, 10);
  item(10, ontem, 502, 7, 21.7);
  item(11, ontem, 502, 4, 9);
  // The window opens on the first entry, the other store, so the invoice grid starts empty.
  const QList<EntradaLoja> lojas{{"NORVA - 4321 - Farmácia 4321", OutraLoja}, {"NORVA - 1234 - Farmácia 1234", Loja}};
  TfrmDevolucoes janela(banco, lojas);
  janela.show();
  EXPECT_EQ(janela.windowTitle(), "Devoluções");
  auto* paginas = janela.findChild<QTabWidget*>("pgcntrlDevolucoes");
  auto* notas = janela.findChild<QTableView*>("bvDBGrid1");
  auto* itens = janela.findChild<QTableView*>("bvDBGrid2");
  auto* solicitacoes = janela.findChild<QTableView*>("bvDBGrid4");
  auto* devolvidos = janela.findChild<QTableView*>("bvDBGrid3");
  auto* imprimir = janela.findChild<QToolButton*>("spdbtnImprimir");
  ASSERT_TRUE(paginas && notas && itens && solicitacoes && devolvidos && imprimir);
  EXPECT_EQ(paginas->tabText(0), "Notas e itens    ");
  EXPECT_FALSE(janela.findChild<QPushButton*>("Button1")->isVisible());
  EXPECT_FALSE(imprimir->isEnabled());
  EXPECT_EQ(notas->model()->rowCount(), 0) << "the first store has no invoices";

  // Typing on an item before any request.
  escolheLoja(0);
  // Queued answer to the reason prompt of the new request; the same text must appear on the
  // printed page.
  RespostasTexto::enfileira(QStringLiteral("Avaria no transporte"));
  QTest::mouseClick(janela.findChild<QToolButton*>("spdbtnNovoPedido"), Qt::LeftButton);
  EXPECT_EQ(janela.findChild<QComboBox*>("cmbxCliente")->currentData().toInt(), Loja) << "switched by store code";
  EXPECT_EQ(coluna(notas, 0), QStringList({"10", "11"}));
  EXPECT_EQ(coluna(solicitacoes, 0), QStringList{"1"});
  EXPECT_EQ(coluna(itens, 0), QStringList({"501", "502"}));
  EXPECT_EQ(coluna(itens, 1), QStringList({"PRODUTO 501", "PRODUTO 502"}));
  TextosPerguntados();

  itens->setCurrentIndex(itens->model()->index(0, 0));
  RespostasTexto::enfileira(QStringLiteral("2"));
  // A digit key opens the quantity prompt with that digit as its default. The queued "2", not the
  // typed 5, becomes the quantity.
  QTest::keyClick(itens, Qt::Key_5);
  EXPECT_EQ(RespostasTexto::perguntas().last().padrao, "5");
  EXPECT_EQ(coluna(itens, 3), QStringList({"2", ""}));
  EXPECT_EQ(coluna(itens, 6), QStringList({"R$ 6,67", ""}));
  EXPECT_EQ(itens->currentIndex().row(), 1) << "on to the next item";

  // Choosing invoice 11 shows only its items, so product 502 there carries its own, still empty,
  // quantity.
  notas->setCurrentIndex(notas->model()->index(1, 0));
  EXPECT_EQ(coluna(itens, 0), QStringList{"502"});
  EXPECT_EQ(coluna(itens, 3), QStringList{""}) << "the same product on another invoice returned nothing";
  RespostasTexto::enfileira(QStringLiteral("4"));
  duploClique(itens, 0);
  EXPECT_EQ(coluna(itens, 3), QStringList{"4"});
  EXPECT_EQ(TextosPerguntados(), QStringList());

  // Printing stays disabled on the first tab and is enabled only once the requests tab is shown.
  paginas->setCurrentIndex(1);
  EXPECT_TRUE(imprimir->isEnabled());
  EXPECT_EQ(coluna(devolvidos, 0), QStringList({"10", "11"}));
  EXPECT_EQ(coluna(solicitacoes, 2), QStringList{"R$ 15,67"});
  QTest::mouseClick(imprimir, Qt::LeftButton);
  const QStringList paginasPdf = PaginasPdf(pdf_.filePath("devolucao.pdf"));
  ASSERT_EQ(paginasPdf.size(), 1);
  EXPECT_TRUE(paginasPdf[0].contains("Autorização número: 1"));
  EXPECT_TRUE(paginasPdf[0].contains("Avaria no transporte"));
  EXPECT_EQ(LinhasPagina(paginasPdf[0]).filter("Valor itens devolvidos:"),
            QStringList{"Qtde itens devolvidos: 6 Valor itens devolvidos: 15,67"});
  EXPECT_EQ(TextosPerguntados(), QStringList());

  // A returned item leads back to its invoice item, from the other invoice.
  ASSERT_EQ(notas->currentIndex().row(), 1);
  // The first returned row belongs to invoice 10. Double-clicking it returns to the first tab,
  // reselects that invoice and its item 501.
  duploClique(devolvidos, 0);
  EXPECT_EQ(paginas->currentIndex(), 0);
  EXPECT_EQ(notas->currentIndex().row(), 0);
  EXPECT_EQ(coluna(itens, 0), QStringList({"501", "502"}));
  EXPECT_EQ(itens->currentIndex().row(), 0);
}
