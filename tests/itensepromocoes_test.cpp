// The item promotion picker driven through its named controls.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "core/UMensagem.h"
#include "desk/produtos/TfrmItensEPromocoes.h"

namespace {
class Seletor : public ::testing::Test {
 protected:
  // Calls the picker; `acao` runs once it is up, and a picker still open afterwards is cancelled.
  int chama(const QString& produto, QString& promocao, QString& desconto, const std::function<void()>& acao) {
    // The zero-delay timer fires only once an event loop runs, so it acts from inside
    // SelecionaPromocao, after the list has been filled, and captures the picker as it first
    // appears.
    QTimer::singleShot(0, &janela, [&] {
      tituloAoAbrir = janela.windowTitle();
      linhasAoAbrir.clear();
      for (int i = 0; i < janela.ListView1->topLevelItemCount(); ++i) {
        QStringList colunas;
        for (int c = 0; c < janela.ListView1->columnCount(); ++c) colunas << janela.ListView1->topLevelItem(i)->text(c);
        linhasAoAbrir << colunas.join(';');
      }
      const QList<QTreeWidgetItem*> s = janela.ListView1->selectedItems();
      // The row index of the first selected item, or -1 when nothing is selected.
      selecionadaAoAbrir = s.isEmpty() ? -1 : janela.ListView1->indexOfTopLevelItem(s.first());
      acao();
      // Cancelling a picker the action left open lets SelecionaPromocao return, so one case cannot
      // stall the test.
      if (janela.isVisible()) janela.spdbtnCancelarClick();
    });
    return janela.SelecionaPromocao(produto, "PRODUTO " + produto, promocao, desconto, itens, ativas);
  }
  void escolhe(int linha) { janela.ListView1->setCurrentItem(janela.ListView1->topLevelItem(linha)); }

  TfrmItensEPromocoes janela;
  // Each entry maps an item code to a promotion code, discount, amount and count. Only entries for
  // the item asked for become rows: item 7 has three.
  const QStringList itens{"3=000777|5%|R$ 0,00|0", "7=000777|7,5%|R$ 10,00|2", "7=000778|3%|R$ 0,00|1",
                          "7=000999|2%|R$ 0,00|0", "8=000778|1%|R$ 0,00|0"};
  // Promotions in force, each with its validity, description and amount. A promotion missing from
  // this list still gets a row, with those columns left empty.
  const QStringList ativas{"000777=31/12/2026|LEVE MAIS|R$ 100,00", "000778=|ACABA HOJE|R$ 0,00"};
  QString tituloAoAbrir;
  QStringList linhasAoAbrir;
  // -2 marks a picker that never opened, set apart from -1 for an open picker with no row
  // selected.
  int selecionadaAoAbrir = -2;
};

// Row 0 is always the "no promotion" row. The incoming code 000778 pre-selects its row, index 2,
// and a percentage discount is shown with its sign.
TEST_F(Seletor, LinhasDoProdutoComValidadeDescontoEMinimos) {
  QString promocao = "000778", desconto = "3";
  chama("7", promocao, desconto, [] {});
  EXPECT_EQ(tituloAoAbrir, "Promoções do item 7(PRODUTO 7)");
  EXPECT_EQ(linhasAoAbrir, (QStringList{";;;<Nenhuma promoção selecionada>;;;",
                                        "000777;31/12/2026;7,5%;LEVE MAIS;R$ 100,00;R$ 10,00;2",
                                        "000778;;3%;ACABA HOJE;R$ 0,00;R$ 0,00;1",
                                        // a promotion no longer listed as in force
                                        "000999;;2%;;;R$ 0,00;0"}));
  EXPECT_EQ(selecionadaAoAbrir, 2);
  // No entry is keyed to item 5, so only the "no promotion" row appears.
  chama("5", promocao, desconto, [] {});
  EXPECT_EQ(linhasAoAbrir, QStringList{";;;<Nenhuma promoção selecionada>;;;"});
  EXPECT_EQ(janela.ListView1->topLevelItemCount(), 0) << "emptied after each call";
}

TEST_F(Seletor, EscolhaECancelamento) {
  struct Caso {
    const char* nome;
    QString entrada;
    std::function<void()> acao;
    int resultado;
    QString promocao, desconto;
    int selecionada;
  };
  // A result of 1 is a choice and 2 a cancellation. A cancellation empties both outputs, and a
  // chosen discount comes back without its percent sign. An empty code or "*" pre-selects row 0,
  // while an unlisted code selects nothing.
  const QList<Caso> casos{
      {"OK na linha da promocao", "", [&] { escolhe(1); QTest::mouseClick(janela.spdbtnOK, Qt::LeftButton); }, 1,
       "000777", "7,5", 0},
      {"duplo clique", "000777",
       [&] { escolhe(2); emit janela.ListView1->itemDoubleClicked(janela.ListView1->currentItem(), 0); }, 1, "000778",
       "3", 1},
      {"Enter", "000778", [&] { QTest::keyClick(janela.ListView1, Qt::Key_Return); }, 1, "000778", "3", 2},
      {"sem promocao", "000777", [&] { escolhe(0); QTest::keyClick(janela.ListView1, Qt::Key_Return); }, 1, "", "", 1},
      {"asterisco pre-seleciona nenhuma", "*", [&] { janela.spdbtnOKClick(); }, 1, "", "", 0},
      {"codigo sem linha: OK sem linha", "000555", [&] { janela.spdbtnOKClick(); }, 1, "", "", -1},
      {"Esc", "000777", [&] { QTest::keyClick(janela.ListView1, Qt::Key_Escape); }, 2, "", "", 1},
      {"Fechar", "000777", [&] { QTest::mouseClick(janela.spdbtnCancelar, Qt::LeftButton); }, 2, "", "", 1},
      {"caixa de fechar", "000777", [&] { janela.close(); }, 2, "", "", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Desconto starts as "9" in each case, so each expectation shows it was overwritten.
    QString promocao = c.entrada, desconto = "9";
    EXPECT_EQ(chama("7", promocao, desconto, c.acao), c.resultado);
    EXPECT_EQ(selecionadaAoAbrir, c.selecionada);
    EXPECT_EQ(promocao, c.promocao);
    EXPECT_EQ(desconto, c.desconto);
  }
}
}  // namespace
