// Items entered from the product grid of the main window: keys and double-clicks in the grid,
// the quantity and search prompt answered through its named controls, real table files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "core/importacao/ImportaCatalogo.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"
#include "tests/support/PastaImportacao.h"
#include "tests/support/Perguntas.h"

namespace {
using Acao = std::function<void(TfrmQtdeSolicitada&)>;

// Types the text into the prompt and presses Enter.
Acao digita(const QString& texto, bool localizar = false) {
  return [=](TfrmQtdeSolicitada& p) {
    p.chckbxLocalizarProduto->setChecked(localizar);
    p.mskdtTexto->setText(texto);
    QTest::keyClick(p.mskdtTexto, Qt::Key_Return);
  };
}
Acao enter() {
  return [](TfrmQtdeSolicitada& p) { QTest::keyClick(p.mskdtTexto, Qt::Key_Return); };
}

// The installed store (1234, RJ) with a catalogue of its own; two products share a description.
// Received packages can be imported into its folder.
class EntradaItens : public ::testing::Test {
 protected:
  void SetUp() override {
    executa("DELETE FROM PRODUTOSRJ");
    const struct {
      int codigo;
      const char* descricao;
      double preco;
      const char* barras;
    } produtos[] = {{1, "AAS 100MG", 2, "00000000000001"},     {2, "AAS 100MG", 3, "00000000000002"},
                    {3, "BUSCOPAN", 10, "00000000000003"},      {4, "CATAFLAM", 1.5, "00000012345678"},
                    {5, "DIPIRONA 500MG", 4.5, "00000000000005"}, {6, "O'BRIEN 50%", 1, "00000000000006"}};
    for (const auto& p : produtos)
      executa("INSERT INTO PRODUTOSRJ (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, PRECO_FABRICA, CODIGO_DE_BARRAS, "
              "GRUPO_DO_PRODUTO, TIPO_DE_ICMS, PERCENTUAL_DE_ICMS) VALUES (:C, :D, :P, :B, 1, 'Tributado', 18)",
              {{"C", p.codigo}, {"D", p.descricao}, {"P", p.preco}, {"B", p.barras}});
  }

  void abre() {
    janela = std::make_unique<TfrmPrincipal>();
    janela->FormCreate();
    RespostasMensagem::limpa();
  }

  void executa(const QString& sql, const QList<QPair<const char*, QVariant>>& params = {}) {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Query q(banco);
    q.setSQL(sql);
    for (const auto& [nome, valor] : params) q.setParam(QLatin1String(nome), valor);
    q.execSQL();
  }

  // "&Novo" with the store picker answered by its OK.
  void novoPedido() {
    confirmaLoja();
    janela->mnPedidosNovo->trigger();
    RespostasMensagem::limpa();
  }
  void confirmaLoja() {
    QTimer::singleShot(0, [] {
      if (auto* seletor = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget()))
        QTest::mouseClick(seletor->spdbtnOK, Qt::LeftButton);
    });
  }

  // A key in the grid; the prompt, when it opens, is answered by `acao`, else cancelled.
  void tecla(char c, Acao acao = {}) {
    enquantoResponde(std::move(acao), [&] { QTest::keyClick(grade(), c); });
  }
  void duploClique(Acao acao) {
    enquantoResponde(std::move(acao), [&] { emit grade()->doubleClicked(grade()->currentIndex()); });
  }
  void enquantoResponde(Acao acao, const std::function<void()>& gesto) {
    abriu = false;
    esperando = true;
    QTimer::singleShot(0, [this, acao] { atende(acao); });
    gesto();
    esperando = false;
    QCoreApplication::processEvents();
  }
  // Other windows may come first (the store picker, the wait window): the prompt is awaited
  // while the gesture runs.
  void atende(const Acao& acao) {
    if (!esperando) return;
    TfrmQtdeSolicitada* p = frmQtdeSolicitada;
    if (!p->isVisible()) {
      QTimer::singleShot(10, [this, acao] { atende(acao); });
      return;
    }
    abriu = true;
    textoAoAbrir = p->mskdtTexto->text();
    descricaoAoAbrir = p->stctxtDescricao->text();
    if (acao) acao(*p);
    if (p->isVisible()) p->spdbtnCancelarClick();
  }

  // The promotion picker, once it shows, is read into `linhas` (promotion and discount of each
  // row) and answered by OK on the row `escolhida`.
  static void escolheNoSeletor(TfrmItensEPromocoes& seletor, int escolhida, QStringList& linhas) {
    QTimer::singleShot(0, [&seletor, escolhida, &linhas] {
      for (int i = 0; i < seletor.ListView1->topLevelItemCount(); ++i)
        linhas << seletor.ListView1->topLevelItem(i)->text(0) + ' ' + seletor.ListView1->topLevelItem(i)->text(2);
      seletor.ListView1->setCurrentItem(seletor.ListView1->topLevelItem(escolhida));
      QTest::mouseClick(seletor.spdbtnOK, Qt::LeftButton);
    });
  }

  QTableView* grade() { return janela->findChild<QTableView*>("gridProdutos"); }
  ModeloProdutos& modelo() { return janela->paginaProdutos->modelo(); }
  void vaiPara(int linha) { grade()->setCurrentIndex(modelo().index(linha, 0)); }
  int linha() { return grade()->currentIndex().row(); }
  qint64 produtoAtual() { return modelo().CodigoProdutoAtual(); }
  QStringList itens() { return janela->dados().Pedido.ItensDoPedido(); }
  QString resumo() {
    return janela->findChild<QLabel*>("stctxtValorBruto")->text() + " / " +
           janela->findChild<QLabel*>("stctxtItens")->text() + " / " +
           janela->findChild<QLabel*>("stctxtUnidades")->text();
  }

  PastaImportacao programa;
  TfrmQtdeSolicitada prompt;
  std::unique_ptr<TfrmPrincipal> janela;
  bool abriu = false, esperando = false;
  QString textoAoAbrir, descricaoAoAbrir;
};

TEST_F(EntradaItens, DigitoEnterEDuploCliqueInseremAlteramERemovem) {
  abre();
  novoPedido();
  ASSERT_EQ(linha(), 0);
  ASSERT_EQ(produtoAtual(), 1);

  tecla('3', enter());
  EXPECT_EQ(textoAoAbrir, "3");
  EXPECT_EQ(descricaoAoAbrir, "AAS 100MG");
  EXPECT_EQ(itens(), QStringList{"1=3||"});
  EXPECT_EQ(resumo(), "6,00 / 1 / 3");
  EXPECT_EQ(linha(), 1) << "the cursor moves on to the next product";
  EXPECT_EQ(modelo().texto(0, ColunaQuantidade), "3");

  vaiPara(0);
  tecla('\r', digita("5"));
  EXPECT_EQ(textoAoAbrir, "3") << "Enter opens with the order's quantity";
  EXPECT_EQ(itens(), QStringList{"1=5||"});
  EXPECT_EQ(resumo(), "10,00 / 1 / 5");

  vaiPara(0);
  tecla('0', enter());
  EXPECT_TRUE(itens().isEmpty());
  EXPECT_EQ(resumo(), "0,00 / 0 / 0");
  EXPECT_EQ(linha(), 1);

  tecla('0', enter());  // not in the order: nothing
  EXPECT_TRUE(itens().isEmpty());
  EXPECT_EQ(linha(), 2);

  duploClique(digita("2"));
  EXPECT_TRUE(abriu);
  EXPECT_EQ(textoAoAbrir, "");
  EXPECT_EQ(itens(), QStringList{"3=2||"});
  EXPECT_EQ(resumo(), "20,00 / 1 / 2");

  // A cancelled prompt changes nothing and leaves the cursor.
  vaiPara(4);
  tecla('7');
  EXPECT_TRUE(abriu);
  EXPECT_EQ(itens(), QStringList{"3=2||"});
  EXPECT_EQ(linha(), 4);
  EXPECT_TRUE(PerguntasFeitas().isEmpty());
}

// A product found by its code or barcode is the one with that code, even where its description
// repeats; nothing is ordered.
TEST_F(EntradaItens, LocalizaPorCodigoECodigoDeBarras) {
  abre();
  novoPedido();
  const struct {
    const char* nome;
    QString digitado;
    bool localizar;
    qint64 produto;  // 0: not found, the grid stays
  } casos[] = {
      {"codigo de descricao repetida", "2", true, 2},
      {"codigo", "5", true, 5},
      {"codigo de barras", "12345678", false, 4},
      {"codigo de barras com localizar", "12345678", true, 4},
      {"codigo inexistente", "777", true, 0},
      {"codigo de barras inexistente", "10000000", false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    vaiPara(5);
    // A number above 10 typed as a quantity is confirmed first.
    QStringList esperadas;
    if (!c.localizar) {
      RespostasMensagem::enfileira(mrYes);
      esperadas << "Quantidade solicitada: Confirma a quantidade " + c.digitado + "?";
    }
    if (!c.produto) esperadas << "Pesquisa de produto: O item não foi localizado no cadastro";
    tecla('1', digita(c.digitado, c.localizar));
    EXPECT_EQ(produtoAtual(), c.produto ? c.produto : 6);
    EXPECT_EQ(modelo().CodigoProdutoAtual(), janela->dados().tblPRODUTOS.fieldByName("CODIGO_DO_PRODUTO").asLargeInt());
    EXPECT_EQ(PerguntasFeitas(), esperadas);
  }
  EXPECT_TRUE(itens().isEmpty());
}

// A barcode typed is found however the catalogue file carries it: 13 or 14 digits, leading zeros,
// blanks before or after. A number that is only part of a barcode finds nothing.
TEST_F(EntradaItens, CodigoDeBarrasDoCatalogoImportado) {
  QFile arquivo(QStringLiteral(TEST_DATA_DIR "/pacotes/catalogo_produto.txt"));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  QStringList linhas = QString::fromLatin1(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 2);  // a group and a product
  const QString linhaProduto = linhas.takeLast();
  const struct {
    int produto;
    const char* noArquivo;
  } catalogo[] = {{100011, "7891234567895 "}, {100012, " 7891000100019"}, {100013, "07891000200016"},
                  {100014, "17891000300013"}, {100015, "00000012345670"}, {100016, "    12345687  "}};
  for (const auto& c : catalogo)
    linhas << QString(linhaProduto).replace(1, 6, QString::number(c.produto)).replace(7, 14, QLatin1String(c.noArquivo));
  programa.pacote(QStringLiteral("40_CPC00010010000000RJ.ZIP"), (linhas.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
  ASSERT_EQ(programa.importa(QStringLiteral("40_CPC"), AtualizaCadastroProdutos), "");

  abre();
  novoPedido();
  ASSERT_EQ(modelo().rowCount(), int(std::size(catalogo)));
  const struct {
    QString digitado;
    qint64 produto;  // 0: not found, the grid stays
  } casos[] = {{"7891234567895", 100011}, {"07891234567895", 100011}, {"7891000100019", 100012},
               {"7891000200016", 100013}, {"17891000300013", 100014}, {"12345670", 100015},
               {"12345687", 100016},      {"789123456789", 0},         {"78912345678950", 0},
               {"1789100030001", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado.toStdString());
    vaiPara(0);
    const qint64 antes = produtoAtual();
    RespostasMensagem::enfileira(mrYes);
    QStringList esperadas{"Quantidade solicitada: Confirma a quantidade " + c.digitado + "?"};
    if (!c.produto) esperadas << "Pesquisa de produto: O item não foi localizado no cadastro";
    tecla('1', digita(c.digitado));
    EXPECT_EQ(produtoAtual(), c.produto ? c.produto : antes);
    EXPECT_EQ(PerguntasFeitas(), esperadas);
  }
  EXPECT_TRUE(itens().isEmpty());
}

// The prompt's text is the nearest description sought, as text: quotes and wildcards are letters.
TEST_F(EntradaItens, LetraBuscaADescricaoMaisProxima) {
  abre();
  const struct {
    char letra;
    QString resto;
    qint64 produto;
  } casos[] = {{'c', "", 4}, {'b', "U", 3}, {'o', "'BRIEN", 6}, {'c', "ATZ%", 5}, {'a', "AS 100MG", 1}, {'z', "", 6}};
  for (const auto& c : casos) {
    SCOPED_TRACE((QChar(c.letra) + c.resto).toStdString());
    vaiPara(2);
    tecla(c.letra, [&](TfrmQtdeSolicitada& p) {
      QTest::keyClicks(p.mskdtTexto, c.resto);
      QTest::keyClick(p.mskdtTexto, Qt::Key_Return);
    });
    EXPECT_TRUE(abriu);
    EXPECT_EQ(textoAoAbrir, QString(QChar(c.letra).toUpper()) + QString(14, ' '));
    EXPECT_EQ(produtoAtual(), c.produto);
    EXPECT_EQ(linha(), modelo().linhaAtual());
  }
  EXPECT_TRUE(PerguntasFeitas().isEmpty());
}

// Without an order the key asks to create one; the item then goes to the product the key was
// pressed on, although the new order brings back the catalogue view.
TEST_F(EntradaItens, SemPedidoPerguntaECriaParaOProdutoDaTecla) {
  executa("INSERT INTO PROMOCOES (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, DESCRICAO_DA_PROMOCAO) "
          "VALUES (:L, '000778', 'PROMO')", {{"L", ProgramaDesk::Loja}});
  for (int produto : {3, 4})
    executa("INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, "
            "PERCENTUAL_DE_DESCONTO) VALUES (:L, '000778', :P, 1)", {{"L", ProgramaDesk::Loja}, {"P", produto}});
  abre();
  ASSERT_EQ(janela->dados().Pedido.NumeroPedidoAtual, 0);
  auto* promocoes = janela->findChild<QComboBox*>("cmbxPromocoes");
  janela->paginaProdutos->rdbtnPromocoes->click();
  promocoes->setCurrentIndex(1);
  emit promocoes->activated(1);
  vaiPara(1);
  ASSERT_EQ(produtoAtual(), 4);
  RespostasMensagem::enfileira(mrNo);
  tecla('4');
  EXPECT_FALSE(abriu);
  EXPECT_EQ(PerguntasFeitas(), QStringList{": Você precisa selecionar ou criar um pedido\rDeseja criar um pedido agora?"});
  EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA"), 0);

  RespostasMensagem::enfileira(mrYes);
  confirmaLoja();
  tecla('4', enter());
  EXPECT_EQ(janela->dados().Pedido.NumeroPedidoAtual, 1);
  EXPECT_TRUE(janela->paginaProdutos->rdbtnProdutos->isChecked());
  EXPECT_EQ(descricaoAoAbrir, "CATAFLAM");
  EXPECT_EQ(itens(), QStringList{"4=4||"});
  EXPECT_EQ(resumo(), "6,00 / 1 / 4");
}

// Sent and deleted orders are refused before any prompt; an item that cannot be written is
// told and leaves the cursor on its product.
TEST_F(EntradaItens, PedidoEnviadoExcluidoEFalhaDeGravacao) {
  abre();
  novoPedido();
  DadosPrincipal& dados = janela->dados();
  Table& pedidos = dados.tblPEDIDOS_DE_VENDA;
  pedidos.edit();
  pedidos.fieldByName("DATA_ENVIO_DO_PEDIDO").setAsDateTime(QDateTime::currentDateTime());
  pedidos.post();
  SalvaTabela(pedidos);
  for (char c : {'5', '\r'}) {
    tecla(c);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(PerguntasFeitas(), QStringList{": Você não pode alterar um pedido já enviado\rVocê deve criar outro pedido"});
  }

  novoPedido();
  janela->pedidos().ExcluiPedidoDeCompra(dados.Pedido.ChaveDaLinha(), QDateTime::currentDateTime());
  tecla('5');
  EXPECT_FALSE(abriu);
  EXPECT_EQ(PerguntasFeitas(), QStringList{": Você não pode alterar um pedido excluído\rVocê deve criar outro pedido"});

  novoPedido();
  vaiPara(2);
  dados.tblITENS_DOS_PEDIDOS_DE_VENDA.close();
  tecla('2', enter());
  EXPECT_TRUE(abriu);
  const QStringList falha = PerguntasFeitas();
  ASSERT_EQ(falha.size(), 1);
  EXPECT_TRUE(falha.first().startsWith(": Ocorreu o seguinte erro ao gravar o item do pedido:\r"));
  EXPECT_TRUE(itens().isEmpty());
  EXPECT_EQ(linha(), 2) << "a failed entry does not move on";
  EXPECT_EQ(resumo(), "0,00 / 0 / 0");
  EXPECT_EQ(programa.linhasDaTabela("ITENS_DOS_PEDIDOS_DE_VENDA"), 0);
}

// A branch renamed since the store list's names were fixed keeps its store's automatic promotions;
// another branch's or store's rows stay out.
TEST_F(EntradaItens, PromocoesAutomaticasPelaFilialDaLoja) {
  executa("UPDATE DISTRIBUIDORAS SET NOME_ENTIDADE_COMERCIAL = 'NORVA RIO' WHERE CODIGO_DA_ENT_COMERCIAL_1 = 1001");
  const struct {
    int filial, loja, produto;
    const char* promocao;
    double desconto;
  } automaticas[] = {{1001, ProgramaDesk::Loja, 3, "000555", 4}, {1001, ProgramaDesk::Loja, 1, "000556", 6.5},
                     {1006, ProgramaDesk::Loja, 4, "000557", 1}, {1001, 4321, 5, "000558", 2}};
  for (const auto& a : automaticas)
    executa("INSERT INTO PROMO_AUTOMATICA VALUES (:F, :L, :P, :C, :D)",
            {{"F", a.filial}, {"L", a.loja}, {"P", a.produto}, {"C", a.promocao}, {"D", a.desconto}});
  abre();
  novoPedido();
  EXPECT_TRUE(janela->findChild<QComboBox*>("cmbxCliente")->currentText().startsWith("NORVA RIO - 1234"));
  EXPECT_EQ(janela->dados().PromocoesAutomaticas, (QStringList{"1=000556|6,5", "3=000555|4"}));
  const ModeloProdutos& m = modelo();
  EXPECT_EQ(m.texto(2, ColunaPromocao), "000555");
  EXPECT_EQ(m.texto(2, ColunaDesconto), "4,00%");
  EXPECT_EQ(m.texto(3, ColunaPromocao), "");

  // The automatic promotion goes with the item; without promotions in force there is no picker.
  vaiPara(2);
  tecla('2', enter());
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Lista de promoções: Não há promoções ativas ou cadastradas"});
  EXPECT_EQ(itens(), QStringList{"3=2||"});
}

// A product in promotions in force offers them before the quantity; the chosen promotion and its
// discount go with the item. In the view of a promotion every item takes it, with no picker.
TEST_F(EntradaItens, PromocaoEscolhidaNoSeletorOuPelaVisao) {
  for (const char* p : {"000777", "000778"})
    executa("INSERT INTO PROMOCOES (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, DESCRICAO_DA_PROMOCAO) VALUES (:L, :C, :D)",
            {{"L", ProgramaDesk::Loja}, {"C", p}, {"D", QStringLiteral("PROMO %1").arg(p)}});
  const struct {
    const char* promocao;
    int produto;
    double desconto;
  } itensPromocao[] = {{"000777", 3, 5}, {"000778", 3, 2.5}, {"000778", 4, 10}};
  for (const auto& i : itensPromocao)
    executa("INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, "
            "PERCENTUAL_DE_DESCONTO) VALUES (:L, :C, :P, :D)",
            {{"L", ProgramaDesk::Loja}, {"C", i.promocao}, {"P", i.produto}, {"D", i.desconto}});
  TfrmItensEPromocoes seletor;
  abre();
  novoPedido();
  EXPECT_EQ(modelo().texto(2, ColunaPromocao), "*");

  QStringList linhasDoSeletor;
  escolheNoSeletor(seletor, 2, linhasDoSeletor);
  vaiPara(2);
  tecla('\r', digita("2"));
  EXPECT_EQ(linhasDoSeletor, (QStringList{" ", "000777 5%", "000778 2,5%"}));
  EXPECT_EQ(itens(), QStringList{"3=2|000778|2,5"});
  EXPECT_EQ(modelo().texto(2, ColunaPromocao), "000778");
  EXPECT_EQ(resumo(), "20,00 / 1 / 2");
  EXPECT_EQ(janela->findChild<QLabel*>("stctxtValorLiquido")->text(), "19,50");

  auto* promocoes = janela->findChild<QComboBox*>("cmbxPromocoes");
  janela->paginaProdutos->rdbtnPromocoes->click();
  promocoes->setCurrentIndex(promocoes->findData(778));
  emit promocoes->activated(promocoes->currentIndex());
  ASSERT_EQ(modelo().rowCount(), 2);
  vaiPara(1);
  ASSERT_EQ(produtoAtual(), 4);
  tecla('3', enter());
  EXPECT_EQ(itens(), (QStringList{"3=2|000778|2,5", "4=3|000778|10"}));
  EXPECT_TRUE(PerguntasFeitas().isEmpty());
}

// A promotion that two stores take is offered once for the product, with its discount.
TEST_F(EntradaItens, PromocaoDeDuasLojasOferecidaUmaVez) {
  for (const int loja : {ProgramaDesk::Loja, 5678}) {
    executa("INSERT INTO PROMOCOES (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, DESCRICAO_DA_PROMOCAO) "
            "VALUES (:L, '000310', 'PROMO 310')", {{"L", loja}});
    executa("INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, "
            "PERCENTUAL_DE_DESCONTO) VALUES (:L, '000310', 3, 5)", {{"L", loja}});
  }
  TfrmItensEPromocoes seletor;
  abre();
  novoPedido();
  QStringList linhasDoSeletor;
  escolheNoSeletor(seletor, 1, linhasDoSeletor);
  vaiPara(2);
  ASSERT_EQ(produtoAtual(), 3);
  tecla('\r', digita("2"));
  EXPECT_EQ(linhasDoSeletor, (QStringList{" ", "000310 5%"}));
  EXPECT_EQ(itens(), QStringList{"3=2|000310|5"});
}

// An empty catalogue or a state without a product table: keys open nothing and say nothing.
TEST_F(EntradaItens, CatalogoVazioNaoAbreNada) {
  for (bool semTabela : {false, true}) {
    SCOPED_TRACE(semTabela);
    executa("DELETE FROM PRODUTOSRJ");
    if (semTabela) executa("UPDATE CLIENTES SET UF = 'ZZ'");
    abre();
    RespostasMensagem::limpa();
    for (char c : {'5', '\r', 'a'}) {
      tecla(c, enter());
      EXPECT_EQ(abriu, c == 'a');
    }
    duploClique(enter());
    EXPECT_FALSE(abriu);
    EXPECT_TRUE(itens().isEmpty());
    EXPECT_EQ(modelo().rowCount(), 0);
    EXPECT_EQ(programa.linhasDaTabela("PEDIDOS_DE_VENDA"), 0);
  }
}
}  // namespace
