// Orders and items of the main window, driven through their rules on real table files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <unistd.h>

#include "core/AcessoBanco.h"
#include "core/PedidoEmTransmissao.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/LinhaProduto.h"
#include "desk/pedidos/PedidosPrincipal.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// Tests the order rules of the main window on a copy of the installed data folder: a fake window
// answers the shop picker and records what it is shown, while a second connection (Gravado) reads
// back what was really written. Each test creates orders through PedidosPrincipal and changes
// items through PedidoAtual, then checks the stored header totals against the sums of the stored
// items, along with the item list kept in memory and the messages the user was asked. Failures are
// forced by throwing from the order table's beforePost, by writing rows behind the window's back,
// or by killing a child process of this same test binary between an item's two posts. The two
// environment variable names declared here carry the folder and the moment of the kill to that
// child.
const char kPastaQueda[] = "PASTA_DA_QUEDA_DO_ITEM";
const char kMomentoQueda[] = "MOMENTO_DA_QUEDA_DO_ITEM";
constexpr int Filial = ProgramaDesk::Filial;
constexpr int Loja = ProgramaDesk::Loja;

struct Produto : LinhaProduto {
  qint64 codigo = 0;
  QString descricao;
  double preco = 0;
  bool vazia = false;
  // An empty description becomes "PRODUTO <code>", so Produto(7, 10) is described as "PRODUTO 7".
  Produto(qint64 c, double p, QString d = {}) : codigo(c), descricao(d.isEmpty() ? QStringLiteral("PRODUTO %1").arg(c) : d), preco(p) {}
  bool Vazia() const override { return vazia; }
  qint64 CodigoProduto() const override { return codigo; }
  QString DescricaoProduto() const override { return descricao; }
  // The code is zero-padded to 11 digits after "789": 123456 gives "78900000123456".
  QString CodigoDeBarras() const override { return QStringLiteral("789%1").arg(codigo, 11, 10, QLatin1Char('0')); }
  double PrecoFabrica() const override { return preco; }
};

// The window around the rules: the picker answers from a queue, the rest is recorded.
struct JanelaFalsa : PedidosPrincipal::Janela {
  explicit JanelaFalsa(DadosPrincipal& d) : dados(d) {}
  // Counts each call. With escolhaLoja false it returns mrCancel and leaves all three outputs
  // untouched; otherwise it fills in the fixed branch, shop and negotiated code and returns mrOk.
  int SelecionaLoja(int& Ent1, double& Ent2, QString& Promocao) override {
    ++seletores;
    if (!escolhaLoja) return mrCancel;
    Ent1 = Filial;
    Ent2 = Loja;
    Promocao = negociado;
    return mrOk;
  }
  void SelecionaLojaDaLista(qint64 loja) override {
    // Filtering is switched off before the filter text changes and back on afterwards, so the
    // order cursor ends up showing only this shop's orders.
    Table& pedidos = dados.tblPEDIDOS_DE_VENDA;
    pedidos.setFiltered(false);
    pedidos.setFilter(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = %1").arg(loja));
    pedidos.setFiltered(true);
  }
  // Only this flag decides whether a scroll of the order cursor reloads the current order;
  // ExibePaginaProdutos sets it.
  bool PaginaProdutosNaFrente() override { return produtosNaFrente; }
  void ExibePaginaProdutos() override { produtosNaFrente = true; }
  void PrimeiroProduto() override {}
  void ReposicionaProdutos(const QString&) override {}
  // Keeps only the last status and summary shown, so tests compare what the window displayed most
  // recently.
  void MostraStatusPedido(const QString& s) override { status = s; }
  void MostraResumo(const ResumoPedido& r) override { resumo = r; }
  void AtualizaGradesPedidos() override {}

  DadosPrincipal& dados;
  bool escolhaLoja = true, produtosNaFrente = true;
  QString negociado, status;
  int seletores = 0;
  ResumoPedido resumo;
};

struct Totais {
  // itens is the number of item rows and unidades the sum of their quantities; bruto and liquido
  // are money amounts before and after the promotion discount.
  qint64 itens = 0, unidades = 0;
  double bruto = 0, liquido = 0;
};

// What the data folder holds, read through a connection of its own.
struct Gravado {
  // A separate Database on the same folder, so every read sees what reached the files and not what
  // the desk's open cursors hold.
  explicit Gravado(const QString& pasta) : banco(pasta) { banco.addPassword(SenhaSessao()); }
  // Reads the totals kept on the order header row; the test compares these with itens() to show
  // that the header follows its items.
  Totais pedido(qint64 numero) {
    Query q(banco);
    q.setSQL("select QUANTIDADE_ITENS, UNIDADES_ITENS, VALOR_TOTAL_DO_PEDIDO, VALOR_LIQUIDO_DO_PEDIDO from PEDIDOS_DE_VENDA"
             " where NUMERO_DO_PEDIDO = :N");
    q.setParam("N", numero);
    q.open();
    return {q.field(0).asLargeInt(), q.field(1).asLargeInt(), q.field(2).asFloat(), q.field(3).asFloat()};
  }
  // The totals as the stored items add up.
  Totais itens(qint64 numero) {
    Query q(banco);
    // A discount counts only when it is above zero, and it is a percentage: an item of 30 with a
    // discount of 10 adds 30 to bruto and 27 to liquido, while a null discount leaves the item at
    // full price.
    q.setSQL("select count(*), coalesce(sum(QUANTIDADE_SOLICITADA),0), coalesce(sum(PRECO_TOTAL_ITEM_SOLICITA),0),"
             " coalesce(sum(PRECO_TOTAL_ITEM_SOLICITA * (1 - (case when DESCONTO_PROMOCAO_SOLIC > 0 then"
             " DESCONTO_PROMOCAO_SOLIC else 0 end) / 100.0)),0) from ITENS_DOS_PEDIDOS_DE_VENDA where NUMERO_DO_PEDIDO = :N");
    q.setParam("N", numero);
    q.open();
    return {q.field(0).asLargeInt(), q.field(1).asLargeInt(), q.field(2).asFloat(), q.field(3).asFloat()};
  }
  // An item written behind the window's back: the key and the fields given.
  void item(qint64 numero, qint64 produto, const QList<QPair<const char*, QVariant>>& campos) {
    // The item is written on this connection alone and the header totals are not touched, so the
    // desk's cursors have not seen the new row and the header does not count it.
    Table itens(banco, "ITENS_DOS_PEDIDOS_DE_VENDA");
    itens.open();
    itens.insert();
    itens.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setValue(Filial);
    itens.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(Loja);
    itens.fieldByName("NUMERO_DO_PEDIDO").setValue(numero);
    itens.fieldByName("CODIGO_DO_PRODUTO").setValue(produto);
    for (const auto& [nome, valor] : campos) itens.fieldByName(nome).setValue(valor);
    itens.post();
    SalvaTabela(itens);
  }
  QStringList status(qint64 numero) {
    Query q(banco);
    // Status codes come back in the order of their timestamps, so tests can expect "Pedido criado"
    // followed by "Pedido excluído".
    q.setSQL("select CODIGO_DO_STATUS from STATUS_EM_PEDIDOS where NUMERO_DO_PEDIDO = :N order by HORARIO");
    q.setParam("N", numero);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next()) l << q.field(0).asString();
    return l;
  }
  Database banco;
};

void esperaTotais(const Totais& t, qint64 itens, qint64 unidades, double bruto, double liquido) {
  // Counts must match exactly; money is compared to within 1e-6, because sums of doubles and
  // percentage discounts are not exact.
  EXPECT_EQ(t.itens, itens);
  EXPECT_EQ(t.unidades, unidades);
  EXPECT_NEAR(t.bruto, bruto, 1e-6);
  EXPECT_NEAR(t.liquido, liquido, 1e-6);
}

void esperaIguais(const Totais& a, const Totais& b) { esperaTotais(a, b.itens, b.unidades, b.bruto, b.liquido); }

// The main window's data on a copy of the installed folder, its tables open as at the end of
// the start-up, the order cursor loading the current order as the window does.
class Pedidos : public ::testing::Test {
 protected:
  // Each test starts on the folder that programa provides.
  void SetUp() override { abre(programa.dados()); }

  void abre(const QString& pasta) {
    dados.dtbsOffLine.setPasta(pasta);
    dados.dtbsOffLine.addPassword(SenhaSessao());
    // The same tables are opened as at the end of the window's start-up, with the order table
    // last.
    for (Table* t : {&dados.tblDISTRIBUIDORAS, &dados.tblCLIENTES, &dados.tblSTATUS_EM_PEDIDOS,
                     &dados.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados.tblPEDIDOS_DE_VENDA})
      t->open();
    // Limits the order cursor to this shop before the scroll hook is attached.
    janela.SelecionaLojaDaLista(Loja);
    // Any scroll of the order cursor now asks the rules to reload the current order, as the real
    // window does; AtualizaRegistroPedidoCarregaSoComAPaginaDeProdutosNaFrente depends on this.
    dados.tblPEDIDOS_DE_VENDA.afterScroll = [this](DataSet&) { regras.AtualizaRegistroPedido(); };
    // A global flag that tells the rules the database is ready.
    BancoDadosOK = true;
  }

  PedidoAtual& pedido() { return dados.Pedido; }
  qint64 novoPedido() {
    qint64 numero = 0;
    // With true the rules create a new order through the shop picker and ignore the three key
    // values; the copy tests pass false together with the source branch, shop and number.
    EXPECT_TRUE(regras.CriaPedidoDeCompra(true, 0, 0, 0, numero));
    return numero;
  }

  // Members are built in the order they are declared, so janela and regras, which keep references
  // to dados, must stay below it.
  ProgramaDesk programa;
  DadosPrincipal dados;
  JanelaFalsa janela{dados};
  PedidosPrincipal regras{dados, janela};
};

TEST_F(Pedidos, NovoPedidoComecaZeradoComStatusCriadoEOCodigoNegociado) {
  // The fake picker hands this code over as the negotiated code of the new order.
  janela.negociado = "000777";
  const qint64 numero = novoPedido();
  // The data folder starts with no orders, so the first number given out is 1.
  EXPECT_EQ(numero, 1);
  EXPECT_EQ(pedido().NumeroPedidoAtual, 1);
  EXPECT_FALSE(pedido().PedidoExcluido);
  EXPECT_EQ(pedido().PedidoNegociado, "000777");
  EXPECT_TRUE(pedido().ItensDoPedido().isEmpty());
  Gravado gravado(programa.dados());
  esperaTotais(gravado.pedido(1), 0, 0, 0, 0);
  EXPECT_EQ(gravado.status(1), QStringList{"Pedido criado"});
  // The summary fields are: number, gross and net values with a decimal comma, item count, units,
  // and the text for the negotiated code.
  EXPECT_EQ(janela.resumo, (ResumoPedido{"1", "0,00", "0,00", "0", "0", "Pedido negociado [000777]"}));
  EXPECT_EQ(janela.status, "Pedido criado");
  EXPECT_EQ(novoPedido(), 2);  // the store's counter moved on
}

TEST_F(Pedidos, SeletorCanceladoNaoCriaNada) {
  // The picker returns mrCancel, so the creation must stop before it writes anything or touches
  // the output number.
  janela.escolhaLoja = false;
  qint64 numero = -1;
  EXPECT_FALSE(regras.CriaPedidoDeCompra(true, 0, 0, 0, numero));
  EXPECT_EQ(numero, -1);
  EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA"), 0);
  EXPECT_EQ(programa.linhasDaTabela("STATUS_EM_PEDIDOS"), 0);
}

TEST_F(Pedidos, InsereAlteraERemoveMantemOsTotaisEALista) {
  const qint64 numero = novoPedido();
  // Price 10 is used throughout, so three units give a gross of 30 and, with the 10 percent
  // discount, a net of 27.
  const Produto dipirona(123456, 10, "DIPIRONA 500MG");
  Gravado gravado(programa.dados());

  ASSERT_TRUE(pedido().InsereItemPedido(dipirona, 3, "000345", "10"));
  esperaTotais(gravado.pedido(numero), 1, 3, 30, 27);
  // Each list entry has the form code=quantity|promotion|discount.
  EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"123456=3|000345|10"});

  ASSERT_TRUE(pedido().AtualizaItemPedido(dipirona, 5, "000345", "10"));
  esperaTotais(gravado.pedido(numero), 1, 5, 50, 45);
  EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"123456=5|000345|10"});

  ASSERT_TRUE(pedido().RemoveItemPedido(dipirona));
  esperaTotais(gravado.pedido(numero), 0, 0, 0, 0);
  EXPECT_TRUE(pedido().ItensDoPedido().isEmpty());
  // Inserting, changing and removing an item must not ask the user anything.
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

TEST_F(Pedidos, PromocaoAsteriscoEDescontoVazio) {
  const qint64 numero = novoPedido();
  // With promotion "*" the stored promotion and discount both stay null even though "5" was given;
  // only the list in memory keeps "*" and the 5.
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 2), 4, "*", "5"));
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(2, 3), 1, "000345", ""));
  EXPECT_EQ(pedido().ItensDoPedido(), (QStringList{"1=4|*|5", "2=1|000345|"}));
  Table& itens = dados.tblITENS_DOS_PEDIDOS_DE_VENDA;
  ASSERT_TRUE(itens.findKey({Filial, Loja, numero, 1}));
  EXPECT_TRUE(itens.fieldByName("CODIGO_DA_PROM_SOLICITADA").isNull());
  EXPECT_TRUE(itens.fieldByName("DESCONTO_PROMOCAO_SOLIC").isNull());
  ASSERT_TRUE(itens.findKey({Filial, Loja, numero, 2}));
  EXPECT_EQ(itens.fieldByName("CODIGO_DA_PROM_SOLICITADA").asString(), "000345");
  EXPECT_TRUE(itens.fieldByName("DESCONTO_PROMOCAO_SOLIC").isNull());
  // Gross is 4×2 + 1×3 = 11; net is also 11, because neither item stores a discount.
  esperaTotais(Gravado(programa.dados()).pedido(numero), 2, 5, 11, 11);
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

// A newer catalogue changes the price between entry and change or removal: the totals follow
// what the item holds, and removing every item brings them back to zero.
TEST_F(Pedidos, TotaisSeguemOItemGravadoQuandoOPrecoMuda) {
  const qint64 numero = novoPedido();
  // Stored as 3 × 10 = 30 with 10 percent off. The change is made at price 12: 5 × 12 = 60, and 20
  // percent off gives 48.
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(7, 10), 3, "P1", "10"));
  ASSERT_TRUE(pedido().AtualizaItemPedido(Produto(7, 12), 5, "P1", "20"));
  Gravado gravado(programa.dados());
  esperaTotais(gravado.pedido(numero), 1, 5, 60, 48);
  // Removal is made with a price of 15, yet the totals go back to zero: the amount taken off is
  // the one the item holds, not the catalogue's.
  ASSERT_TRUE(pedido().RemoveItemPedido(Produto(7, 15)));
  esperaTotais(gravado.pedido(numero), 0, 0, 0, 0);
}

TEST_F(Pedidos, EntradaRuimNaoGravaNada) {
  const qint64 numero = novoPedido();
  // The one item that every case below must leave untouched: quantity 1 at price 2, so the totals
  // are 1, 1, 2, 2.
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 2), 1, "", ""));
  // Clears the questions recorded so far, so that each case sees only its own message.
  RespostasMensagem::limpa();
  Produto semCatalogo(5, 1);
  semCatalogo.vazia = true;
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::function<bool()> opera;
    QString mensagem;
  };
  // The quantity limit is 1 to 9999999, so 0, -3, 2.5 and 10000000 are each refused with this
  // text.
  const QString quantidade = "A quantidade deve ser um número inteiro entre 1 e 9999999";
  const QList<Caso> casos{
      {"zero", {}, [&] { return pedido().InsereItemPedido(Produto(5, 1), 0, "", ""); }, quantidade},
      {"negativa", {}, [&] { return pedido().AtualizaItemPedido(Produto(1, 2), -3, "", ""); }, quantidade},
      {"fracionada", {}, [&] { return pedido().InsereItemPedido(Produto(5, 1), 2.5, "", ""); }, quantidade},
      {"codigo de barras", {}, [&] { return pedido().InsereItemPedido(Produto(5, 1), 10000000, "", ""); }, quantidade},
      {"desconto", {}, [&] { return pedido().InsereItemPedido(Produto(5, 1), 2, "P1", "dez"); }, "Desconto inválido: dez"},
      {"sem catalogo", {}, [&] { return pedido().InsereItemPedido(semCatalogo, 2, "", ""); },
       "O cadastro de produtos está vazio: não há produto para incluir no pedido"},
      {"sem pedido", [&] { pedido().NumeroPedidoAtual = 0; },
       [&] { return pedido().InsereItemPedido(Produto(5, 1), 2, "", ""); }, "Você precisa selecionar ou criar um pedido"},
      {"excluido", [&] { regras.ExcluiPedidoDeCompra({Filial, Loja, numero}, QDateTime::currentDateTime()); },
       [&] { return pedido().RemoveItemPedido(Produto(1, 2)); },
       "Você não pode alterar um pedido excluído\rVocê deve criar outro pedido"},
      {"enviado",
       [&] {
         Table& pedidos = dados.tblPEDIDOS_DE_VENDA;
         pedidos.edit();
         pedidos.fieldByName("DATA_ENVIO_DO_PEDIDO").setAsDateTime(QDateTime::currentDateTime());
         pedidos.post();
         SalvaTabela(pedidos);
       },
       [&] { return pedido().AtualizaItemPedido(Produto(1, 2), 4, "", ""); },
       "Você não pode alterar um pedido já enviado\rVocê deve criar outro pedido"},
  };
  // The cases run in order against the same order, so a case's preparation still holds for the
  // cases after it.
  Gravado gravado(programa.dados());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A case with no preparation relies on an empty std::function, which tests false here.
    if (caso.prepara) caso.prepara();
    EXPECT_FALSE(caso.opera());
    EXPECT_EQ(TextosPerguntados(), QStringList{caso.mensagem});
    esperaTotais(gravado.pedido(numero), 1, 1, 2, 2);
    EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"1=1||"});
    // Undoes the in-memory changes that the "sem pedido" and "excluido" cases made, before the
    // next case runs.
    pedido().NumeroPedidoAtual = numero;
    pedido().PedidoExcluido = false;
  }
}

// Every change reads the order's stored row: a session records the send date through cursors of
// its own, and holds the order from its file to its recorded outcome. A sent order may still be
// deleted; one being sent may not.
TEST_F(Pedidos, AlteracaoRecusadaPeloPedidoGravadoOuEmTransmissao) {
  // One item of 1 × 2 with 5 percent off: gross 2 and net 1.9. Every refused change must leave
  // exactly this behind.
  const qint64 numero = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 2), 1, "P1", "5"));
  Gravado gravado(programa.dados());
  const auto alteracoes = [&](const QString& mensagem) {
    const QList<std::function<bool()>> operacoes{
        [&] { return pedido().InsereItemPedido(Produto(2, 3), 1, "", ""); },
        [&] { return pedido().AtualizaItemPedido(Produto(1, 2), 4, "", ""); },
        [&] { return pedido().RemoveItemPedido(Produto(1, 2)); },
        [&] { return pedido().AplicaPromocaoNegociada("000123", ModoPromocaoNegociada::Todos); }};
    for (int i = 0; i < operacoes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(operacoes[i]());
      EXPECT_EQ(TextosPerguntados(), QStringList{mensagem});
      esperaTotais(gravado.pedido(numero), 1, 1, 2, 1.9);
      EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"1=1|P1|5"});
    }
  };
  {
    SCOPED_TRACE("em transmissão");
    // While this object exists, the order is held as being sent, so every change and the deletion
    // must be refused with the transmission message.
    const PedidoEmTransmissao tomado(Filial, Loja, numero);
    alteracoes("O pedido está sendo transmitido");
    // A Yes is queued for a confirmation; the only text asked must still be the refusal, and no
    // deletion status is written.
    RespostasMensagem::enfileira(mrYes);
    regras.mnPedidosExcluirClick();
    EXPECT_EQ(TextosPerguntados(), QStringList{"O pedido está sendo transmitido"});
    EXPECT_EQ(gravado.status(numero), QStringList{"Pedido criado"});
  }
  {
    SCOPED_TRACE("enviado");
    // The send date is written through the second connection alone. The desk's cursors have not
    // seen it, so refusing the changes shows that each change reads the stored row.
    Query envio(gravado.banco);
    envio.setSQL("update PEDIDOS_DE_VENDA set DATA_ENVIO_DO_PEDIDO = :D where NUMERO_DO_PEDIDO = :N");
    envio.setParam("D", QDateTime::currentDateTime());
    envio.setParam("N", numero);
    envio.execSQL();
    alteracoes("Você não pode alterar um pedido já enviado\rVocê deve criar outro pedido");
    RespostasMensagem::enfileira(mrYes);
    // A sent order can still be deleted: the confirmation is asked and "Pedido excluído" is
    // recorded.
    regras.mnPedidosExcluirClick();
    EXPECT_EQ(TextosPerguntados(), QStringList{QStringLiteral("Confirma a exclusão do pedido %1?").arg(numero)});
    EXPECT_EQ(gravado.status(numero), (QStringList{"Pedido criado", "Pedido excluído"}));
  }
}

// The reason of an engine failure is told in a few words; its text, statement included, is logged.
TEST_F(Pedidos, FalhaDoBancoDizOMotivoSemOComando) {
  // Starts the log on the desk's database so that the failing statement can be found in it
  // afterwards.
  AbreLog(dados.dtbsOffLine);
  const qint64 numero = novoPedido();
  Gravado gravado(programa.dados());
  // A row for product 7 already exists on disk without the desk knowing, so inserting product 7
  // fails; the message gives only the reason, while the log carries the table name.
  gravado.item(numero, 7, {{"QUANTIDADE_SOLICITADA", 1}});
  EXPECT_FALSE(pedido().InsereItemPedido(Produto(7, 2), 3, "", ""));
  EXPECT_EQ(TextosPerguntados(), QStringList{"Ocorreu o seguinte erro ao gravar o item do pedido:\ro registro já está gravado"});
  const QStringList log = programa.log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.contains("ITENS_DOS_PEDIDOS_DE_VENDA"); }))
      << log.join('\n').toStdString();
  // The row written behind the window's back did not change the header, and the failed insert must
  // not change it either.
  esperaTotais(gravado.pedido(numero), 0, 0, 0, 0);
}

// A failure after the item's post and before the order's leaves neither, and says so.
TEST_F(Pedidos, FalhaEntreOsDoisPostsNaoDeixaNenhumENaoPassaEmSilencio) {
  const qint64 numero = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 2), 1, "", ""));
  // Every write of the order header now fails after the item has been posted, for an insert, a
  // change and a removal alike.
  dados.tblPEDIDOS_DE_VENDA.beforePost = [](DataSet&) { throw std::runtime_error("disco cheio"); };
  EXPECT_FALSE(pedido().InsereItemPedido(Produto(2, 3), 2, "", ""));
  EXPECT_FALSE(pedido().AtualizaItemPedido(Produto(1, 2), 9, "", ""));
  EXPECT_FALSE(pedido().RemoveItemPedido(Produto(1, 2)));
  EXPECT_EQ(TextosPerguntados(), QStringList(3, "Ocorreu o seguinte erro ao gravar o item do pedido:\rdisco cheio"));
  dados.tblPEDIDOS_DE_VENDA.beforePost = nullptr;
  EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"1=1||"});
  Gravado gravado(programa.dados());
  esperaTotais(gravado.pedido(numero), 1, 1, 2, 2);
  // The item rows on disk still add up to the single first item, so the item's own post did not
  // survive the header's failure.
  esperaTotais(gravado.itens(numero), 1, 1, 2, 2);
  // The desk goes on writing afterwards.
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(2, 3), 2, "", ""));
  // Two units at 3 give 6, plus the earlier 2, for a gross of 8; no discount applies.
  esperaTotais(gravado.pedido(numero), 2, 3, 8, 8);
}

TEST_F(Pedidos, MuitosItensTotaisEListaConferemComOsItensGravados) {
  const qint64 numero = novoPedido();
  // A fixed seed gives the same prices, quantities and discounts on every run.
  QRandomGenerator sorte(14);
  QList<Produto> produtos;
  dados.dtbsOffLine.startTransaction();  // one commit for the lot: each durable entry costs disk syncs
  for (int i = 0; i < 300; ++i) {
    produtos << Produto(1000 + i * 7, 0.01 * sorte.bounded(1, 100000));
    // Every third item has no discount; the others get values such as "12,5" written with a
    // decimal comma.
    const QString desconto = i % 3 ? QString::number(sorte.bounded(0, 40)) + ",5" : QString();
    ASSERT_TRUE(pedido().InsereItemPedido(produtos.last(), sorte.bounded(1, 500), i % 4 ? "P" + QString::number(i) : "*",
                                          desconto));
  }
  for (int i = 0; i < 300; i += 3) {
    produtos[i].preco *= 1.07;  // a newer catalogue
    // Updates 100 items (every third one). Half of them get 12.25 percent off under promotion P9
    // and the rest no discount.
    ASSERT_TRUE(pedido().AtualizaItemPedido(produtos[i], sorte.bounded(1, 900), "P9", i % 2 ? "12,25" : ""));
  }
  // Removes 60 items (every fifth one, starting at 1), so 300 − 60 = 240 remain; some of them had
  // been updated before.
  for (int i = 1; i < 300; i += 5) ASSERT_TRUE(pedido().RemoveItemPedido(produtos[i]));
  dados.dtbsOffLine.commit();
  EXPECT_TRUE(TextosPerguntados().isEmpty());

  Gravado gravado(programa.dados());
  esperaIguais(gravado.pedido(numero), gravado.itens(numero));
  // The header's total matches the sum of the items and equals the 240 items left.
  EXPECT_EQ(gravado.pedido(numero).itens, 240);
  // Stored items keep no "*": the list read back from them differs there only.
  const auto semAsterisco = [](QStringList lista) {
    for (QString& e : lista)
      if (e.section('|', 1, 1) == "*") e = e.section('|', 0, 0) + "||";
    return lista;
  };
  const QStringList lista = semAsterisco(pedido().ItensDoPedido());
  EXPECT_EQ(lista.size(), 240);
  // Reloads the list from the stored items, which must equal the in-memory list once the "*"
  // entries are rewritten.
  pedido().Carrega();
  EXPECT_EQ(pedido().ItensDoPedido(), lista);
}

TEST_F(Pedidos, CopiaLevaItensSemRespostaComTotaisCoerentesECodigoNegociado) {
  janela.negociado = "N1";
  const qint64 origem = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 10), 3, "P1", "10"));
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(2, 5), 2, "", ""));
  Table& itens = dados.tblITENS_DOS_PEDIDOS_DE_VENDA;
  // Fills in the fields of a served answer on the source order's first item; the copy must not
  // carry any of them.
  ASSERT_TRUE(itens.findKey({Filial, Loja, origem, 1}));
  itens.edit();
  itens.fieldByName("QUANTIDADE_ATENDIDA").setAsInteger(2);
  itens.fieldByName("MOTIVO_NAO_ATENDIMENTO").setAsString("FALTA");
  itens.fieldByName("DESCONTO_CLIENTE").setAsFloat(3);
  itens.post();
  SalvaTabela(itens);

  // The copy must take the negotiated code from the source order ("N1"), not from the order
  // currently loaded.
  pedido().PedidoNegociado = "OUTRO";
  qint64 copia = 0;
  ASSERT_TRUE(regras.CriaPedidoDeCompra(false, Filial, Loja, origem, copia));
  EXPECT_EQ(copia, origem + 1);
  EXPECT_EQ(pedido().NumeroPedidoAtual, copia);
  Gravado gravado(programa.dados());
  // 3 × 10 + 2 × 5 = 40 on both totals: the promotion code P1 is copied but its 10 percent
  // discount is not.
  esperaTotais(gravado.pedido(copia), 2, 5, 40, 40);
  esperaIguais(gravado.pedido(copia), gravado.itens(copia));
  EXPECT_EQ(gravado.status(copia), QStringList{"Pedido criado"});
  EXPECT_EQ(pedido().ItensDoPedido(), (QStringList{"1=3|P1|", "2=2||"}));

  Table linhas(gravado.banco, "ITENS_DOS_PEDIDOS_DE_VENDA");
  // Limits the cursor to the copy's items by setting the same key as both start and end of the
  // range.
  linhas.setRange({Filial, Loja, copia}, {Filial, Loja, copia});
  linhas.open();
  Table cabecalho(gravado.banco, "PEDIDOS_DE_VENDA");
  cabecalho.open();
  ASSERT_TRUE(cabecalho.findKey({Filial, Loja, copia}));
  EXPECT_EQ(cabecalho.fieldByName("PEDIDO_NEGOCIADO").asString(), "N1");
  for (linhas.first(); !linhas.eof(); linhas.next()) {
    for (const char* vazio : {"QUANTIDADE_ATENDIDA", "MOTIVO_NAO_ATENDIMENTO", "DESCONTO_CLIENTE", "DESCONTO_PROMOCAO_SOLIC"})
      EXPECT_TRUE(linhas.fieldByName(vazio).isNull()) << vazio;
    // Each copied item takes the generation date of the new header.
    EXPECT_EQ(linhas.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime(),
              cabecalho.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime());
  }
}

// The answer to an order brings rows for products served but not asked for (key and served
// fields alone): the copy takes what the store asked for, and its totals are those of what it took.
TEST_F(Pedidos, CopiaDeixaOsItensServidosSemTeremSidoPedidos) {
  const qint64 origem = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 10), 3, "", ""));
  Gravado gravado(programa.dados());
  // A row holding only served fields, for product 9, which was never asked for.
  gravado.item(origem, 9,
               {{"QUANTIDADE_ATENDIDA", 2}, {"PRECO_TOTAL_ITEM_ATENDIDO", 8.5},
                {"MOTIVO_NAO_ATENDIMENTO", "ENVIADO EM SUBSTITUICAO"}});

  qint64 copia = 0;
  ASSERT_TRUE(regras.CriaPedidoDeCompra(false, Filial, Loja, origem, copia));
  // Only product 1 is copied: 3 × 10 = 30, with no discount.
  esperaTotais(gravado.pedido(copia), 1, 3, 30, 30);
  esperaIguais(gravado.pedido(copia), gravado.itens(copia));
  EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"1=3||"});
}

// A copy that fails half-way leaves no order row and no copied item behind.
TEST_F(Pedidos, CopiaQueFalhaNaoDeixaNada) {
  const qint64 origem = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 10), 3, "", ""));
  // The header of the copy cannot be written, so the whole copy must fail.
  dados.tblPEDIDOS_DE_VENDA.beforePost = [](DataSet&) { throw std::runtime_error("falhou"); };
  qint64 copia = 0;
  EXPECT_FALSE(regras.CriaPedidoDeCompra(false, Filial, Loja, origem, copia));
  dados.tblPEDIDOS_DE_VENDA.beforePost = nullptr;
  // The single order, item and status are those of the source; nothing of the copy is left.
  EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA"), 1);
  EXPECT_EQ(programa.linhasDaTabela("ITENS_DOS_PEDIDOS_DE_VENDA"), 1);
  EXPECT_EQ(programa.linhasDaTabela("STATUS_EM_PEDIDOS"), 1);
  // After the failure the order cursor is still filtered to the shop and keeps its scroll hook.
  EXPECT_TRUE(dados.tblPEDIDOS_DE_VENDA.filtered());
  EXPECT_TRUE(dados.tblPEDIDOS_DE_VENDA.afterScroll);
}

TEST_F(Pedidos, ExclusaoPorStatusDesmarcaERecusaASegunda) {
  const qint64 numero = novoPedido();
  // Two marked entries. Deleting order 1 must drop the first one and keep the second.
  dados.PedidosMarcados = {"0001001;0001234;00000000001", "0001001;0001234;00000000009"};
  // Answering No to the confirmation leaves the order as it was.
  RespostasMensagem::enfileira(mrNo);
  regras.mnPedidosExcluirClick();
  EXPECT_EQ(TextosPerguntados(), QStringList{"Confirma a exclusão do pedido 1?"});
  EXPECT_FALSE(pedido().PedidoExcluido);

  RespostasMensagem::enfileira(mrYes);
  regras.mnPedidosExcluirClick();
  RespostasMensagem::limpa();
  EXPECT_TRUE(pedido().PedidoExcluido);
  EXPECT_EQ(dados.PedidosMarcados, QStringList{"0001001;0001234;00000000009"});
  EXPECT_EQ(Gravado(programa.dados()).status(numero), (QStringList{"Pedido criado", "Pedido excluído"}));
  EXPECT_EQ(janela.status, "Pedido excluído");
  // Once deleted, the order refuses any item change.
  EXPECT_FALSE(pedido().InsereItemPedido(Produto(1, 1), 1, "", ""));
  EXPECT_EQ(TextosPerguntados(), QStringList{"Você não pode alterar um pedido excluído\rVocê deve criar outro pedido"});

  // A second deletion is refused and writes no further status, so the count stays at 2.
  regras.mnPedidosExcluirClick();
  EXPECT_EQ(TextosPerguntados(), QStringList{"Não é possível excluir um pedido já excluído!"});
  EXPECT_EQ(Gravado(programa.dados()).status(numero).size(), 2);

  // Loading the order again finds its deletion.
  pedido().PedidoExcluido = false;
  regras.AtualizaRegistroPedido();
  EXPECT_TRUE(pedido().PedidoExcluido);
}

TEST_F(Pedidos, AtualizaRegistroPedidoCarregaSoComAPaginaDeProdutosNaFrente) {
  janela.negociado = "N7";
  const qint64 primeiro = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 10), 2, "P1", "7,5"));
  janela.negociado.clear();
  const qint64 segundo = novoPedido();
  EXPECT_TRUE(pedido().ItensDoPedido().isEmpty());

  // With the products page hidden, scrolling the order cursor must not replace the loaded order.
  janela.produtosNaFrente = false;
  dados.tblPEDIDOS_DE_VENDA.first();
  EXPECT_EQ(pedido().NumeroPedidoAtual, segundo);
  // The cursor stands on another order: the item goes to the current one all the same.
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(5, 2), 1, "", ""));
  Gravado gravado(programa.dados());
  esperaTotais(gravado.pedido(segundo), 1, 1, 2, 2);
  // The first order is 2 × 10 = 20; with 7.5 percent off that gives 18.5.
  esperaTotais(gravado.pedido(primeiro), 1, 2, 20, 18.5);
  dados.tblPEDIDOS_DE_VENDA.first();
  janela.produtosNaFrente = true;
  // With the page in front, the reload takes the order under the cursor, which is the first one,
  // together with its negotiated code and items.
  regras.AtualizaRegistroPedido();
  EXPECT_EQ(pedido().NumeroPedidoAtual, primeiro);
  EXPECT_EQ(pedido().PedidoNegociado, "N7");
  EXPECT_EQ(pedido().ItensDoPedido(), QStringList{"1=2|P1|7,5"});
  EXPECT_EQ(janela.resumo, (ResumoPedido{"1", "20,00", "18,50", "1", "2", "Pedido negociado [N7]"}));
}

// Run by the test below in a process of its own, which dies between an item's two posts.
TEST(PedidoQueda, Filho) {
  // Runs only when the parent test has set the folder; a plain run of the suite skips it.
  const QString pasta = qEnvironmentVariable(kPastaQueda);
  if (pasta.isEmpty()) GTEST_SKIP();
  DadosPrincipal dados;
  dados.dtbsOffLine.setPasta(pasta);
  dados.dtbsOffLine.addPassword(SenhaSessao());
  for (Table* t : {&dados.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados.tblPEDIDOS_DE_VENDA}) t->open();
  // Moves to the last order row and loads it, so that the item goes to that order.
  dados.tblPEDIDOS_DE_VENDA.last();
  dados.Pedido.Carrega();
  const auto morre = [](DataSet&) { ::kill(::getpid(), SIGKILL); };
  // "antes" kills the process before the header is posted and "depois" right after, in both cases
  // once the item has already been posted.
  if (qEnvironmentVariable(kMomentoQueda) == "antes") dados.tblPEDIDOS_DE_VENDA.beforePost = morre;
  else dados.tblPEDIDOS_DE_VENDA.afterPost = morre;
  dados.Pedido.InsereItemPedido(Produto(99, 7), 3, "", "");
  ::_exit(3);  // not reached: the process died in the middle
}

TEST_F(Pedidos, ProcessoMortoEntreOsDoisPostsDeixaItemETotaisCoerentes) {
  const qint64 numero = novoPedido();
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(1, 10), 3, "P1", "10"));
  ASSERT_TRUE(pedido().InsereItemPedido(Produto(2, 4), 1, "", ""));
  // Closes the desk's connection so that the child alone writes to the folder.
  dados.dtbsOffLine.close();
  for (const char* momento : {"antes", "depois"}) {
    SCOPED_TRACE(momento);
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(kPastaQueda, programa.dados());
    ambiente.insert(kMomentoQueda, momento);
    filho.setProcessEnvironment(ambiente);
    // Starts this same test binary, limited to the child test, with the folder and the moment
    // passed in its environment.
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PedidoQueda.Filho"});
    ASSERT_TRUE(filho.waitForFinished(60000));
    // The process must have been killed: a normal exit would mean the hook never fired and the
    // insert was never cut short.
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);

    Gravado gravado(programa.dados());
    // 3 × 10 + 1 × 4 = 34 gross and 27 + 4 = 31 net: only the two items written before the child
    // ran are counted, and the header still matches the stored items.
    esperaTotais(gravado.pedido(numero), 2, 4, 34, 31);
    esperaIguais(gravado.pedido(numero), gravado.itens(numero));
  }
}
}  // namespace
