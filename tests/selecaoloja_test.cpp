// The store picker driven through its named controls on the stores of a real data folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// Seletor fixture: each test gets its own ProgramaDesk and Database, and ent1, ent2, promocao and
// texto receive what SelecionaLoja writes back. They start at -1 and "antes" so a test can tell
// whether a run wrote them at all.
class Seletor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the database at the program's data folder and gives it the session password before
    // the helpers below open any table.
    banco.setPasta(programa.dados());
    banco.addPassword(SenhaSessao());
  }
  // Appends one CLIENTES row keyed by the branch code ProgramaDesk::Filial and `codigo`, then
  // saves the table so the picker, which reads through the same `banco`, sees it. The default
  // empty cnpj shows as an empty last column in the grid.
  void insereLoja(int codigo, const char* nome, const char* status, const char* cnpj = "") {
    Table clientes(banco, "CLIENTES");
    clientes.open();
    clientes.append();
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(codigo);
    clientes.fieldByName("NOME_ENTIDADE_COMERCIAL").setAsString(nome);
    clientes.fieldByName("STATUS").setAsString(status);
    clientes.fieldByName("CNPJ").setAsString(cnpj);
    clientes.post();
    SalvaTabela(clientes);
  }
  // Sets STATUS to "D" on every CLIENTES row. The first test shows the picker leaves out rows with
  // that status, so the list comes up empty.
  void desativaTodas() {
    Table clientes(banco, "CLIENTES");
    clientes.open();
    for (clientes.first(); !clientes.eof(); clientes.next()) {
      clientes.edit();
      clientes.fieldByName("STATUS").setAsString("D");
      clientes.post();
    }
    SalvaTabela(clientes);
  }
  // Runs `acao` on the picker once it shows; a picker still open afterwards is closed by its box.
  int seleciona(bool mostraPromocao, std::function<void(TfrmSelecaoLoja&)> acao) {
    // singleShot(0) queues the action for the event loop, so it runs only after SelecionaLoja has
    // entered the picker's modal loop and the picker is the active modal widget. ASSERT_NE returns
    // only from this lambda, but its failure is still recorded.
    QTimer::singleShot(0, [acao] {
      auto* janela = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      acao(*janela);
      // Without this close, a picker left open by the action would keep SelecionaLoja's modal loop
      // running and the test would hang. The tests show that a picker closed this way returns 2
      // and leaves the outputs untouched.
      if (janela->isVisible()) janela->close();
    });
    // The tests show 1 when a store was chosen and 2 when the picker ends without a choice.
    return SelecionaLoja(banco, mostraPromocao, ent1, ent2, promocao, texto);
  }
  // Reads every cell of the grid's model as text and joins a row's cells with " | ", so a row
  // reads like "NORVA MATRIZ | 1234 | DROGARIA CENTRAL | ".
  static QStringList linhas(TfrmSelecaoLoja& janela) {
    QStringList l;
    QAbstractItemModel* m = janela.gridLojas->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList celulas;
      for (int c = 0; c < m->columnCount(); ++c) celulas << m->index(r, c).data().toString();
      l << celulas.join(" | ");
    }
    return l;
  }

  ProgramaDesk programa;
  Database banco;
  int ent1 = -1;
  double ent2 = -1;
  QString promocao = "antes", texto = "antes";
};

// Store 1234 comes from the data folder. Store 1235 is hidden by its "D" status, while 1236, whose
// status is empty, is listed second with its CNPJ formatted as 12.345.678/0001-90. Row 1 therefore
// picks 1236. The code typed as "  000777 " comes back trimmed to "000777", and texto joins
// company, code and name with " - ".
TEST_F(Seletor, OfereceAsLojasAtivasEDevolveAEscolhidaComOCodigoAparado) {
  insereLoja(1235, "LOJA DESATIVADA", "D");
  insereLoja(1236, "FARMACIA NOVA", "", "12345678000190");
  QStringList vistas, titulos;
  bool painel = false;
  EXPECT_EQ(seleciona(true,
                      [&](TfrmSelecaoLoja& j) {
                        vistas = linhas(j);
                        painel = j.pnlPromoNegociada->isVisible();
                        j.gridLojas->setCurrentIndex(j.gridLojas->model()->index(1, 0));
                        QTest::keyClicks(j.edtPromocaoNegociada, "  000777 ");
                        QTest::mouseClick(j.spdbtnOK, Qt::LeftButton);
                      }),
            1);
  EXPECT_EQ(vistas, (QStringList{"NORVA MATRIZ | 1234 | DROGARIA CENTRAL | ",
                                 "NORVA MATRIZ | 1236 | FARMACIA NOVA | 12.345.678/0001-90"}));
  EXPECT_TRUE(painel);
  EXPECT_EQ(ent1, ProgramaDesk::Filial);
  EXPECT_EQ(ent2, 1236);
  EXPECT_EQ(promocao, "000777");
  EXPECT_EQ(texto, "NORVA MATRIZ - 1236 - FARMACIA NOVA");
}

// The order file reads the negotiated code as a number of six digits: a letter never gets in.
TEST_F(Seletor, CodigoNegociadoSoTomaAlgarismos) {
  // Each pair is the text typed and the code expected. Non-digits drop out ("A7b-8" gives "78"),
  // only the first six digits stay ("1234567" gives "123456"), and "XYZ" leaves an empty code.
  // Enter in the field confirms the choice, so each run returns 1.
  const struct {
    const char* digitado;
    const char* codigo;
  } casos[] = {{"12A", "12"}, {"A7b-8", "78"}, {"1234567", "123456"}, {"XYZ", ""}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.digitado);
    EXPECT_EQ(seleciona(true,
                        [&](TfrmSelecaoLoja& j) {
                          QTest::keyClicks(j.edtPromocaoNegociada, caso.digitado);
                          QTest::keyClick(j.edtPromocaoNegociada, Qt::Key_Return);
                        }),
              1);
    EXPECT_EQ(promocao, caso.codigo);
  }
}

// With mostraPromocao false the panel stays hidden, and text put in its field is not returned:
// promocao comes back empty. Since no row was moved, Enter on the grid picks the first store,
// ProgramaDesk::Loja.
TEST_F(Seletor, SemPainelOCodigoVemVazioEEnterEscolhe) {
  bool painel = true;
  EXPECT_EQ(seleciona(false,
                      [&](TfrmSelecaoLoja& j) {
                        painel = j.pnlPromoNegociada->isVisible();
                        j.edtPromocaoNegociada->setText("999");
                        QTest::keyClick(j.gridLojas, Qt::Key_Return);
                      }),
            1);
  EXPECT_FALSE(painel);
  EXPECT_EQ(ent2, ProgramaDesk::Loja);
  EXPECT_EQ(promocao, "");
}

// Esc on the grid leaves the picker open, so only seleciona's own close ends it, with 2. The
// Cancel button also gives 2. Neither run writes ent1 or promocao, which keep -1 and "antes".
TEST_F(Seletor, EscNaoFazNadaEFecharCancelaSemTocarNasSaidas) {
  bool abertoAposEsc = false;
  EXPECT_EQ(seleciona(true,
                      [&](TfrmSelecaoLoja& j) {
                        QTest::keyClick(j.gridLojas, Qt::Key_Escape);
                        abertoAposEsc = j.isVisible();
                      }),
            2);
  EXPECT_TRUE(abertoAposEsc);
  EXPECT_EQ(seleciona(true, [](TfrmSelecaoLoja& j) { QTest::mouseClick(j.spdbtnCancelar, Qt::LeftButton); }), 2);
  EXPECT_EQ(ent1, -1);
  EXPECT_EQ(promocao, "antes");
}

// No store to choose: OK does nothing, so no order is made for a store that does not exist.
TEST_F(Seletor, ListaVaziaRecusaOOK) {
  // With every store at "D" the grid has no rows. OK then leaves the picker open, seleciona's
  // close returns 2, and ent2 keeps -1.
  desativaTodas();
  bool abertoAposOK = false;
  int vistas = -1;
  EXPECT_EQ(seleciona(true,
                      [&](TfrmSelecaoLoja& j) {
                        vistas = j.gridLojas->model()->rowCount();
                        QTest::mouseClick(j.spdbtnOK, Qt::LeftButton);
                        abertoAposOK = j.isVisible();
                      }),
            2);
  EXPECT_EQ(vistas, 0);
  EXPECT_TRUE(abertoAposOK);
  EXPECT_EQ(ent2, -1);
}
}  // namespace
