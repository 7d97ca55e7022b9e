// The order duplication window driven through its named controls over the main window's orders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"

namespace {
constexpr int Filial = ProgramaDesk::Filial;
constexpr int Loja = ProgramaDesk::Loja;

class Duplicacao : public ::testing::Test {
 protected:
  // Writes orders 7, 12 and 30 for the same branch and time, saves the table, then filters the
  // main cursor to the store `Loja` and moves it to the first visible row.
  void SetUp() override {
    dados.dtbsOffLine.setPasta(programa.dados());
    dados.dtbsOffLine.addPassword(SenhaSessao());
    Table& pedidos = dados.tblPEDIDOS_DE_VENDA;
    pedidos.open();
    for (qint64 numero : {7, 12, 30}) {
      pedidos.append();
      pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(Filial);
      // Only order 30 goes to the next store, so the filter leaves orders 7 and 12 visible in the
      // main window.
      pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(numero == 30 ? Loja + 1 : Loja);
      pedidos.fieldByName("NUMERO_DO_PEDIDO").setValue(numero);
      pedidos.fieldByName("DATA_GERACAO_DO_PEDIDO").setAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
      pedidos.post();
    }
    SalvaTabela(pedidos);
    pedidos.setFilter(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = %1").arg(Loja));
    pedidos.setFiltered(true);
    pedidos.first();
    RespostasMensagem::limpa();
  }

  // Runs `acao` on the window once it shows; a window still open afterwards is closed by its box.
  ChavePedido seleciona(std::function<void(TfrmDupPed&)> acao) {
    // A zero-delay timer fires once `SelecionaPedidoDuplicar` has opened its modal window, so
    // `activeModalWidget` is the duplication window; the grid's row count is read before `acao`
    // can change anything.
    QTimer::singleShot(0, [this, acao] {
      auto* janela = qobject_cast<TfrmDupPed*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      vistas = janela->gridPedidos->model()->rowCount();
      acao(*janela);
      // A window that `acao` left open, as in the "caixa" case, is closed here so the modal call
      // returns.
      if (janela->isVisible()) janela->close();
    });
    // Starting every field at -1 shows whether the call wrote each one.
    ChavePedido chave{-1, -1, -1};
    SelecionaPedidoDuplicar(dados, chave.filial, chave.loja, chave.numero);
    return chave;
  }
  static void escolheLinha(TfrmDupPed& j, int linha) {
    j.gridPedidos->setCurrentIndex(j.gridPedidos->model()->index(linha, 0));
  }

  ProgramaDesk programa;
  DadosPrincipal dados;
  int vistas = -1;
};

TEST_F(Duplicacao, ConfirmarDevolveAChaveDaLinhaEscolhidaEMoveOCursorPrincipal) {
  RespostasMensagem::enfileira(mrYes);
  const ChavePedido chave = seleciona([](TfrmDupPed& j) {
    // Row 1 of the filtered grid is order 12, the second of the two visible orders.
    escolheLinha(j, 1);
    QTest::mouseClick(j.spdbtnDuplicar, Qt::LeftButton);
  });
  EXPECT_EQ(vistas, 2);  // the store's orders only, as the main window shows them
  EXPECT_EQ(chave, (ChavePedido{Filial, Loja, 12}));
  // Confirming also moves the main table's cursor onto the chosen order, not only the returned
  // key.
  EXPECT_EQ(dados.tblPEDIDOS_DE_VENDA.fieldByName("NUMERO_DO_PEDIDO").asLargeInt(), 12);
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Duplicação de pedido: Confirma a duplicação do pedido 12 ?"});
}

TEST_F(Duplicacao, NaoFecharOuCaixaDeFecharDevolvemZeros) {
  const QList<std::pair<const char*, std::function<void(TfrmDupPed&)>>> casos{
      {"nao",
       [](TfrmDupPed& j) {
         RespostasMensagem::enfileira(mrNo);
         QTest::mouseClick(j.spdbtnDuplicar, Qt::LeftButton);
       }},
      {"fechar", [](TfrmDupPed& j) { QTest::mouseClick(j.spdbtnCancelar, Qt::LeftButton); }},
      {"caixa", [](TfrmDupPed&) {}},
  };
  for (const auto& [nome, acao] : casos) {
    SCOPED_TRACE(nome);
    bool fechouAoResponder = false;
    EXPECT_EQ(seleciona([&](TfrmDupPed& j) {
                acao(j);
                // Read right after the answer, before `seleciona` closes the window, so it shows
                // whether the answer itself closed it.
                fechouAoResponder = !j.isVisible();
              }),
              (ChavePedido{0, 0, 0}));
    // The "caixa" case does nothing, so its window is only closed by `seleciona`.
    if (QString(nome) != "caixa") EXPECT_TRUE(fechouAoResponder);
    RespostasMensagem::limpa();
  }
}

TEST_F(Duplicacao, SemPedidoNaGradeAChaveTemFilialZero) {
  Table& pedidos = dados.tblPEDIDOS_DE_VENDA;
  // The filter is turned off before its text changes and on again after, so the new condition is
  // the one applied; no order was written for store 1, so the grid is empty.
  pedidos.setFiltered(false);
  pedidos.setFilter(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = 1"));
  pedidos.setFiltered(true);
  RespostasMensagem::enfileira(mrYes);
  const ChavePedido chave = seleciona([](TfrmDupPed& j) { QTest::mouseClick(j.spdbtnDuplicar, Qt::LeftButton); });
  EXPECT_EQ(vistas, 0);
  EXPECT_EQ(chave.filial, 0);
  // With no row chosen the order number is empty, which leaves two spaces before the question
  // mark.
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Duplicação de pedido: Confirma a duplicação do pedido  ?"});
}
}  // namespace
