/*
 * Exercises the query functions of core/Consultas against an installed database folder: order
 * numbering, promotions in force, branch codes from branch names, order status rows, and product
 * lookups. The fixture's helpers insert rows into CLIENTES, PEDIDOS_DE_VENDA and the product
 * tables, and contador reads a store's order counter back. Each case writes rows, calls one
 * function and checks its return, an empty string on success or a message on failure, together
 * with what it left in the tables and in log().
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/Consultas.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "tests/support/PastaInstalada.h"

namespace {
class ConsultasTest : public PastaInstalada {
 protected:
  // Adds a store under entity 1001 with the given code. uf and status are written as given; the
  // counter defaults to null, so a case can leave it empty.
  void loja(double codigo, const QVariant& uf, const QVariant& status, const QVariant& contador = {}) {
    insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                        {"CODIGO_DA_ENT_COMERCIAL_2", codigo},
                        {"NOME_ENTIDADE_COMERCIAL", "Farmácia"},
                        {"UF", uf},
                        {"STATUS", status},
                        {"NUMERO_DO_PEDIDO", contador}});
  }
  void pedido(double codigoLoja, double numero) {
    insere("PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                                {"CODIGO_DA_ENT_COMERCIAL_2", codigoLoja},
                                {"NUMERO_DO_PEDIDO", numero},
                                {"DATA_GERACAO_DO_PEDIDO", QDateTime::currentDateTime()}});
  }
  void produto(const QString& tabela, double codigo, const QString& descricao, const QString& barras, double preco) {
    insere(tabela, {{"CODIGO_DO_PRODUTO", codigo},
                    {"DESCRICAO_DO_PRODUTO", descricao},
                    {"CODIGO_DE_BARRAS", barras},
                    {"PRECO_FABRICA", preco},
                    {"GRUPO_DO_PRODUTO", 1},
                    {"TIPO_DE_ICMS", "T"},
                    {"PERCENTUAL_DE_ICMS", 18}});
  }
  // Reads a store's NUMERO_DO_PEDIDO by its key (1001, code). A missing key fails the test without
  // stopping it.
  double contador(double codigoLoja) {
    Table t(banco, "CLIENTES");
    t.open();
    EXPECT_TRUE(t.findKey({1001, codigoLoja}));
    return t.fieldByName("NUMERO_DO_PEDIDO").asFloat();
  }
};
}  // namespace

TEST_F(ConsultasTest, NumeroDoPedidoEhOMaiorEntreContadorEPedidos) {
  struct Caso {
    double loja;
    QVariant contador;
    QList<double> pedidos;
    double esperado;
  };
  // Store 1 has counter 7 and orders 3 and 12; the larger is 12, so the new number is 13. Store 2
  // has counter 20 and order 12, giving 21. Store 3 has neither, giving 1. The new number is also
  // written back as the counter.
  const QList<Caso> casos{{1, 7, {3, 12}, 13}, {2, 20, {12}, 21}, {3, {}, {}, 1}};
  for (const Caso& c : casos) {
    loja(c.loja, "SP", "", c.contador);
    for (double n : c.pedidos) pedido(c.loja, n);
    double numero = -1;
    EXPECT_EQ(NovoNumeroPedido(banco, 1001, c.loja, numero), "");
    EXPECT_EQ(numero, c.esperado) << c.loja;
    EXPECT_EQ(contador(c.loja), c.esperado) << c.loja;
  }
  // One log line per created number, in call order.
  EXPECT_EQ(log(), QStringList({"Pedido de numero 13 criado", "Pedido de numero 21 criado", "Pedido de numero 1 criado"}));
}

TEST_F(ConsultasTest, NumeroDoPedidoComFalhaDaZeroEAMensagem) {
  // With the orders table file removed the call fails: the number comes back as 0, a message is
  // returned, and the counter stays at 4.
  QFile::remove(banco.tableFile("PEDIDOS_DE_VENDA"));
  loja(1, "SP", "", 4);
  double numero = -1;
  EXPECT_FALSE(NovoNumeroPedido(banco, 1001, 1, numero).isEmpty());
  EXPECT_EQ(numero, 0);
  EXPECT_EQ(contador(1), 4);
}

TEST_F(ConsultasTest, PromocoesVigentesEListas) {
  const QDate hoje = QDate::currentDate();
  auto promocao = [&](const QString& codigo, const QVariant& inicio, const QVariant& fim, double minimo) {
    insere("PROMOCOES", {{"CODIGO_DO_CLIENTE", 77},
                         {"CODIGO_DA_PROMOCAO", codigo},
                         {"DESCRICAO_DA_PROMOCAO", "Promoção " + codigo},
                         {"DATA_INICIAL_DA_PROMOCAO", inicio},
                         {"DATA_FINAL_DA_PROMOCAO", fim},
                         {"VALOR_MINIMO_PROMOCAO", minimo}});
  };
  auto item = [&](double lojaItem, const QString& codigo, double produto, double desconto, double minimo,
                  int quantidade, const QVariant& fim) {
    insere("ITENS_PROMOCAO", {{"CODIGO_DO_CLIENTE", lojaItem},
                              {"CODIGO_DA_PROMOCAO", codigo},
                              {"CODIGO_DO_PRODUTO", produto},
                              {"PERCENTUAL_DE_DESCONTO", desconto},
                              {"VALOR_MINIMO", minimo},
                              {"QUANTIDADE_MINIMA", quantidade},
                              {"DATA_FINAL_DA_PROMOCAO", fim}});
  };
  promocao("000123", hoje.addDays(-10), hoje, 1250);  // ends today: in force
  promocao("000200", hoje.addDays(1), {}, 0);          // no end, starts tomorrow: in force
  promocao("000300", hoje.addDays(-10), hoje.addDays(-1), 5);  // ended yesterday
  item(77, "000123", 12345, 10, 1250, 3, hoje.addDays(5));
  item(77, "000123", 11111, 12.5, 0, 1, hoje.addDays(5));
  item(88, "000200", 500, 5, 1234567.891, 2, {});  // another store's item of a code in force
  item(77, "000300", 12345, 50, 0, 1, hoje.addDays(-1));

  // The lists start with stale entries; a successful call replaces them entirely.
  QStringList itens{"velho"}, promocoes{"velha"};
  EXPECT_EQ(CarregaPromocoesVigentes(banco, itens, promocoes, 77), "");
  const QString fimItem = hoje.addDays(5).toString("dd/MM/yyyy");
  // Items are formatted as "product=code|discount%|minimum|quantity", with money in Brazilian
  // style rounded to cents: 1234567.891 becomes "R$ 1.234.567,89". Store 88's item is kept because
  // its code 000200 is in force. The expired 000300 item is dropped.
  EXPECT_EQ(itens, QStringList({"500=000200|5%|R$ 1.234.567,89|2", "11111=000123|12,5%|R$ 0,00|1",
                                "12345=000123|10%|R$ 1.250,00|3"}));
  // A promotion is formatted as "code=end|description|minimum". The end shown for 000123 is its
  // items' end date, today + 5, not the promotion's own end of today. 000200 has no end, so the
  // field is blank.
  EXPECT_EQ(promocoes, QStringList({"000200=|Promoção 000200|R$ 0,00", "000123=" + fimItem + "|Promoção 000123|R$ 1.250,00"}));

  banco.close();
  QFile::remove(banco.tableFile("ITENS_PROMOCAO"));
  // After the items table file is removed, the call returns a message and leaves the lists as the
  // previous call left them, with 3 items.
  EXPECT_FALSE(CarregaPromocoesVigentes(banco, itens, promocoes, 77).isEmpty());
  EXPECT_EQ(itens.size(), 3);
}

TEST(CodigoFilial, NomeDaFilialAntesDoHifen) {
  // "NORVA MATRIZ" gives 1001 and "NORVA SC" gives 1006 despite extra blanks. "NORVA RS" gives
  // 1008 without spaces around the hyphen. Lowercase text, text with no hyphen, and an unknown
  // name all give 0.
  const QList<QPair<QString, int>> casos{{"NORVA MATRIZ - 1234 - Farmácia", 1001},
                                         {"NORVA SC   - 5 - Drogaria", 1006},
                                         {"NORVA RS-9-X", 1008},
                                         {"norva matriz - 1234 - Farmácia", 0},
                                         {"NORVA MATRIZ", 0},
                                         {"OUTRA - 1 - Y", 0}};
  for (const auto& [texto, codigo] : casos) EXPECT_EQ(CodigoFilial(texto), codigo) << texto.toStdString();
}

TEST_F(ConsultasTest, StatusDoPedidoGravadoOuFalhaRelatada) {
  const QDateTime horario = DataHora(QDate(2024, 5, 1), QTime(10, 30));
  const QDateTime criacao = DataHora(QDate(2024, 4, 30), QTime(9, 0));
  EXPECT_EQ(GravaStatusPedido(banco, 1001, "Pedido criado", 77, 13, horario, criacao), "");
  Table t(banco, "STATUS_EM_PEDIDOS");
  t.open();
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").asInteger(), 1001);
  EXPECT_EQ(t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").asFloat(), 77);
  EXPECT_EQ(t.fieldByName("NUMERO_DO_PEDIDO").asFloat(), 13);
  EXPECT_EQ(t.fieldByName("HORARIO").asDateTime(), horario);
  EXPECT_EQ(t.fieldByName("CODIGO_DO_STATUS").asString(), "Pedido criado");
  EXPECT_EQ(t.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime(), criacao);
  t.close();

  // A blank status is refused by the table.
  const QString erro = GravaStatusPedido(banco, 1001, "", 77, 13, horario, criacao);
  EXPECT_FALSE(erro.isEmpty());
  // The refusal is logged once, with the status in quotes and the order number, and the table
  // still holds only the first row.
  ASSERT_EQ(log().size(), 1);
  EXPECT_TRUE(log().first().startsWith("Erro ao gravar o status \"\" do pedido 13: ")) << log().first().toStdString();
  t.open();
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(ConsultasTest, EstadoDaLojaEscolheATabelaDeProdutos) {
  loja(1, "SP", "");
  loja(2, "RS", "D");
  loja(3, "sp", "A");
  loja(4, "S'", "");
  loja(5, {}, {});
  produto("PRODUTOSSP", 100, "Dipirona SP", "00012345678901", 2.5);
  produto("PRODUTOS", 100, "Dipirona", "00012345678902", 3.75);
  produto("PRODUTOSRS", 100, "Dipirona RS", "1", 9);

  // Stores 1 ("SP") and 3 ("sp", status "A") both resolve to "SP" and read PRODUTOSSP. Store 2
  // ("RS", status "D"), store 4 ("S'"), store 5 (null) and the unknown store 99 give "" and fall
  // back to PRODUTOS, even though PRODUTOSRS exists.
  EXPECT_EQ(UFDaLoja(banco, 1), "SP");
  EXPECT_EQ(UFDaLoja(banco, 3), "SP");
  EXPECT_EQ(DescricaoProduto(banco, "100", "", 3), "Dipirona SP");
  for (double semEstado : {2.0, 4.0, 5.0, 99.0}) {
    EXPECT_EQ(UFDaLoja(banco, semEstado), "") << semEstado;
    EXPECT_EQ(DescricaoProduto(banco, "100", "", semEstado), "Dipirona") << semEstado;
  }
  EXPECT_EQ(DescricaoProduto(banco, "100", "", 1), "Dipirona SP");
  EXPECT_EQ(CodigoDeBarras(banco, "100", 1), "00012345678901");
  EXPECT_EQ(PrecoFabrica(banco, "100", 1), 2.5);
  EXPECT_EQ(PrecoFabrica(banco, "100", 5), 3.75);
}

TEST_F(ConsultasTest, ProdutoPorCodigoOuCodigoDeBarrasComoValores) {
  loja(1, "SP", "");
  produto("PRODUTOSSP", 100, "Dipirona", "00012345678901", 2.5);
  produto("PRODUTOSSP", 200, "Paracetamol", " 7891234567895", 4);

  // A barcode is those digits as a number, whatever zeros and blanks stand around them.
  EXPECT_EQ(DescricaoProduto(banco, "", "00012345678901", 1), "Dipirona");
  EXPECT_EQ(DescricaoProduto(banco, "", "12345678901", 1), "Dipirona");
  EXPECT_EQ(DescricaoProduto(banco, "", "07891234567895", 1), "Paracetamol");
  EXPECT_EQ(DescricaoProduto(banco, "", "00789123456789", 1), "");
  EXPECT_EQ(ProdutoDoCodigoDeBarras(banco, 7891234567895, 1), 200);
  // One extra digit makes a different number, so no product is found.
  EXPECT_EQ(ProdutoDoCodigoDeBarras(banco, 78912345678950, 1), std::nullopt);
  EXPECT_EQ(DescricaoProduto(banco, "", "", 1), "");
  EXPECT_EQ(DescricaoProduto(banco, "300", "", 1), "");
  // Text that is not a plain number matches nothing: an empty description and barcode, and a price
  // of 0.
  for (const QString& injetado : {QString("100 or 1=1"), QString("0 union select 'x'"), QString("'")}) {
    EXPECT_EQ(DescricaoProduto(banco, injetado, "", 1), "") << injetado.toStdString();
    EXPECT_EQ(DescricaoProduto(banco, "", injetado, 1), "") << injetado.toStdString();
    EXPECT_EQ(CodigoDeBarras(banco, injetado, 1), "") << injetado.toStdString();
    EXPECT_EQ(PrecoFabrica(banco, injetado, 1), 0) << injetado.toStdString();
  }
}
