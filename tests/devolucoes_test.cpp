/*
 * Tests the returns screen's rules (Devolucoes) on a test folder of tables: which invoices it
 * lists, each item's return deadline, numbered requests, quantities typed by key press with their
 * proration and request totals, the printed authorization stub and the export file, including on a
 * full disk. A fake window answers the store picker from a queue and records stores chosen from
 * the list. Queued text answers stand in for the reason and quantity prompts, and
 * TextosPerguntados collects the messages shown. The clock is pinned, so date windows and file
 * names are fixed. Tests seed invoices and items, call abre, create a request, then move the
 * cursors and press keys.
 */
#include "desk/devolucoes/Devolucoes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQueue>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/RelDevolucoes.h"
#include "tests/support/PastaDevolucoes.h"
#include "tests/support/TesteNoFilho.h"
#include "tests/support/TextoPdf.h"

namespace {
// Branch code the fake picker returns in Ent1; it reappears in the item key and as 0001006 in the
// export header.
constexpr int Filial = 1006;
// Pinned through regras.Agora in SetUp; the export name's time part 100000 comes from this.
const QDateTime Agora(QDate(2026, 3, 13), QTime(10, 0));  // a Friday
const QDate Hoje = Agora.date();

// Stands in for the screen so the rules run with no widgets.
class JanelaFalsa : public Devolucoes::Janela {
 public:
  // Returns mrCancel once the queue is empty, which is how a test cancels the picker; otherwise it
  // hands back the branch and the next queued store as a double.
  int SelecionaLoja(int& Ent1, double& Ent2) override {
    if (lojas.isEmpty()) return mrCancel;
    Ent1 = Filial;
    Ent2 = lojas.dequeue();
    return mrOk;
  }
  // Forwards to cmbxClienteChange so regras switches store as the real list would, and keeps the
  // code for checks.
  void SelecionaLojaDaLista(int codigo) override {
    selecionadas << codigo;
    regras->cmbxClienteChange(codigo);
  }
  void AtualizaGrades() override {}

  // Set in SetUp; until then SelecionaLojaDaLista would dereference null.
  Devolucoes* regras = nullptr;
  // Each picker call consumes one entry, so an unchanged size proves the picker was never asked.
  QQueue<int> lojas;
  QList<int> selecionadas;
};

class DevolucoesTest : public PastaDevolucoes {
 protected:
  // Base SetUp runs first so the folder exists before regras is wired to the window and the clock
  // is pinned.
  void SetUp() override {
    PastaDevolucoes::SetUp();
    janela.regras = &regras;
    regras.Agora = [] { return Agora; };
  }

  // Seed invoices and items before calling it, so the screen loads them.
  void abre() {
    regras.FormCreate();
    regras.cmbxClienteChange(Loja);
  }
  // Yesterday's invoice 10 with one item of product 501, and an open request.
  void notaComSolicitacao(int quantidade) {
    nota(10, Hoje.addDays(-1));
    // The last two arguments are the received quantity and the item's total value, the base of
    // every prorated value.
    item(10, Hoje.addDays(-1), 501, quantidade, 10);
    abre();
    novaSolicitacao(Loja);
  }
  // A new request for the store with the reason given.
  void novaSolicitacao(int loja, const QString& motivo = QStringLiteral("Avaria")) {
    // The store is queued for the picker and the reason for the text prompt, in the order
    // spdbtnNovoPedidoClick asks them.
    janela.lojas.enqueue(loja);
    RespostasTexto::enfileira(motivo);
    regras.spdbtnNovoPedidoClick();
  }
  // Puts the items cursor on the item of the invoice and product.
  void vaiPara(qint64 nota, double produto) {
    // Numeric keys are located as doubles. A failed ASSERT only returns from this helper, so the
    // caller goes on with the cursor wherever it was.
    ASSERT_TRUE(regras.tblNOTAS_FISCAIS.locate("NUMERO_NOTA_FISCAL_SAIDA", {double(nota)}));
    ASSERT_TRUE(regras.tblITENS_DA_NOTA_FISCAL.locate("CODIGO_DO_PRODUTO", {produto}));
  }
  // The default key QChar(1) is not a digit. When no quantity is held, a digit key becomes the
  // prompt's default. std::nullopt cancels the prompt, while an empty string answers with nothing.
  void digita(qint64 nota, double produto, const std::optional<QString>& resposta, QChar tecla = QChar(1)) {
    vaiPara(nota, produto);
    RespostasTexto::enfileira(resposta);
    regras.bvDBGrid2KeyPress(tecla);
  }
  // QUANTIDADE_DEVOL by invoice number and product, over every request, as another connection
  // reads them: only what was made durable.
  QMap<QString, int> devolvidos() {
    // A second connection sees only committed rows. Keys read "request/invoice/product", for
    // example "1/10/501".
    Database outra(dados());
    outra.addPassword(SenhaSessao());
    Table t(outra, "ITENS_DA_NOTA_DEVOLUCAO");
    t.open();
    QMap<QString, int> m;
    for (t.first(); !t.eof(); t.next())
      m.insert(t.fieldByName("SOLICITACAO").asString() + "/" + t.fieldByName("NUMERO_NOTA_FISCAL_SAIDA").asString() +
                   "/" + t.fieldByName("CODIGO_DO_PRODUTO").asString(),
               t.fieldByName("QUANTIDADE_DEVOL").asInteger());
    return m;
  }
  JanelaFalsa janela;
  // Declared after janela, and members are built in declaration order, so the window exists when
  // regras receives it.
  Devolucoes regras{banco, janela};
};
}  // namespace

TEST(DataMinimaEmissao, CadaDiaDaSemana) {
  struct Caso {
    QDate hoje;
    int diasAtras;
  };
  // 9 March 2026 is a Monday.
  const Caso casos[] = {{QDate(2026, 3, 9), 6},  {QDate(2026, 3, 10), 6}, {QDate(2026, 3, 11), 6},
                        {QDate(2026, 3, 12), 5}, {QDate(2026, 3, 13), 4}, {QDate(2026, 3, 14), 4},
                        {QDate(2026, 3, 15), 5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.hoje.toString(Qt::ISODate).toStdString());
    const QDateTime agora(c.hoje, QTime(17, 45));
    // Whole QDateTime values are compared, so the result must keep the 17:45 time of day.
    EXPECT_EQ(Devolucoes::CalculaDataMinimaEmissao(agora), agora.addDays(-c.diasAtras));
  }
}

// Invoice 2, five days back, and invoice 4, from the other store, are left out. Choosing invoice
// 2's day then lists that day alone.
TEST_F(DevolucoesTest, NotasDoPeriodoPermitidoEDeUmDia) {
  nota(1, Hoje.addDays(-4));  // Monday: the first permitted on a Friday
  nota(2, Hoje.addDays(-5));
  nota(3, Hoje);
  nota(4, Hoje, OutraLoja);
  abre();
  QList<qint64> notas;
  for (regras.tblNOTAS_FISCAIS.first(); !regras.tblNOTAS_FISCAIS.eof(); regras.tblNOTAS_FISCAIS.next())
    notas << regras.tblNOTAS_FISCAIS.fieldByName("NUMERO_NOTA_FISCAL_SAIDA").asLargeInt();
  EXPECT_EQ(notas, QList<qint64>({1, 3}));
  regras.DateTimePicker1Change(Hoje.addDays(-5));
  ASSERT_EQ(regras.tblNOTAS_FISCAIS.recordCount(), 1);
  EXPECT_EQ(regras.tblNOTAS_FISCAIS.fieldByName("NUMERO_NOTA_FISCAL_SAIDA").asLargeInt(), 2);
}

TEST_F(DevolucoesTest, FalhaAoTrocarAsTabelasDeProdutos) {
  // Removing one products table makes the open fail, and exactly one message asks for a restart.
  QFile::remove(dados() + "PRODUTOSSP.DB");
  abre();
  EXPECT_FALSE(BancoDadosOK);
  EXPECT_EQ(TextosPerguntados(),
            QStringList{
                "Ocorreu um erro ao abrir o banco de dados.\rReinicie a aplicação para que as correções sejam feitas"});
}

TEST_F(DevolucoesTest, PrazoDeDevolucaoDoItem) {
  struct Caso {
    const char* nome;
    double produto;
    QVariant aceita, prazo;  // no row when aceita is null and prazo is null
    int diasAtras;
    QString mensagem;  // empty: accepted
  };
  const QString encerrado = "O prazo para devolução do item %1 é %2 dias e este prazo já encerrou";
  // Refusal comes once the days since issue reach the limit: with its own 12, 11 days pass and 12
  // fail. For 501 with no row the limit shown is 4. S without a limit falls back to the product's.
  // N refuses outright, and any other mark is held to 4 days whatever its own limit.
  const Caso casos[] = {
      {"sem linha, prazo do produto, último dia", 501, {}, {}, 3, {}},
      {"sem linha, prazo do produto encerrado", 501, {}, {}, 4, encerrado.arg(501).arg(4)},
      {"S sem prazo: o do produto", 502, "S", {}, 9, {}},
      {"S com prazo próprio", 501, "S", 12, 11, {}},
      {"S com prazo próprio encerrado", 501, "S", 12, 12, encerrado.arg(501).arg(12)},
      {"N recusa qualquer prazo", 502, "N", 30, 0, "O item 502 não aceita devolução"},
      {"outra marca: 4 dias", 502, "X", 30, 4, encerrado.arg(502).arg(4)},
      {"prazo 0 recusa hoje", 503, {}, {}, 0, encerrado.arg(503).arg(0)},
  };
  // Each case gets its own invoice from 101 up, so earlier cases' rows don't match the locate.
  qint64 numero = 100;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++numero;
    {
      Table t(banco, "ITENS_DEVOLUCAO");
      t.open();
      // Clears the previous case's terms, so at most this case's row exists.
      t.emptyTable();
    }
    if (!c.aceita.isNull() || !c.prazo.isNull()) termos(c.produto, c.aceita, c.prazo);
    const QDate emissao = Hoje.addDays(-c.diasAtras);
    nota(numero, emissao);
    item(numero, emissao, c.produto, 5, 10);
    regras.FormCreate();
    regras.cmbxClienteChange(Loja);
    // Choosing the issue day lists the invoice even when it is older than the default window, as
    // with 12 days.
    regras.DateTimePicker1Change(emissao);
    ASSERT_TRUE(regras.tblNOTAS_FISCAIS.locate("NUMERO_NOTA_FISCAL_SAIDA", {double(numero)}));
    ASSERT_TRUE(regras.tblITENS_DA_NOTA_FISCAL.locate("CODIGO_DO_PRODUTO", {c.produto}));
    // Drops earlier messages, so only this check's are compared.
    RespostasMensagem::limpa();
    EXPECT_EQ(regras.VerificaPrazoDevolucao(), c.mensagem.isEmpty());
    EXPECT_EQ(TextosPerguntados(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
  }
}

// A reason of blanks is refused, the stored reason is trimmed, and requests are numbered in one
// sequence across stores: 1 for OutraLoja, 2 for Loja.
TEST_F(DevolucoesTest, NovaSolicitacaoNumeradaEntreLojas) {
  abre();
  janela.lojas.enqueue(Loja);
  RespostasTexto::enfileira(QStringLiteral("   "));
  regras.spdbtnNovoPedidoClick();
  EXPECT_EQ(TextosPerguntados(), QStringList{"O motivo para devolução de mercadorias é obrigatório"});
  EXPECT_FALSE(regras.TemSolicitacao());

  novaSolicitacao(OutraLoja, QStringLiteral("  Validade vencida "));
  EXPECT_EQ(janela.selecionadas, QList<int>{OutraLoja}) << "the list entry found by store code";
  EXPECT_EQ(regras.CodigoLoja, QString::number(OutraLoja));
  // Discards the messages of the accepted request.
  TextosPerguntados();
  novaSolicitacao(Loja);
  EXPECT_EQ(janela.selecionadas, QList<int>({OutraLoja, Loja}));
  ASSERT_TRUE(regras.TemSolicitacao());
  EXPECT_EQ(regras.tblDEVOLUCAO.fieldByName("SOLICITACAO").asInteger(), 2);

  Table t(banco, "DEVOLUCAO");
  t.open();
  ASSERT_EQ(t.recordCount(), 2);
  EXPECT_EQ(t.fieldByName("SOLICITACAO").asInteger(), 1);
  EXPECT_EQ(t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").asInteger(), OutraLoja);
  EXPECT_EQ(t.fieldByName("MOTIVO_DEVOLUCAO").asString(), "Validade vencida");

  janela.lojas.clear();
  // Three prompts were asked before: the blank reason and one for each store. A fourth would mean
  // a reason was asked after the cancel.
  regras.spdbtnNovoPedidoClick();  // picker cancelled
  EXPECT_TRUE(RespostasTexto::perguntas().size() == 3) << "no reason asked";
}

// While an import runs no request is created and no quantity asked: nothing would be kept.
TEST_F(DevolucoesTest, DuranteUmaImportacaoNadaSeGrava) {
  notaComSolicitacao(3);
  TextosPerguntados();
  RespostasTexto::limpa();
  const QString aviso = "Há uma atualização de arquivos em andamento.\rAguarde o seu término e grave novamente.";
  // Held for the rest of the test, so every step below runs during the import.
  const ImportacaoEmCurso importacao;
  janela.lojas.enqueue(Loja);
  regras.spdbtnNovoPedidoClick();
  EXPECT_EQ(TextosPerguntados(), QStringList{aviso});
  EXPECT_EQ(janela.lojas.size(), 1) << "no store asked";
  digita(10, 501, QStringLiteral("2"));
  EXPECT_EQ(TextosPerguntados(), QStringList{aviso});
  EXPECT_TRUE(RespostasTexto::perguntas().isEmpty());
  EXPECT_TRUE(devolvidos().isEmpty());
  Table t(banco, "DEVOLUCAO");
  t.open();
  // Only the request made by notaComSolicitacao exists.
  EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(DevolucoesTest, QuantidadesProporcaoETotaisDeVariasNotas) {
  const QDate emissao = Hoje.addDays(-1);
  nota(10, emissao);
  nota(11, emissao);
  item(10, emissao, 501, 3, 10);
  item(10, emissao, 502, 7, 21.7);
  item(11, emissao, 501, 4, 9);  // the same product on another invoice
  abre();

  // With no request the key press shows a message, asks nothing and saves nothing.
  digita(10, 501, QStringLiteral("2"));
  EXPECT_EQ(TextosPerguntados(), QStringList{"Você precisa criar uma solicitação de devolução antes de inserir os itens"});
  EXPECT_TRUE(devolvidos().isEmpty());
  EXPECT_TRUE(RespostasTexto::perguntas().isEmpty());

  novaSolicitacao(Loja);
  TextosPerguntados();
  RespostasTexto::limpa();
  // Key '5' becomes the default because nothing is held yet. After saving, the cursor moves to the
  // next item, 502.
  digita(10, 501, QStringLiteral("2"), QLatin1Char('5'));
  EXPECT_EQ(RespostasTexto::perguntas().last().padrao, "5");
  EXPECT_EQ(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("CODIGO_DO_PRODUTO").asInteger(), 502)
      << "moved to the next item";
  digita(10, 502, QStringLiteral("7"));
  digita(11, 501, QStringLiteral("1"));
  EXPECT_EQ(TextosPerguntados(), QStringList());
  EXPECT_EQ(devolvidos(), (QMap<QString, int>{{"1/10/501", 2}, {"1/10/502", 7}, {"1/11/501", 1}}));

  // Proration: the invoice item's value divided by its quantity, times the returned one.
  Table i(banco, "ITENS_DA_NOTA_DEVOLUCAO");
  i.open();
  // Key of the saved item: request 1, branch, store, 7, invoice 10, issue date and product 501.
  ASSERT_TRUE(i.findKey({1, Filial, Loja, 7, 10, QDateTime(emissao, QTime()), 501}));
  // Worked: item total 10 over 3 received, times 2 returned, gives 6.67. Each value field below is
  // prorated the same way, while the unit value, the rates and the null ST value are copied.
  EXPECT_EQ(i.fieldByName("VALOR_TOTAL_ITEM").asFloat(), 10.0 / 3 * 2);
  EXPECT_EQ(i.fieldByName("VALOR_BRUTO").asFloat(), 10 * 1.1 / 3 * 2);
  EXPECT_EQ(i.fieldByName("VALOR_ICMS").asFloat(), 10 * 0.18 / 3 * 2);
  EXPECT_EQ(i.fieldByName("VALOR_BASE_ST").asFloat(), 7.0 / 3 * 2);
  EXPECT_EQ(i.fieldByName("VALOR_DESCONTO_PROMOC").asFloat(), 0.7 / 3 * 2);
  EXPECT_EQ(i.fieldByName("VALOR_BASE_CALC_ICMS_ST").asFloat(), 4.4 / 3 * 2);
  EXPECT_EQ(i.fieldByName("VALOR_UNITARIO").asFloat(), 10.0 / 3) << "copied";
  EXPECT_EQ(i.fieldByName("ALIQUOTA_ICMS").asFloat(), 18);
  EXPECT_EQ(i.fieldByName("PERC_DESCONTO_PROMOC").asFloat(), 5);
  EXPECT_TRUE(i.fieldByName("VALOR_ICMS_ST").isNull());

  auto totais = [&] {
    Database outra(dados());
    outra.addPassword(SenhaSessao());
    Table d(outra, "DEVOLUCAO");
    d.open();
    d.findKey({1});
    return std::make_tuple(d.fieldByName("VALOR_TOTAL_PRODUTOS").asFloat(), d.fieldByName("VALOR_TOTAL_NOTA").asFloat(),
                           d.fieldByName("VALOR_ST").asFloat(), d.fieldByName("VALOR_DESCONTO_PADRAO").asFloat());
  };
  auto [produtos, notaTotal, st, padrao] = totais();
  // Sum of prorated item totals: two of three for 501, all seven of 502 (21.7), and one of four on
  // invoice 11 (9/4).
  EXPECT_DOUBLE_EQ(produtos, 10.0 / 3 * 2 + 21.7 + 9.0 / 4);
  EXPECT_DOUBLE_EQ(notaTotal, (10 * 1.1) / 3 * 2 + 21.7 * 1.1 / 7 * 7 + 9 * 1.1 / 4);
  EXPECT_DOUBLE_EQ(st, 1.3 / 3 * 2 + 1.3 + 1.3 / 4);
  EXPECT_DOUBLE_EQ(padrao, 0.3 / 3 * 2 + 0.3 + 0.3 / 4);

  // The shown quantity of each invoice's item, and the calculated value.
  vaiPara(10, 501);
  EXPECT_EQ(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("QtdDev").asInteger(), 2);
  EXPECT_EQ(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("VALOR_TOTAL_DEV").asFloat(), 10.0 * 2 / 3);
  vaiPara(11, 501);
  EXPECT_EQ(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("QtdDev").asInteger(), 1);

  // Refusals change nothing.
  struct Recusa {
    const char* nome;
    std::optional<QString> resposta;
    QString mensagem;
  };
  // Quantity above the 3 received, a decimal with the comma separator, a letter, and a cancel,
  // which shows no message.
  const Recusa recusas[] = {
      {"acima do recebido", QStringLiteral("4"),
       "A quantidade a ser devolvida não pode ser superior a quantidade recebida"},
      {"decimal", QStringLiteral("2,5"), "A quantidade a ser devolvida deve ser um número inteiro"},
      {"letra", QStringLiteral("x"), "A quantidade a ser devolvida deve ser um número inteiro"},
      {"cancelado", std::nullopt, {}},
  };
  const auto antes = devolvidos();
  for (const Recusa& r : recusas) {
    SCOPED_TRACE(r.nome);
    digita(10, 501, r.resposta, QLatin1Char('9'));
    // The held quantity 2 is offered even though key '9' was pressed.
    EXPECT_EQ(RespostasTexto::perguntas().last().padrao, "2") << "the held quantity, whatever the key";
    EXPECT_EQ(TextosPerguntados(), r.mensagem.isEmpty() ? QStringList() : QStringList{r.mensagem});
    EXPECT_EQ(devolvidos(), antes);
    EXPECT_EQ(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("CODIGO_DO_PRODUTO").asInteger(), 501) << "stays";
  }
  // A quantity equal to the received one is accepted.
  digita(10, 501, QStringLiteral("3"));
  EXPECT_EQ(devolvidos().value("1/10/501"), 3) << "exactly the received quantity";

  // Empty, 0 and a negative number remove the item.
  digita(10, 501, QString());
  digita(10, 502, QStringLiteral("0"));
  digita(11, 501, QStringLiteral("-2"));
  EXPECT_TRUE(devolvidos().isEmpty());
  EXPECT_EQ(totais(), std::make_tuple(0.0, 0.0, 0.0, 0.0));
  vaiPara(10, 501);
  EXPECT_TRUE(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("QtdDev").isNull());
}

// The receipt stub prints the sum of the request's prorated values as plain text to the cent:
// rounded once, halves away from zero whatever binary value the division left, no zeros padded.
TEST_F(DevolucoesTest, ValorDevolvidoNaAutorizacaoAoCentavo) {
  struct Item {
    qint64 nota;
    int recebida;
    double total;
  };
  struct Caso {
    const char* nome;
    QList<Item> itens;  // one unit of product 501 returned from each
    const char* impresso;
  } casos[] = {
      {"7.737,65 por 176", {{10, 176, 7737.65}}, "43,96"},
      {"meio centavo guardado abaixo do meio", {{20, 2, 10.01}}, "5,01"},
      {"sem zeros à direita", {{30, 2, 87.8}}, "43,9"},
      {"terços que somam um inteiro", {{40, 3, 100}, {41, 3, 100}, {42, 3, 100}}, "100"},
  };
  const QDate emissao = Hoje.addDays(-1);
  // All cases are seeded first and abre runs once, so the requests are numbered 1 to 4 in the
  // cases' order.
  for (const Caso& c : casos)
    for (const Item& i : c.itens) {
      nota(i.nota, emissao);
      item(i.nota, emissao, 501, i.recebida, i.total);
    }
  abre();
  QTemporaryDir pdf;
  ASSERT_TRUE(pdf.isValid());
  // Printing goes to the PDF in the temporary folder. The guard puts back the system printers even
  // when an ASSERT leaves the test early.
  Impressoras::simula({QStringLiteral("Laser")}, pdf.filePath("devolucao.pdf"));
  const auto impressoras = qScopeGuard([] { Impressoras::usaSistema(); });
  double solicitacao = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    novaSolicitacao(Loja);
    for (const Item& i : c.itens) digita(i.nota, 501, QStringLiteral("1"));
    // Incremented before use, so it matches the request just created.
    ImprimeDevolucao(banco, ++solicitacao, QStringLiteral("PRODUTOSSP"));
    const QStringList paginas = PaginasPdf(pdf.filePath("devolucao.pdf"));
    ASSERT_EQ(paginas.size(), 1);
    const QStringList linhas = LinhasPagina(paginas[0]);
    EXPECT_EQ(linhas.filter("Valor itens devolvidos: "),
              QStringList{QStringLiteral("Qtde itens devolvidos: %1 Valor itens devolvidos: %2")
                              .arg(c.itens.size())
                              .arg(QLatin1String(c.impresso))})
        << linhas.join('\n').toStdString();
  }
}

// Quantities saved in one request are neither offered nor shown in another.
TEST_F(DevolucoesTest, QuantidadesSoDaSolicitacaoAtual) {
  notaComSolicitacao(5);
  digita(10, 501, QStringLiteral("3"));
  novaSolicitacao(Loja);
  RespostasTexto::limpa();
  // Cancelled, so nothing changes. The empty default shows that request 1's 3 is not offered.
  digita(10, 501, std::nullopt);
  EXPECT_EQ(RespostasTexto::perguntas().last().padrao, "") << "the other request's quantity is not offered";
  EXPECT_EQ(devolvidos(), (QMap<QString, int>{{"1/10/501", 3}}));
  vaiPara(10, 501);
  EXPECT_TRUE(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("QtdDev").isNull());

  // Going back to request 1 brings its quantity back into the items view.
  ASSERT_TRUE(regras.tblDEVOLUCAO.locate("SOLICITACAO", {1}));
  vaiPara(10, 501);
  EXPECT_EQ(regras.tblITENS_DA_NOTA_FISCAL.fieldByName("QtdDev").asInteger(), 3) << "rebuilt for the request";
}

TEST_F(DevolucoesTest, ArquivoDeTesteNovoNaPasta) {
  notaComSolicitacao(3);
  digita(10, 501, QStringLiteral("2"));
  const QString pasta = this->pasta() + "Arquivos/";
  QDir().mkpath(pasta);
  const QString esperado = pasta + "devol20260313_100000";
  // A dangling symbolic link takes the expected name. GeraArquivo adds "_1" instead of writing
  // through it, so alvo is never created.
  QFile::link(pasta + "alvo", esperado);  // a name taken before
  const QString arquivo = regras.GeraArquivo(pasta);
  EXPECT_EQ(arquivo, esperado + "_1");
  EXPECT_FALSE(QFile::exists(pasta + "alvo"));
  const QList<QByteArray> linhas = conteudo(arquivo).split('\n');
  // Two records ending in "\r\n", and the split leaves an empty piece after the last newline.
  ASSERT_EQ(linhas.size(), 3);
  // The header carries request 1 in ten digits, branch and store in seven, and the pinned moment
  // as day, month, year, hour, minute and second.
  EXPECT_TRUE(linhas[0].startsWith(QByteArray("0") + "0000000001" + "0001006" + "0001234" + "0000000011" +
                                   "13032026100000" + "000000002"));
  // The item record holds product 501 in six digits and the issue day, one before the pinned one,
  // as day, month and year.
  EXPECT_TRUE(linhas[1].startsWith(QByteArray("1") + "0000000001" + "000501" + "00000010" + "12032026" + "007" +
                                   "0030" + "0000000020" + "000000002"));
  EXPECT_TRUE(linhas[1].endsWith("TESTE de DEVOLUCAO....\r"));
}

// Run by the test below in a process of its own, under the preloaded library that fills the disk
// as its variables say.
TEST_F(DevolucoesTest, ArquivoDeTesteNoDiscoCheioFilho) {
  // Runs only when the parent test starts it with DEVOLUCOES_FILHO set.
  if (qEnvironmentVariableIsEmpty("DEVOLUCOES_FILHO")) GTEST_SKIP();
  notaComSolicitacao(3);
  digita(10, 501, QStringLiteral("2"));
  const QString pasta = this->pasta() + "Arquivos/";
  QDir().mkpath(pasta);
  qputenv("DISCO_CHEIO", "devol");
  // On failure the name is empty. The listing includes hidden and system files, so no temporary
  // file is left behind either.
  EXPECT_EQ(regras.GeraArquivo(pasta), "");
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// The disk full from the start, or at the file's close: no file counts as written, and none is
// left half written.
TEST(DevolucoesDiscoCheio, ArquivoDeTesteNaoFicaPelaMetade) {
  // Two runs: no space from the start, and a failure only at the file's close.
  const VariaveisFilho casos{{"DISCO_CHEIO_ESPACO", "0"}, {"DISCO_CHEIO_AO_FECHAR", "1"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.first.toStdString());
    // An empty result means the child test passed under the preloaded library and that case's
    // variable.
    EXPECT_EQ(FalhaNoFilho("DevolucoesTest.ArquivoDeTesteNoDiscoCheioFilho",
                           {{"DEVOLUCOES_FILHO", "1"}, {"LD_PRELOAD", FALHAS_DE_ARQUIVO}, caso}),
              "");
  }
}
