// The main window's operations on whole orders: the negotiated promotion, the duplication and the
// management-system order files, driven through the menu and the windows' named controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "desk/comum/LinhaProduto.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/configuracao/TfrmArquivoLojas.h"
#include "desk/envio/TfrmPedidoTransmitir.h"
#include "desk/pedidos/TfrmAplicarPromoNegoc.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/Perguntas.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// Branch and store codes of the test program's data.
constexpr int Filial = ProgramaDesk::Filial;
constexpr int Loja = ProgramaDesk::Loja;

// A product row that is never empty; description and barcode follow from the code, e.g. code 2
// gives "PRODUTO 2" and "789002".
struct Produto : LinhaProduto {
  qint64 codigo;
  double preco;
  Produto(qint64 c, double p) : codigo(c), preco(p) {}
  bool Vazia() const override { return false; }
  qint64 CodigoProduto() const override { return codigo; }
  QString DescricaoProduto() const override { return QStringLiteral("PRODUTO %1").arg(codigo); }
  QString CodigoDeBarras() const override { return QString::number(789000 + codigo); }
  double PrecoFabrica() const override { return preco; }
};

// Acts on the modal window of type W once it shows; a window still open afterwards is closed.
template <typename W>
void quandoAbrir(std::function<void(W&)> acao) {
  // A zero-delay single shot runs only when the event loop turns, which happens inside the modal
  // loop that the following trigger starts, so this must be called before the trigger; a failed
  // ASSERT only leaves the lambda.
  QTimer::singleShot(0, [acao] {
    auto* janela = qobject_cast<W*>(QApplication::activeModalWidget());
    ASSERT_NE(janela, nullptr);
    acao(*janela);
    // Closing a window the action left open ends its modal loop, so the trigger returns and the
    // test goes on.
    if (janela->isVisible()) janela->close();
  });
}

class Operacoes : public ::testing::Test {
 protected:
  // Each test opens the main window on the fresh data of its own program.
  void SetUp() override { AbrePrincipal(janela, programa.dados()); }

  DadosPrincipal& dados() { return janela.dados(); }
  // A new order with three items: one without promotion, two with their discounts.
  qint64 pedidoComItens() {
    // A new order first asks for the store; OK accepts the one offered.
    quandoAbrir<TfrmSelecaoLoja>([](TfrmSelecaoLoja& s) { QTest::mouseClick(s.spdbtnOK, Qt::LeftButton); });
    janela.mnPedidosNovo->trigger();
    PedidoAtual& pedido = dados().Pedido;
    // Item 1 is 2 at 10 without promotion; item 2 is 4 at 5 with promotion 000345 at 10; item 3 is
    // 10 at 1 with 000346 at 50: 3 items, 16 units.
    EXPECT_TRUE(pedido.InsereItemPedido(Produto(1, 10), 2, "", ""));
    EXPECT_TRUE(pedido.InsereItemPedido(Produto(2, 5), 4, "000345", "10"));
    EXPECT_TRUE(pedido.InsereItemPedido(Produto(3, 1), 10, "000346", "50"));
    return pedido.NumeroPedidoAtual;
  }
  // "product:promotion:discount" of the order's stored items, and its stored totals.
  QStringList itens(qint64 numero) {
    Query q(dados().dtbsOffLine);
    // Ordered by product so the list comes back in a fixed order; an empty column leaves nothing
    // between colons, as in "1::".
    q.setSQL("select CODIGO_DO_PRODUTO, CODIGO_DA_PROM_SOLICITADA, DESCONTO_PROMOCAO_SOLIC from ITENS_DOS_PEDIDOS_DE_VENDA"
             " where NUMERO_DO_PEDIDO = :N order by CODIGO_DO_PRODUTO");
    q.setParam("N", numero);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next()) l << q.field(0).asString() + ':' + q.field(1).asString() + ':' + q.field(2).asString();
    return l;
  }
  QString totais(qint64 numero) {
    Query q(dados().dtbsOffLine);
    q.setSQL("select QUANTIDADE_ITENS, UNIDADES_ITENS, VALOR_TOTAL_DO_PEDIDO, VALOR_LIQUIDO_DO_PEDIDO from PEDIDOS_DE_VENDA"
             " where NUMERO_DO_PEDIDO = :N");
    q.setParam("N", numero);
    q.open();
    // Four values: item count, units, gross and net, e.g. "3 16 50 43".
    return QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()}.join(' ');
  }
  // The negotiated-promotion dialog answered with the radio item (-1: none) and the code.
  void aplica(int opcao, const QString& codigo, bool ok = true) {
    quandoAbrir<TfrmAplicarPromoNegoc>([=](TfrmAplicarPromoNegoc& d) {
      // opcao picks a radio button by its group id; with -1 none is clicked; ok false presses
      // cancel instead.
      if (opcao >= 0) d.opcoes->button(opcao)->click();
      QTest::keyClicks(d.edtPromocaoNegociada, codigo);
      QTest::mouseClick(ok ? d.spdbtnOK : d.spdbtnCancelar, Qt::LeftButton);
    });
    janela.mnPedidosAplicarPromocaoNegociada->trigger();
  }

  ProgramaDesk programa;
  TfrmPrincipal janela;
};

// Gross 20 + 20 + 10 = 50; net before 20 + 18 + 5 = 43. The items that take the code lose their
// discount, and the order's net value follows its items.
TEST_F(Operacoes, PromocaoNegociadaPorAbrangenciaRecalculaOsTotais) {
  struct Caso {
    const char* nome;
    int opcao;
    QString codigo;
    QStringList itens;
    QString totais;
  };
  // Option 0 gives the code only to the item without promotion and keeps the other discounts, net
  // 43; once no discount remains, net equals gross 50; with no option chosen the code goes to the
  // promoted items, and an empty code clears every promotion.
  const QList<Caso> casos{
      {"sem promocao", 0, "000123", {"1:000123:", "2:000345:10", "3:000346:50"}, "3 16 50 43"},
      {"todos", 1, "000123", {"1:000123:", "2:000123:", "3:000123:"}, "3 16 50 50"},
      {"com promocao", 2, "000123", {"1::", "2:000123:", "3:000123:"}, "3 16 50 50"},
      {"nenhuma opcao", -1, "000777", {"1::", "2:000777:", "3:000777:"}, "3 16 50 50"},
      {"codigo vazio", 1, "", {"1::", "2::", "3::"}, "3 16 50 50"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case makes a new order, so earlier cases do not touch its items.
    const qint64 numero = pedidoComItens();
    EXPECT_EQ(totais(numero), "3 16 50 43");
    aplica(caso.opcao, caso.codigo);
    EXPECT_EQ(itens(numero), caso.itens);
    EXPECT_EQ(totais(numero), caso.totais);
    EXPECT_TRUE(TextosPerguntados().isEmpty());
    // The fourth value with ",00", e.g. "43,00", must be what the order summary shows.
    const QString liquido = caso.totais.section(' ', 3) + ",00";
    EXPECT_EQ(janela.resumoPedido->stctxtValorLiquido->text(), liquido);
  }
}

TEST_F(Operacoes, PromocaoNegociadaRecusaPedidoEnviadoOuExcluidoEFecharNaoMudaNada) {
  const qint64 numero = pedidoComItens();
  const QStringList antes = itens(numero);
  // Cancelling the dialog leaves the items as they were.
  aplica(1, "000123", false);
  EXPECT_EQ(itens(numero), antes);

  // The queued yes confirms the deletion; clearing afterwards leaves only the refusal among the
  // recorded questions.
  RespostasMensagem::enfileira(mrYes);
  janela.mnPedidosExcluir->trigger();
  RespostasMensagem::limpa();
  aplica(1, "000123");
  EXPECT_EQ(TextosPerguntados(), QStringList{"Você não pode alterar um pedido excluído\rVocê deve criar outro pedido"});
  EXPECT_EQ(itens(numero), antes);

  // A second order, marked as sent by filling DATA_ENVIO_DO_PEDIDO and saving, must be refused
  // too, its items and totals unchanged.
  const qint64 enviado = pedidoComItens();
  Table& pedidos = dados().tblPEDIDOS_DE_VENDA;
  pedidos.edit();
  pedidos.fieldByName("DATA_ENVIO_DO_PEDIDO").setAsDateTime(QDateTime::currentDateTime());
  pedidos.post();
  SalvaTabela(pedidos);
  aplica(1, "000123");
  EXPECT_EQ(TextosPerguntados(), QStringList{"Você não pode alterar um pedido já enviado\rVocê deve criar outro pedido"});
  EXPECT_EQ(itens(enviado), antes);
  EXPECT_EQ(totais(enviado), "3 16 50 43");
}

TEST_F(Operacoes, DuplicarCriaACopiaEAvisaONumero) {
  const qint64 origem = pedidoComItens();
  RespostasMensagem::limpa();
  RespostasMensagem::enfileira(mrYes);
  // The queued yes answers the confirmation; the new number is then announced in a second message.
  quandoAbrir<TfrmDupPed>([](TfrmDupPed& d) { QTest::mouseClick(d.spdbtnDuplicar, Qt::LeftButton); });
  janela.mnPedidosDuplicar->trigger();
  EXPECT_EQ(TextosPerguntados(), (QStringList{"Confirma a duplicação do pedido 1 ?", "Foi criado o pedido 2"}));
  EXPECT_EQ(dados().Pedido.NumeroPedidoAtual, origem + 1);
  // The copy keeps the promotion codes but not their discounts, so its net equals its gross, 50.
  EXPECT_EQ(itens(origem + 1), (QStringList{"1::", "2:000345:", "3:000346:"}));
  EXPECT_EQ(totais(origem + 1), "3 16 50 50");

  // Cancelling asks nothing, and the table still holds the two orders.
  quandoAbrir<TfrmDupPed>([](TfrmDupPed& d) { QTest::mouseClick(d.spdbtnCancelar, Qt::LeftButton); });
  janela.mnPedidosDuplicar->trigger();
  EXPECT_TRUE(TextosPerguntados().isEmpty());
  EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA"), 2);
}

// The chosen order vanishes before it is copied: told, and no number is taken.
TEST_F(Operacoes, DuplicarPedidoQueNaoExisteMaisAvisaENaoGravaNada) {
  pedidoComItens();
  RespostasMensagem::limpa();
  RespostasMensagem::enfileira(mrYes);
  // The order is deleted while the dialog is open, after it was chosen and before the copy starts.
  quandoAbrir<TfrmDupPed>([this](TfrmDupPed& d) {
    Query apaga(dados().dtbsOffLine);
    apaga.setSQL("delete from PEDIDOS_DE_VENDA where NUMERO_DO_PEDIDO = 1");
    apaga.execSQL();
    QTest::mouseClick(d.spdbtnDuplicar, Qt::LeftButton);
  });
  janela.mnPedidosDuplicar->trigger();
  EXPECT_EQ(TextosPerguntados(), (QStringList{"Confirma a duplicação do pedido 1 ?",
                                   "O pedido 1 não existe mais e não pode ser duplicado"}));
  EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA"), 0);
  // The order's one status row stays, and the CLIENTES counter still reads 1, so no number was
  // taken.
  EXPECT_EQ(programa.linhasDaTabela("STATUS_EM_PEDIDOS"), 1);
  Query contador(dados().dtbsOffLine);
  contador.setSQL("select NUMERO_DO_PEDIDO from CLIENTES");
  contador.open();
  EXPECT_EQ(contador.field(0).asLargeInt(), 1);
}

TEST_F(Operacoes, ImportacaoSemPastaPerguntaEOfereceOCadastroDeLojas) {
  // With no orders folder set, one question is asked; answering no opens nothing.
  RespostasMensagem::enfileira(mrNo);
  janela.mnPedidosImportar->trigger();
  const QList<PerguntaMensagem> perguntas = RespostasMensagem::perguntas();
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_EQ(perguntas[0].titulo, "Diretório de pedidos");
  EXPECT_TRUE(perguntas[0].texto.contains("''Enviar e receber arquivos do sistema gerencial''"));
  RespostasMensagem::limpa();

  bool abriuCadastro = false;
  // Answering yes opens the store register window.
  RespostasMensagem::enfileira(mrYes);
  quandoAbrir<TfrmArquivoLojas>([&](TfrmArquivoLojas&) { abriuCadastro = true; });
  janela.mnPedidosImportar->trigger();
  EXPECT_TRUE(abriuCadastro);

  const PastaCurta pedidos;  // the field keeps 64 characters
  pedidos.escreve("PCaravela.est", "pedido");
  Table& clientes = dados().tblCLIENTES;
  clientes.first();
  clientes.edit();
  clientes.fieldByName("DIRETORIO_PEDIDOS").setAsString(pedidos.pasta());
  clientes.fieldByName("MASCARA_PEDIDOS").setAsString("*.est");
  clientes.fieldByName("ENVIAR_E_RECEBER_ARQUIVOS").setAsBoolean(true);
  clientes.post();
  SalvaTabela(clientes);
  RespostasMensagem::limpa();
  // With folder, mask and the send-and-receive flag set, the one matching file is listed; checking
  // it and pressing OK must record it for invoicing and ask nothing.
  quandoAbrir<TfrmPedidoTransmitir>([](TfrmPedidoTransmitir& p) {
    p.chcklstbxPedidosEnviar->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(p.spdbtnOK, Qt::LeftButton);
  });
  janela.mnPedidosImportar->trigger();
  EXPECT_TRUE(TextosPerguntados().isEmpty());
  EXPECT_EQ(dados().PedidosFaturar, QStringList{"0001001|0001234=" + pedidos.pasta() + "PCaravela.est"});
  EXPECT_TRUE(dados().PedidosImportar.isEmpty());
}
}  // namespace
