/*
 * Drives the promotions browser TfrmPromocoes against a session database that the fixture seeds
 * with one store per state, a store with no promotions, a product table per state, promotions
 * ending never, today and yesterday, and their items. Tests read the window only through named
 * child widgets. Helpers list a combo's entries, pick an entry the way a user would, read a line
 * edit and dump the item grid as text. Together they check which promotions count as in force, how
 * fields are formatted, that each store change reloads, where the window opens, and that the main
 * window's Detalhes button opens it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmPromocoes.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// LojaRJ is the store the desk program is set up for; SetUp inserts the other two codes as
// clients.
constexpr int LojaRJ = ProgramaDesk::Loja, LojaSP = 4321, LojaSemPromocao = 5555;

// Stores of two states sharing product 20 under different descriptions; product 5000 is in neither table.
class Promocoes : public ::testing::Test {
 protected:
  void SetUp() override {
    banco.addPassword(SenhaSessao());
    // Both extra stores get UF 'SP', and the SP case later expects "ANADOR SP" in the grid, so UF
    // picks which product table supplies descriptions.
    for (int loja : {LojaSP, LojaSemPromocao})
      executa(
          "INSERT INTO CLIENTES (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, NOME_ENTIDADE_COMERCIAL, UF) "
          "VALUES (:F, :L, 'OUTRA', 'SP')",
          {{"F", ProgramaDesk::Filial}, {"L", loja}});
    // Each state table gets product 20, described by its table's last two letters: PRODUTOSRJ
    // gives "ANADOR RJ". Product 5000 is left out of both tables.
    for (const char* tabela : {"PRODUTOSRJ", "PRODUTOSSP"})
      executa(
          QStringLiteral("INSERT INTO %1 (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, PRECO_FABRICA, GRUPO_DO_PRODUTO, "
                         "TIPO_DE_ICMS, PERCENTUAL_DE_ICMS) VALUES (20, :D, 1, 1, 'TRIBUTADO', 18)")
              .arg(QLatin1String(tabela)),
          {{"D", QStringLiteral("ANADOR ") + QLatin1String(tabela).right(2)}});
    // End dates are none, today and yesterday. Only the first two are expected in the list, so a
    // promotion still counts as in force on its end day.
    const QDate hoje = QDate::currentDate();
    const struct {
      int loja;
      const char* codigo;
      const char* descricao;
      QDate fim;
    } promocoes[] = {{LojaRJ, "000777", "LEVE MAIS", {}},
                     {LojaRJ, "000778", "ACABA HOJE", hoje},
                     {LojaRJ, "000779", "ACABOU ONTEM", hoje.addDays(-1)},
                     {LojaSP, "000780", "OUTRA LOJA", {}}};
    // Condition and rule are built in SQL from the description, so "LEVE MAIS" gives "LEVE MAIS À
    // VISTA" and "LEVE MAIS LEVE 3", the texts the tests compare.
    for (const auto& p : promocoes)
      executa(
          "INSERT INTO PROMOCOES (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, DESCRICAO_DA_PROMOCAO, "
          "CONDICAO_COMERCIALIZACAO, "
          "DATA_INICIAL_DA_PROMOCAO, DATA_FINAL_DA_PROMOCAO, NUMERO_MINIMO_ITENS, VALOR_MINIMO_PROMOCAO, "
          "QUANTIDADE_MINIMA_PROMOC, REGRA_DA_PROMOCAO) VALUES (:L, :C, :D, :D || ' À VISTA', :I, :F, 2, 1500.5, 3, "
          ":D || ' LEVE 3')",
          {{"L", p.loja},
           {"C", p.codigo},
           {"D", p.descricao},
           {"I", QDate(2026, 1, 2)},
           {"F", p.fim.isValid() ? QVariant(p.fim) : QVariant()}});
    // 000777 gets two items, one of them for product 5000, which has no description. 000778 gets
    // one item, and yesterday's 000779 gets none.
    const struct {
      int loja;
      const char* codigo;
      int produto;
      double desconto;
      bool obrigatorio;
    } itens[] = {{LojaRJ, "000777", 20, 5, true},
                 {LojaRJ, "000777", 5000, 7.5, false},
                 {LojaRJ, "000778", 20, 3, false},
                 {LojaSP, "000780", 20, 1, true}};
    for (const auto& i : itens)
      executa(
          "INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, "
          "PERCENTUAL_DE_DESCONTO, QUANTIDADE_MINIMA, VALOR_MINIMO, ITEM_OBRIGATORIO) VALUES (:L, :C, :P, :D, 4, 10, "
          ":O)",
          {{"L", i.loja}, {"C", i.codigo}, {"P", i.produto}, {"D", i.desconto}, {"O", i.obrigatorio}});
  }

  void executa(const QString& sql, const QList<QPair<const char*, QVariant>>& params = {}) {
    Query q(banco);
    q.setSQL(sql);
    for (const auto& [nome, valor] : params) q.setParam(QLatin1String(nome), valor);
    q.execSQL();
  }

  // posicaoPromocao counts the main window's list, which starts with a head entry. Position 2 for
  // RJ opens 000778, the second promotion. Positions 0 and -1 fall back to the first promotion.
  std::unique_ptr<TfrmPromocoes> abre(int loja, int posicaoPromocao) {
    const QList<EntradaLoja> lojas{
        {"1001 - 1234 - RJ", LojaRJ}, {"1001 - 4321 - SP", LojaSP}, {"1001 - 5555 - SEM", LojaSemPromocao}};
    return std::make_unique<TfrmPromocoes>(banco, lojas, loja, posicaoPromocao);
  }
  static QStringList itens(TfrmPromocoes& janela, const char* lista) {
    QStringList l;
    auto* combo = janela.findChild<QComboBox*>(lista);
    for (int i = 0; i < combo->count(); ++i) l << combo->itemText(i);
    return l;
  }
  // setCurrentIndex does not emit activated, which Qt sends only for user choices. Emitting it by
  // hand runs the window's reaction to a pick.
  static void escolhe(TfrmPromocoes& janela, const char* lista, int i) {
    auto* combo = janela.findChild<QComboBox*>(lista);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  static QString campo(TfrmPromocoes& janela, const char* nome) { return janela.findChild<QLineEdit*>(nome)->text(); }
  // Reads each cell's display text, so the test compares formatting such as the decimal comma and
  // the "R$" prefix as shown.
  static QList<QStringList> grade(TfrmPromocoes& janela) {
    const QAbstractItemModel* m = janela.findChild<QTableView*>("bvDBGrid1")->model();
    QList<QStringList> linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList l;
      for (int c = 0; c < m->columnCount(); ++c) l << m->index(r, c).data().toString();
      linhas << l;
    }
    return linhas;
  }

  // Members are built in declaration order, and banco is built from programa.dados(), so programa
  // must come first.
  ProgramaDesk programa;
  Database banco{programa.dados()};
};

TEST_F(Promocoes, ListaAsPromocoesEmVigorComCondicoesEItens) {
  auto janela = abre(LojaRJ, 0);
  // 000779 ended yesterday and 000780 belongs to the SP store, so neither is listed.
  EXPECT_EQ(itens(*janela, "cmbxPromocoes"), (QStringList{"000777 - LEVE MAIS", "000778 - ACABA HOJE"}));
  EXPECT_EQ(campo(*janela, "dbedtCONDICAO_COMERCIALIZACAO"), "LEVE MAIS À VISTA");
  EXPECT_EQ(campo(*janela, "dbedtDATA_INICIAL_DA_PROMOCAO"), "02/01/2026");
  EXPECT_EQ(campo(*janela, "dbedtDATA_FINAL_DA_PROMOCAO"), "");
  EXPECT_EQ(campo(*janela, "dbedtNUMERO_MINIMO_ITENS"), "2");
  // 1500.5 is shown in Brazilian currency style as "R$ 1.500,50".
  EXPECT_EQ(campo(*janela, "dbedtVALOR_MINIMO_PROMOCAO"), "R$ 1.500,50");
  EXPECT_EQ(campo(*janela, "dbedtQUANTIDADE_MINIMA_PROMOC"), "3");
  EXPECT_EQ(janela->findChild<QPlainTextEdit*>("dbmmREGRA_DA_PROMOCAO")->toPlainText(), "LEVE MAIS LEVE 3");
  // The product missing from the state's table shows an empty description.
  EXPECT_EQ(grade(*janela), (QList<QStringList>{{"ANADOR RJ", "20", "5,00", "4", "R$ 10,00", "Sim"},
                                                {"", "5000", "7,50", "4", "R$ 10,00", "Não"}}));

  // Picking the second entry reloads the fields and the grid for 000778, whose end date is today.
  escolhe(*janela, "cmbxPromocoes", 1);
  EXPECT_EQ(campo(*janela, "dbedtDATA_FINAL_DA_PROMOCAO"), QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_EQ(grade(*janela), (QList<QStringList>{{"ANADOR RJ", "20", "3,00", "4", "R$ 10,00", "Não"}}));
}

// The item grid is the window's focus: several rows and every column in view, with the rule as
// long as its field above it, whole without scrolling.
TEST_F(Promocoes, AGradeDeItensMostraVariasLinhasEARegraInteira) {
  QString regra;
  while (regra.size() < 255) regra += QStringLiteral("COMPRANDO 3 UNIDADES GANHE DESCONTO ");
  // The text is cut to 255 characters and trimmed of the blank the cut can leave.
  regra = regra.left(255).trimmed();
  executa("UPDATE PROMOCOES SET REGRA_DA_PROMOCAO = :R WHERE CODIGO_DA_PROMOCAO = '000777'", {{"R", regra}});
  // Adds twelve items, products 100 to 111, with the widest values, so the grid has many rows and
  // its widest contents.
  for (int produto = 100; produto < 112; ++produto)
    executa(
        "INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, PERCENTUAL_DE_DESCONTO, "
        "QUANTIDADE_MINIMA, VALOR_MINIMO, ITEM_OBRIGATORIO) VALUES (:L, '000777', :P, 99.99, 9999, 999999.99, 1)",
        {{"L", LojaRJ}, {"P", produto}});
  auto janela = abre(LojaRJ, 0);
  janela->show();
  // Sizes are only final once the window is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
  auto* itens = janela->findChild<QTableView*>("bvDBGrid1");
  auto* memo = janela->findChild<QPlainTextEdit*>("dbmmREGRA_DA_PROMOCAO");
  ASSERT_EQ(memo->toPlainText(), regra);
  // Visible rows are the viewport height divided by the row height; at least six must fit.
  EXPECT_GE(itens->viewport()->height() / itens->verticalHeader()->defaultSectionSize(), 6);
  // A maximum of zero means every column fits without horizontal scrolling.
  EXPECT_EQ(itens->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
  EXPECT_LT(memo->height(), itens->height());
}

// Every store change reloads; a store without promotions in force shows nothing of the one before.
TEST_F(Promocoes, CadaTrocaDeLojaRecarrega) {
  auto janela = abre(LojaRJ, 0);
  // The RJ grid is captured before any switch, so coming back to RJ must rebuild it exactly. The
  // store without promotions is visited right after SP to show that nothing from SP remains.
  const struct {
    int entrada;
    QStringList promocoes;
    QString condicao;
    QList<QStringList> grade;
  } casos[] = {
      {2, {"<Não há promoções ativas>"}, "", {}},
      {1, {"000780 - OUTRA LOJA"}, "OUTRA LOJA À VISTA", {{"ANADOR SP", "20", "1,00", "4", "R$ 10,00", "Sim"}}},
      {2, {"<Não há promoções ativas>"}, "", {}},
      {0, {"000777 - LEVE MAIS", "000778 - ACABA HOJE"}, "LEVE MAIS À VISTA", grade(*janela)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    escolhe(*janela, "cmbxCliente", c.entrada);
    EXPECT_EQ(itens(*janela, "cmbxPromocoes"), c.promocoes);
    EXPECT_EQ(campo(*janela, "dbedtCONDICAO_COMERCIALIZACAO"), c.condicao);
    // The value and rule fields are empty exactly when there is no condition, which happens only
    // for the store without promotions.
    EXPECT_EQ(campo(*janela, "dbedtVALOR_MINIMO_PROMOCAO").isEmpty(), c.condicao.isEmpty());
    EXPECT_EQ(janela->findChild<QPlainTextEdit*>("dbmmREGRA_DA_PROMOCAO")->toPlainText().isEmpty(),
              c.condicao.isEmpty());
    EXPECT_EQ(grade(*janela), c.grade);
  }
}

// The window opens on the main window's store and promotion (whose list has a head entry).
TEST_F(Promocoes, AbreNaLojaENaPromocaoDaJanelaPrincipal) {
  const struct {
    int loja, posicao;
    QString loja_texto, promocao;
  } casos[] = {{LojaSP, 1, "1001 - 4321 - SP", "000780 - OUTRA LOJA"},
               {LojaRJ, 2, "1001 - 1234 - RJ", "000778 - ACABA HOJE"},
               {LojaRJ, -1, "1001 - 1234 - RJ", "000777 - LEVE MAIS"},
               {LojaSemPromocao, 0, "1001 - 5555 - SEM", "<Não há promoções ativas>"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.promocao.toStdString());
    auto janela = abre(c.loja, c.posicao);
    EXPECT_EQ(janela->findChild<QComboBox*>("cmbxCliente")->currentText(), c.loja_texto);
    EXPECT_EQ(janela->findChild<QComboBox*>("cmbxPromocoes")->currentText(), c.promocao);
  }
  // Pressing Cancelar still ends the window with mrOk.
  auto janela = abre(LojaRJ, 1);
  QTest::mouseClick(janela->findChild<QToolButton*>("spdbtnCancelar"), Qt::LeftButton);
  EXPECT_EQ(janela->result(), mrOk);
}

// "Detalhes" on the main window opens the browser modally on its store and chosen promotion.
TEST_F(Promocoes, DetalhesDaJanelaPrincipalAbreONavegador) {
  TfrmPrincipal principal;
  AbrePrincipal(principal, programa.dados());
  principal.paginaProdutos->PopulaComboPromocoes();
  // Index 2 in the main window's list is expected to open the browser on 000778, the second
  // promotion.
  principal.paginaProdutos->cmbxPromocoes->setCurrentIndex(2);
  QString loja, promocao;
  // The zero-delay timer runs inside the modal loop that the click at the end starts. It reads
  // both combos, then cancels so that the click returns.
  QTimer::singleShot(0, [&] {
    auto* janela = qobject_cast<TfrmPromocoes*>(QApplication::activeModalWidget());
    ASSERT_NE(janela, nullptr);
    loja = janela->cmbxCliente->currentText();
    promocao = janela->cmbxPromocoes->currentText();
    QTest::mouseClick(janela->spdbtnCancelar, Qt::LeftButton);
  });
  QTest::mouseClick(principal.paginaProdutos->btnPromocoes, Qt::LeftButton);
  EXPECT_EQ(loja, principal.cmbxCliente->currentText());
  EXPECT_EQ(promocao, principal.paginaProdutos->cmbxPromocoes->currentText());
  EXPECT_EQ(promocao, "000778 - ACABA HOJE");
}
}  // namespace
