// Marking orders for sending with F6 on the orders grid, and the validation of an order against
// the rules of the promotions its items ask for, on real tables.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "desk/pedidos/TfrmValidacaoPedido.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/Perguntas.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// One order line to insert: the product code, the quantity asked for, the promotion asked for (an
// empty string is stored as NULL, meaning no promotion) and the item's total in reais.
struct Item {
  int produto, quantidade;
  const char* promocao;
  double total;
};
// One ITENS_PROMOCAO row for client 1234: the minimum quantity and minimum value a product must
// reach in the promotion, and whether the product must be in the order at all.
struct Regra {
  const char* promocao;
  int produto, quantidadeMinima;
  double valorMinimo;
  bool obrigatorio;
};
// What the window showed, list by list, each line's texts joined by "|".
struct Vista {
  // Set on the first tick that finds the validation window, so later ticks neither read nor answer
  // it again.
  bool abriu = false;
  QStringList quantidade, valor, obrigatorios;
};
// Sim and Nao queue that answer and then click the window's cancel button; Fecha closes the window
// and queues nothing, which the cases expect to give mrCancel.
enum class Resposta { Sim, Nao, Fecha };

// Each test opens its own main window over a fresh program data folder, writes its rows straight
// into the offline database and then drives the window or calls ValidaPedido.
class MarcacaoPedidos : public ::testing::Test {
 protected:
  // Product 654321 is added so that rules naming it have a description; the expected lines for
  // required items show it as "AAS 100MG".
  void SetUp() override {
    AbrePrincipal(janela, programa.dados());
    AbreLog(janela.dados().dtbsOffLine);
    executa("INSERT INTO PRODUTOSRJ (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, PRECO_FABRICA, GRUPO_DO_PRODUTO, TIPO_DE_ICMS,"
            " PERCENTUAL_DE_ICMS) VALUES (654321, 'AAS 100MG', 2, 1, 'TRIBUTADO', 18)");
  }
  // Values are bound by position: valores[0] to :V0, valores[1] to :V1, and so on, so the list
  // must follow the placeholders in the SQL.
  void executa(const QString& sql, const QVariantList& valores = {}) {
    Query q(janela.dados().dtbsOffLine);
    q.setSQL(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("V%1").arg(i), valores[i]);
    q.execSQL();
  }
  // Every order belongs to entities 1001 and 1234; a sent order gets a DATA_ENVIO_DO_PEDIDO, an
  // unsent one gets NULL there.
  void pedido(qint64 numero, const QList<Item>& itens, bool enviado = false) {
    executa("INSERT INTO PEDIDOS_DE_VENDA (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, NUMERO_DO_PEDIDO,"
            " DATA_GERACAO_DO_PEDIDO, DATA_ENVIO_DO_PEDIDO) VALUES (1001, 1234, :V0, 46090, :V1)",
            {numero, enviado ? QVariant(46091.5) : QVariant()});
    // Product 123456 is described as "DIPIRONA 500MG" and any other as "OUTRO"; an empty promotion
    // becomes NULL.
    for (const Item& i : itens)
      executa("INSERT INTO ITENS_DOS_PEDIDOS_DE_VENDA (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2,"
              " NUMERO_DO_PEDIDO, CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, QUANTIDADE_SOLICITADA,"
              " CODIGO_DA_PROM_SOLICITADA, PRECO_TOTAL_ITEM_SOLICITA) VALUES (1001, 1234, :V0, :V1, :V2, :V3, :V4, :V5)",
              {numero, i.produto, i.produto == 123456 ? "DIPIRONA 500MG" : "OUTRO", i.quantidade,
               *i.promocao ? QVariant(i.promocao) : QVariant(), i.total});
  }
  // All rules are deleted first, so each call replaces the whole set and an empty list leaves no
  // rules at all.
  void regras(const QList<Regra>& lista) {
    executa("DELETE FROM ITENS_PROMOCAO");
    for (const Regra& r : lista)
      executa("INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, QUANTIDADE_MINIMA,"
              " VALOR_MINIMO, ITEM_OBRIGATORIO) VALUES (1234, :V0, :V1, :V2, :V3, :V4)",
              {r.promocao, r.produto, r.quantidadeMinima, r.valorMinimo, r.obrigatorio});
  }
  // Adds a status row to the order; "Pedido excluído" is the status the refusal test expects F6 to
  // turn down.
  void status(qint64 numero, const QString& texto) {
    executa("INSERT INTO STATUS_EM_PEDIDOS (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, NUMERO_DO_PEDIDO,"
            " HORARIO, CODIGO_DO_STATUS) VALUES (1001, 1234, :V0, 46090.5, :V1)",
            {numero, texto});
  }

  // Runs `gesto`; the validation window, when it opens meanwhile, is read and answered.
  Vista respondendo(Resposta resposta, const std::function<void()>& gesto) {
    Vista vista;
    // The validation window runs its own modal loop inside `gesto`, and this timer keeps firing
    // within that loop, checking every 5 ms for the window.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      // Only a TfrmValidacaoPedido counts; any other modal widget, or none, leaves the tick
      // without effect.
      auto* v = qobject_cast<TfrmValidacaoPedido*>(QApplication::activeModalWidget());
      if (!v || vista.abriu) return;
      vista.abriu = true;
      vista.quantidade = linhas(v->lstvwQuantidadeMinima);
      vista.valor = linhas(v->lstvwValorMinimo);
      vista.obrigatorios = linhas(v->lstvwItensObrigatorios);
      if (resposta == Resposta::Fecha) {
        v->close();
        return;
      }
      // The answer is queued before the click so that the question raised by the click finds it;
      // the cases expect ValidaPedido to return that same answer.
      RespostasMensagem::enfileira(resposta == Resposta::Sim ? mrYes : mrNo);
      QTest::mouseClick(v->spdbtnCancelar, Qt::LeftButton);
    });
    vigia.start(5);
    gesto();
    // Drops any queued answer that went unasked, so it cannot answer a question in the next case.
    RespostasMensagem::limpa();
    return vista;
  }
  // Each top-level row becomes its column texts joined by "|", for example "P1|123456|DIPIRONA
  // 500MG|5|3" (promotion, product, description, minimum, what the order has).
  static QStringList linhas(QTreeWidget* lista) {
    QStringList l;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
      QStringList textos;
      for (int c = 0; c < lista->columnCount(); ++c) textos << lista->topLevelItem(i)->text(c);
      l << textos.join('|');
    }
    return l;
  }
  // F6 on the order's row of the orders grid.
  void f6(qint64 numero) {
    // The orders button is clicked first so that the grid holds the orders before it is searched
    // for the number in column 0.
    janela.btnPedidos->click();
    QAbstractItemModel* modelo = janela.gridPedidos->model();
    // When no row matches, the current row stays as it was and F6 acts on that row; when several
    // match, the last one found is used.
    for (int r = 0; r < modelo->rowCount(); ++r)
      if (modelo->index(r, 0).data().toString() == QString::number(numero))
        janela.gridPedidos->setCurrentIndex(modelo->index(r, 0));
    QTest::keyClick(janela.gridPedidos, Qt::Key_F6);
  }
  // Rows written straight through SQL show in the grid only after this refresh.
  void recarrega() { janela.dados().tblPEDIDOS_DE_VENDA.refresh(); }
  QStringList& marcados() { return janela.dados().PedidosMarcados; }
  // Builds the marked list's entry for an order: for example 5 gives
  // "0001001;0001234;00000000005", the number zero-padded to 11 digits.
  static QString entrada(qint64 numero) { return QStringLiteral("0001001;0001234;%1").arg(numero, 11, 10, QLatin1Char('0')); }

  // Declared before the window, so the program's data is built first and outlives the window,
  // which is destroyed first.
  ProgramaDesk programa;
  TfrmPrincipal janela;
};

TEST_F(MarcacaoPedidos, ValidacaoPelasRegrasDasPromocoes) {
  const struct {
    const char* caso;
    QList<Item> itens;
    QList<Regra> regras;
    Resposta resposta;
    int resultado;
    QStringList quantidade, valor, obrigatorios;
  } casos[] = {
      {"sem promoção pedida", {{123456, 3, "", 30}}, {{"P1", 123456, 5, 50, false}}, Resposta::Sim, mrYes, {}, {}, {}},
      {"mínimos alcançados por igual", {{123456, 5, "P1", 50}}, {{"P1", 123456, 5, 50, true}}, Resposta::Sim, mrYes, {}, {}, {}},
      {"promoção sem regras", {{123456, 1, "P9", 1}}, {{"P1", 654321, 0, 0, true}}, Resposta::Sim, mrYes, {}, {}, {}},
      {"quantidade abaixo, mantido",
       {{123456, 3, "P1", 30}},
       {{"P1", 123456, 5, 0, false}},
       Resposta::Sim,
       mrYes,
       {"P1|123456|DIPIRONA 500MG|5|3"},
       {},
       {}},
      {"valor abaixo, retirado",
       {{123456, 5, "P1", 40}},
       {{"P1", 123456, 0, 50, false}},
       Resposta::Nao,
       mrNo,
       {},
       {"P1|123456|DIPIRONA 500MG|50|40"},
       {}},
      {"obrigatório ausente, uma linha por promoção",
       {{123456, 1, "P1", 1}, {111111, 1, "P2", 1}},
       {{"P1", 654321, 0, 0, true}, {"P2", 654321, 0, 0, true}},
       Resposta::Fecha,
       mrCancel,
       {},
       {},
       {"P1|654321|AAS 100MG", "P2|654321|AAS 100MG"}},
      {"obrigatório pedido sem promoção", {{123456, 1, "P1", 1}, {654321, 1, "", 1}}, {{"P1", 654321, 0, 0, true}},
       Resposta::Sim, mrYes, {}, {}, {}},
  };
  // Order numbers start at 11 and each case gets its own order, so items of earlier cases never
  // mix in; the rules are replaced in every case.
  qint64 numero = 10;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    pedido(++numero, c.itens);
    regras(c.regras);
    int resultado = 0;
    const Vista vista = respondendo(c.resposta, [&] { resultado = ValidaPedido(janela.dados().dtbsOffLine, 1001, 1234, numero); });
    EXPECT_EQ(resultado, c.resultado);
    // The window is expected to open exactly when at least one of the three lists is expected to
    // hold a line.
    EXPECT_EQ(vista.abriu, !(c.quantidade.isEmpty() && c.valor.isEmpty() && c.obrigatorios.isEmpty()));
    EXPECT_EQ(vista.quantidade, c.quantidade);
    EXPECT_EQ(vista.valor, c.valor);
    EXPECT_EQ(vista.obrigatorios, c.obrigatorios);
  }
}

// An item whose total equals its promotion's minimum value reaches it, wherever price times
// quantity lands in binary: every price from R$ 0,01 to R$ 50,00 in every quantity from 1 to 24,
// one order per quantity, the total as item entry computes it (the catalogue's price in reais
// times the quantity) and the minimum as the promotion package carries it (in cents). One cent
// more than the total is listed.
TEST_F(MarcacaoPedidos, ValorMinimoIgualAoTotalNaoEListado) {
  // c yields prices in cents from 1 to 5000 and q yields quantities from 1 to 24; each statement
  // below combines both, 120000 rows.
  const QString sequencias = QStringLiteral(
      "with recursive c(p) as (select 1 union all select p + 1 from c where p < 5000),"
      " q(n) as (select 1 union all select n + 1 from q where n < 24) ");
  // The order number is the quantity, so order n holds 5000 items of quantity n. The total is
  // computed in floating point as (p / 100.0) * n; for p = 10 and n = 3 that is
  // 0.30000000000000004, not 0.3.
  executa(sequencias +
          "insert into ITENS_DOS_PEDIDOS_DE_VENDA (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2,"
          " NUMERO_DO_PEDIDO, CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, QUANTIDADE_SOLICITADA,"
          " CODIGO_DA_PROM_SOLICITADA, PRECO_TOTAL_ITEM_SOLICITA)"
          " select 1001, 1234, n, p, 'PRODUTO', n, 'Q' || n, (p / 100.0) * n from c, q");
  // The minimum is (p * n) / 100.0, an exact integer divided once: for p = 10 and n = 3 it is 0.3,
  // so the two sides may differ in their last binary digit.
  executa(sequencias +
          "insert into ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, QUANTIDADE_MINIMA,"
          " VALOR_MINIMO, ITEM_OBRIGATORIO) select 1234, 'Q' || n, p, 0, (p * n) / 100.0, 0 from c, q");
  for (int quantidade = 1; quantidade <= 24; ++quantidade) {
    SCOPED_TRACE(quantidade);
    int resultado = 0;
    const Vista vista = respondendo(Resposta::Nao, [&] {
      resultado = ValidaPedido(janela.dados().dtbsOffLine, 1001, 1234, quantidade);
    });
    EXPECT_EQ(resultado, mrYes);
    EXPECT_FALSE(vista.abriu) << vista.valor.size() << " listados, o primeiro " << vista.valor.value(0).toStdString();
  }
  // Product 7 in order 3 has a total of 0.07 × 3 = R$ 0,21; its minimum is raised one cent to R$
  // 0,22, so exactly that line must be listed.
  executa("update ITENS_PROMOCAO set VALOR_MINIMO = 0.22 where CODIGO_DA_PROMOCAO = 'Q3' and CODIGO_DO_PRODUTO = 7");
  const Vista vista = respondendo(Resposta::Sim, [&] { ValidaPedido(janela.dados().dtbsOffLine, 1001, 1234, 3); });
  EXPECT_EQ(vista.valor, QStringList{"Q3|7|PRODUTO|0,22|0,21"});
}

// Sent, empty and deleted orders are refused with their message, also for unmarking.
TEST_F(MarcacaoPedidos, PedidosRecusadosNaoSaoMarcados) {
  // Order 1 is sent, order 2 has no items and order 3 carries the deleted status: one order for
  // each refusal.
  pedido(1, {{123456, 1, "", 1}}, true);
  pedido(2, {});
  pedido(3, {{123456, 1, "", 1}});
  status(3, "Pedido excluído");
  recarrega();
  const struct {
    qint64 numero;
    const char* texto;
  } casos[] = {{1, "Não é possível reenviar um pedido enviado anteriormente"},
               {2, "Não é possível enviar um pedido sem itens cadastrados"},
               {3, "Não é possível enviar um pedido excluído"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    marcados() = QStringList{entrada(c.numero)};  // marked before it became so
    f6(c.numero);
    EXPECT_EQ(PerguntasFeitas(), QStringList{QStringLiteral("Seleção de pedido: ") + QString::fromUtf8(c.texto)});
    // A refused order's entry stays in the list, so F6 neither marks nor unmarks it.
    EXPECT_EQ(marcados(), QStringList{entrada(c.numero)});
  }
}

// An order with nothing to advise is marked at once and unmarked without validation; "No" in
// the validation leaves it out; the list stays sorted; a double-click is F6.
TEST_F(MarcacaoPedidos, MarcaDesmarcaEValidacaoQueRecusa) {
  // Order 5 asks for 3 units where P1 requires 5, so it opens the validation; order 4 asks for 9
  // and passes without it.
  pedido(5, {{123456, 3, "P1", 30}});
  pedido(4, {{123456, 9, "P1", 90}});
  regras({{"P1", 123456, 5, 0, false}});
  recarrega();

  Vista vista = respondendo(Resposta::Nao, [&] { f6(5); });
  EXPECT_TRUE(vista.abriu);
  EXPECT_TRUE(marcados().isEmpty());

  // Order 4 is marked at once, without the window, and the later "Sim" on order 5 adds it next to
  // 4.
  vista = respondendo(Resposta::Sim, [&] { f6(4); });
  EXPECT_FALSE(vista.abriu);
  vista = respondendo(Resposta::Sim, [&] { f6(5); });
  EXPECT_TRUE(vista.abriu);
  EXPECT_EQ(marcados(), (QStringList{entrada(4), entrada(5)}));

  regras({});  // unmarking asks nothing
  // The current row is still order 5's from the last f6, so the double-click acts on order 5 and
  // unmarks it.
  emit janela.gridPedidos->doubleClicked(janela.gridPedidos->currentIndex());
  EXPECT_EQ(marcados(), QStringList{entrada(4)});
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

// A validation that cannot run says so and leaves the order unmarked.
TEST_F(MarcacaoPedidos, ValidacaoQueFalhaAvisaERegistra) {
  pedido(6, {{123456, 1, "P1", 1}});
  recarrega();
  executa("UPDATE CLIENTES SET UF = 'XX'");  // a state without a product table
  f6(6);
  const QStringList perguntas = PerguntasFeitas();
  ASSERT_EQ(perguntas.size(), 1);
  // The text starts with the error's prefix and the order number; the rest depends on the error
  // raised.
  EXPECT_TRUE(perguntas.first().startsWith("Validação do pedido: Ocorreu o seguinte erro ao validar o pedido 6:"));
  EXPECT_TRUE(marcados().isEmpty());
  // The same error is also written to the program's log.
  EXPECT_TRUE(programa.log().join('\n').contains("Ocorreu o seguinte erro ao validar o pedido 6:"));
}

// A window-wide F6 shortcut does not see the grid's F6: one press marks once.
TEST_F(MarcacaoPedidos, UmaTeclaMarcaUmaVez) {
  pedido(7, {{123456, 1, "", 1}});
  recarrega();
  int atalhos = 0;
  // Parented to the window, so the action is deleted with it.
  auto* atalho = new QAction(&janela);
  atalho->setShortcut(Qt::Key_F6);
  janela.addAction(atalho);
  QObject::connect(atalho, &QAction::triggered, [&] { ++atalhos; });
  janela.show();
  // A window-wide shortcut only fires while its window is active, so the window is shown and made
  // active before the keys are sent.
  QApplication::setActiveWindow(&janela);
  janela.gridPedidos->setFocus();
  f6(7);
  EXPECT_EQ(marcados(), QStringList{entrada(7)});
  // The grid takes the F6 itself, so the shortcut never fires and the order is marked only once.
  EXPECT_EQ(atalhos, 0);
  QTest::keyClick(janela.gridPEDITENS, Qt::Key_F6);  // elsewhere the shortcut is the window's
  EXPECT_EQ(atalhos, 1);
  EXPECT_EQ(marcados(), QStringList{entrada(7)});
}
}  // namespace
