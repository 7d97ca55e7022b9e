/*
 * Runs the imported-order importer over packages placed in a scratch import folder and checks what
 * lands in PEDIDOS_DE_VENDA, ITENS_DOS_PEDIDOS_DE_VENDA, STATUS_EM_PEDIDOS and CLIENTES. Each test
 * gets a fresh fixture whose SetUp registers product 654321. The test then places packages with
 * pasta.gera or pasta.pacote, calls importa and reads the tables back. An empty string from
 * importa means no error was reported, and a package that was taken or refused leaves
 * pasta.arquivos() empty.
 */
#include "core/importacao/ImportaPedidosImportados.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QProgressBar>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Package name for tests that write fixture text by hand; its prefix is the one importa picks up.
const QString kPacote = QStringLiteral("40_CTS0001001000123413122026101500.ZIP");

class PedidosImportados : public ::testing::Test {
 protected:
  // Factory price 10.25 makes four units of 654321 come out at 41 in the first test.
  void SetUp() override {
    Table produtos(pasta.banco(), "PRODUTOSRJ");
    produtos.open();
    produtos.append();
    produtos.fieldByName("CODIGO_DO_PRODUTO").setValue(654321);
    produtos.fieldByName("DESCRICAO_DO_PRODUTO").setAsString("PROTETOR SOLAR FPS 50");
    produtos.fieldByName("CODIGO_DE_BARRAS").setAsString("07891234567895");
    produtos.fieldByName("PRECO_FABRICA").setAsFloat(10.25);
    produtos.fieldByName("GRUPO_DO_PRODUTO").setValue(2);
    produtos.fieldByName("TIPO_DE_ICMS").setAsString("TRIBUTADO");
    produtos.fieldByName("PERCENTUAL_DE_ICMS").setAsFloat(18);
    produtos.post();
    SalvaTabela(produtos);
  }

  // Imports every waiting package whose name starts with 40_CTS and returns the run's error text.
  QString importa() { return pasta.importa(QStringLiteral("40_CTS"), ImportaPedidos); }

  // "number units total items" of the store's orders, in number order.
  QStringList pedidos() {
    Table t(pasta.banco(), "PEDIDOS_DE_VENDA");
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next())
      l << QStringList{t.fieldByName("NUMERO_DO_PEDIDO").asString(), t.fieldByName("UNIDADES_ITENS").asString(),
                       t.fieldByName("VALOR_TOTAL_DO_PEDIDO").asString(),
                       t.fieldByName("VALOR_LIQUIDO_DO_PEDIDO").asString(),
                       t.fieldByName("QUANTIDADE_ITENS").asString()}
               .join(' ');
    return l;
  }
  // A missing fixture yields an empty array, which the importer rejects silently, so it shows up
  // only as failing expectations.
  QByteArray fixture(const QString& nome) {
    QFile f(QStringLiteral(TEST_DATA_DIR "/pacotes/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  PastaImportacao pasta;
};
}  // namespace

TEST_F(PedidosImportados, PedidoComItensCadastradosRepetidosEDesconhecidos) {
  const QJsonObject g = pasta.gera({"importados", "--loja", "1234", "--item", "123456:2", "--item", "999999:3",
                                    "--item", "654321:4", "--item", "123456:1"});
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(pasta.alteracoes.Pedidos);
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  EXPECT_EQ(pasta.progresso.ProgressBar1->maximum(), 6);  // the file's lines

  // The totals are those of the items stored: the repeated product counts once, at its sum.
  EXPECT_EQ(pedidos(), QStringList{"1 10 54,5 54,5 3"});
  // Product 123456 merges 2 and 1 into 3 units at 4.5, giving 13,5. Product 654321 is 4 × 10.25 =
  // 41, with barcode and description from PRODUTOSRJ. The unregistered 999999 is kept at zero.
  // Together that makes 10 units, 54,5 and 3 items.
  Table itens(pasta.banco(), "ITENS_DOS_PEDIDOS_DE_VENDA");
  itens.open();
  QStringList obtidos;
  for (itens.first(); !itens.eof(); itens.next())
    obtidos << QStringList{itens.fieldByName("CODIGO_DO_PRODUTO").asString(),
                           itens.fieldByName("QUANTIDADE_SOLICITADA").asString(),
                           itens.fieldByName("PRECO_TOTAL_ITEM_SOLICITA").asString(),
                           itens.fieldByName("QUANTIDADE_ATENDIDA").asString(),
                           itens.fieldByName("CODIGO_DE_BARRAS").asString(),
                           itens.fieldByName("DESCRICAO_DO_PRODUTO").asString()}
                   .join('|');
  EXPECT_EQ(obtidos,
            (QStringList{"123456|3|13,5|0||DIPIRONA 500MG", "654321|4|41|0|07891234567895|PROTETOR SOLAR FPS 50",
                         "999999|3|0|0||<Produto não cadastrado>"}));

  Table pedido(pasta.banco(), "PEDIDOS_DE_VENDA");
  pedido.open();
  pedido.first();
  const QDateTime criacao = pedido.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime();
  // The items and the status row carry exactly the order's creation time, which is taken at
  // import.
  EXPECT_LE(qAbs(criacao.secsTo(DataHoraAtual())), 60);
  for (itens.first(); !itens.eof(); itens.next())
    EXPECT_EQ(itens.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime(), criacao);
  Table status(pasta.banco(), "STATUS_EM_PEDIDOS");
  status.open();
  ASSERT_EQ(status.recordCount(), 1);
  EXPECT_EQ(status.fieldByName("CODIGO_DO_STATUS").asString(), "Pedido importado");
  EXPECT_EQ(status.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime(), criacao);
  EXPECT_EQ(pasta.log().last(), "Importação do pedido 1 da loja 0001234 realizada");
  // The generator wrote all four item lines, repeat included, so the merge checked above is the
  // importer's.
  ASSERT_EQ(g["itens"].toArray().size(), 4);
}

// The same package met again (the server kept it) is no second order; the store's next request is.
TEST_F(PedidosImportados, MesmoPacoteDuasVezesDaUmPedido) {
  // The bytes are kept so the very same package can be placed again after the first import
  // consumed it.
  const QString nome = pasta.gera({"importados", "--loja", "1234", "--item", "123456:2"})["nome"].toString();
  const QByteArray texto = pasta.conteudo(nome);
  EXPECT_EQ(importa(), "");
  pasta.pacote(nome, texto);
  EXPECT_EQ(importa(), "");
  pasta.gera({"importados", "--loja", "1234", "--item", "123456:4"});
  EXPECT_EQ(importa(), "");
  // The replay added nothing: order 1 is 2 units = 9, and the next request became order 2, 4 units
  // = 18.
  EXPECT_EQ(pedidos(), (QStringList{"1 2 9 9 1", "2 4 18 18 1"}));
  Table clientes(pasta.banco(), "CLIENTES");
  clientes.open();
  // The store's counter ends at the last order number given out.
  EXPECT_EQ(clientes.fieldByName("NUMERO_DO_PEDIDO").asInteger(), 2);
}

TEST_F(PedidosImportados, LojaNaoCadastrada) {
  pasta.gera({"importados", "--loja", "9999", "--itens", "2"});
  // The store is padded to seven digits beside branch 0001001, and the package does not stay
  // waiting.
  EXPECT_EQ(importa(), "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001");
  EXPECT_TRUE(pedidos().isEmpty());
  EXPECT_EQ(pasta.linhasDaTabela("ITENS_DOS_PEDIDOS_DE_VENDA"), 0);
  EXPECT_TRUE(pasta.arquivos().isEmpty());
}

TEST_F(PedidosImportados, ConteudoIlegivelNaoDeixaPedidoPelaMetade) {
  // Each unreadable fixture must fail whole: no order, item or status row, and one rejected file.
  for (const char* fixture : {"importados_item_sem_pedido.txt", "importados_quantidade_com_letra.txt"}) {
    SCOPED_TRACE(fixture);
    pasta.pacote(kPacote, this->fixture(fixture));
    EXPECT_TRUE(importa().startsWith("Arquivo 40_CTS"));
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_EQ(pasta.linhasDaTabela("ITENS_DOS_PEDIDOS_DE_VENDA"), 0);
    EXPECT_EQ(pasta.linhasDaTabela("STATUS_EM_PEDIDOS"), 0);
    EXPECT_TRUE(pasta.arquivos().isEmpty());
    EXPECT_EQ(pasta.rejeitados().size(), 1);
    // Removing the rejected copy keeps the next fixture's count at one.
    QFile::remove(pasta.pasta() + "Rejeitados/" + kPacote);
  }
}

TEST_F(PedidosImportados, PedidoSemStatusNaoEhCriadoEOPacoteEspera) {
  // Without the status table the import must fail, leave the order table and the store's counter
  // untouched, and keep the package waiting.
  ASSERT_TRUE(QFile::remove(pasta.dados() + "STATUS_EM_PEDIDOS.DB"));
  pasta.pacote(kPacote, fixture("importados_quantidade_com_letra.txt").left(40));
  const QString erros = importa();
  EXPECT_TRUE(erros.contains("STATUS_EM_PEDIDOS")) << erros.toStdString();
  EXPECT_FALSE(BancoDadosOK);
  EXPECT_EQ(pasta.arquivos(), QStringList{kPacote});
  EXPECT_TRUE(pedidos().isEmpty());
  Table clientes(pasta.banco(), "CLIENTES");
  clientes.open();
  EXPECT_TRUE(clientes.fieldByName("NUMERO_DO_PEDIDO").isNull());
}

TEST_F(PedidosImportados, ArquivoVazioNaoEhReconhecido) {
  pasta.pacote(kPacote, "");
  // An empty package reports no error yet is moved to Rejeitados.
  EXPECT_EQ(importa(), "");
  EXPECT_EQ(pasta.rejeitados(), QStringList{kPacote});
}
