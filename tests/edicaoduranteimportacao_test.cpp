// What the user changes in the main window while an import of received packages runs: refused
// with a word, never part of a package's transaction, whatever becomes of the package.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "core/importacao/ImportaEstoque.h"
#include "desk/comum/LinhaProduto.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/PastaImportacao.h"
#include "tests/support/Perguntas.h"
#include "tests/support/PrincipalAberto.h"

namespace {
constexpr int Filial = ProgramaDesk::Filial;
constexpr int Loja = ProgramaDesk::Loja;
const QString Pacote = QStringLiteral("40_CPE00010010000000RJ.ZIP");
const QString Aviso = QStringLiteral("Há uma atualização de arquivos em andamento.\rAguarde o seu término e grave novamente.");

// The one product of the installed catalogue of RJ.
struct Produto : LinhaProduto {
  bool Vazia() const override { return false; }
  qint64 CodigoProduto() const override { return 123456; }
  QString DescricaoProduto() const override { return QStringLiteral("PRODUTO 123456"); }
  QString CodigoDeBarras() const override { return {}; }
  double PrecoFabrica() const override { return 10; }
};

class EdicaoDuranteImportacao : public ::testing::Test {
 protected:
  void SetUp() override {
    AbrePrincipal(janela, p.dados());
    QTimer::singleShot(0, [] {
      auto* seletor = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget());
      ASSERT_NE(seletor, nullptr);
      QTest::mouseClick(seletor->spdbtnOK, Qt::LeftButton);
    });
    janela.mnPedidosNovo->trigger();
    ASSERT_EQ(dados().Pedido.NumeroPedidoAtual, 1);
    RespostasMensagem::limpa();
  }

  DadosPrincipal& dados() { return janela.dados(); }
  qint64 conta(const QString& sql) {
    Query q(p.banco());
    q.setSQL(sql);
    q.open();
    return q.field(0).asLargeInt();
  }
  QString nivel() {
    Query q(p.banco());
    q.setSQL("select NIVEL_DE_ESTOQUE from PRODUTOSRJ where CODIGO_DO_PRODUTO = 123456");
    q.open();
    return q.field(0).asString();
  }

  // Imports the stock package waiting in the work folder and does acao the first time the import
  // serves the window with the package's transaction open; how many times it acted.
  int importaAgindo(const std::function<void()>& acao) {
    int vezes = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (vezes > 0 || !dados().dtbsOffLine.inTransaction()) return;
      ++vezes;
      acao();
    });
    ImportacaoPacotes importacao(p.trabalho(), dados().dtbsOffLine, *p.progresso.ProgressBar1, *p.progresso.lblTitulo,
                                 *p.progresso.lblStatus, p.alteracoes);
    importacao.defineRotina(QStringLiteral("40_CPE"), AtualizaNivelEstoque);
    vigia.start(0);
    importacao.executa();
    return vezes;
  }

  PastaImportacao p;
  TfrmPrincipal janela;
};

// The user types an item while a stock package is half-way through its transaction. The item is
// refused and said so; the package ends as it would have alone, rejected or imported, even when
// the item's write would have failed.
TEST_F(EdicaoDuranteImportacao, ItemDigitadoNoMeioDeUmPacoteNaoEntraNaSuaTransacao) {
  const struct {
    const char* caso;
    QByteArray texto;
    bool itemFalharia;  // the item is on disk already, not in the window's list
    const char* nivel;
    QStringList rejeitados;
  } casos[] = {
      {"pacote recusado na segunda linha", "0000000123456B\r\n00000001234X6N\r\n", false, "", {Pacote}},
      {"item cuja gravação falharia", "0000000123456B\r\n0000000999999N\r\n", true, "Baixo", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(p.pasta() + "Rejeitados").removeRecursively();
    if (c.itemFalharia) {
      Query q(p.banco());
      q.setSQL("insert into ITENS_DOS_PEDIDOS_DE_VENDA (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2,"
               " NUMERO_DO_PEDIDO, CODIGO_DO_PRODUTO, QUANTIDADE_SOLICITADA) values (:F, :L, 1, 123456, 1)");
      q.setParam("F", Filial);
      q.setParam("L", Loja);
      q.execSQL();
    }
    p.pacote(Pacote, c.texto);
    bool gravou = true;
    const int tentativas = importaAgindo([&] { gravou = dados().Pedido.InsereItemPedido(Produto(), 2, "", ""); });

    EXPECT_EQ(tentativas, 1);
    EXPECT_FALSE(gravou);
    EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização de arquivos: " + Aviso});
    EXPECT_EQ(nivel(), c.nivel);
    EXPECT_EQ(p.rejeitados(), c.rejeitados);
    EXPECT_EQ(conta("select QUANTIDADE_ITENS from PEDIDOS_DE_VENDA where NUMERO_DO_PEDIDO = 1"), 0);
    EXPECT_EQ(conta("select count(*) from ITENS_DOS_PEDIDOS_DE_VENDA"), c.itemFalharia ? 1 : 0);
    // Once the import is over the same item goes in.
    if (!c.itemFalharia) {
      EXPECT_TRUE(dados().Pedido.InsereItemPedido(Produto(), 2, "", ""));
      EXPECT_TRUE(dados().Pedido.RemoveItemPedido(Produto()));
    }
  }
}

// Every change to the orders waits for the import's end, told and with nothing written.
TEST_F(EdicaoDuranteImportacao, PedidosNaoMudamDuranteAImportacao) {
  ASSERT_TRUE(dados().Pedido.InsereItemPedido(Produto(), 2, "", ""));
  const ImportacaoEmCurso importacao;
  const QList<QPair<const char*, std::function<void()>>> casos{
      {"item", [&] { EXPECT_FALSE(dados().Pedido.RemoveItemPedido(Produto())); }},
      {"cópia",
       [&] {
         qint64 copia = 0;
         EXPECT_FALSE(janela.pedidos().CriaPedidoDeCompra(false, Filial, Loja, 1, copia));
       }},
      {"exclusão",
       [&] {
         RespostasMensagem::enfileira(mrYes);
         janela.mnPedidosExcluir->trigger();
       }},
      {"promoção negociada",
       [&] { EXPECT_FALSE(dados().Pedido.AplicaPromocaoNegociada("000123", ModoPromocaoNegociada::Todos)); }},
  };
  for (const auto& [caso, altera] : casos) {
    SCOPED_TRACE(caso);
    altera();
    EXPECT_EQ(TextosPerguntados(), QStringList{Aviso});
    EXPECT_EQ(conta("select count(*) from PEDIDOS_DE_VENDA"), 1);
    EXPECT_EQ(conta("select count(*) from STATUS_EM_PEDIDOS"), 1);
    EXPECT_EQ(conta("select count(*) from ITENS_DOS_PEDIDOS_DE_VENDA where CODIGO_DA_PROM_SOLICITADA is null"), 1);
  }
}

// A product view copied into the scratch table waits for the import's end too: the grid keeps its
// rows, and the package goes on as it would alone, with no database failure behind it.
TEST_F(EdicaoDuranteImportacao, VisaoDeProdutosEsperaOFimDaImportacao) {
  auto* filtro = janela.findChild<QComboBox*>(QStringLiteral("cmbxFiltroTipo"));
  ASSERT_NE(filtro, nullptr);
  const int faltantes = filtro->findText(QStringLiteral("Itens Faltantes"));
  ASSERT_GE(faltantes, 0);
  p.pacote(Pacote, "0000000123456B\r\n0000000999999N\r\n");
  const int tentativas = importaAgindo([&] {
    filtro->setCurrentIndex(faltantes);
    emit filtro->activated(faltantes);
  });

  EXPECT_EQ(tentativas, 1);
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização de arquivos: " + Aviso});
  EXPECT_EQ(nivel(), "Baixo");
  EXPECT_TRUE(p.rejeitados().isEmpty());
}

// A catalogue package whose transaction holds every table file the desk's connection can attach
// (its own tables, and those the windows read meanwhile) when the user picks a store of another
// state: that store's products show, nothing is taken for damage, and the close makes its backup.
TEST_F(EdicaoDuranteImportacao, TrocaDeLojaDuranteUmCadastroQueOcupaTodosOsAnexos) {
  {
    Query q(p.banco());
    q.setSQL("insert into CLIENTES (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, NOME_ENTIDADE_COMERCIAL, UF)"
             " values (1001, 5678, 'FARMACIA SC', 'SC')");
    q.execSQL();
    q.setSQL("insert into PRODUTOSSC (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, PRECO_FABRICA, GRUPO_DO_PRODUTO,"
             " TIPO_DE_ICMS, PERCENTUAL_DE_ICMS) values (1, 'UM', 1, 1, 'TRIBUTADO', 18), (2, 'DOIS', 2, 1, 'TRIBUTADO', 18)");
    q.execSQL();
  }
  p.gera({"catalogo", "--uf", "RJ", "--produtos", "30"});
  janela.PopulaComboClientes();
  const int outra = janela.cmbxCliente->findData(5678);
  ASSERT_GE(outra, 0);
  QString tabela;
  int produtos = 0;
  const int vezes = importaAgindo([&] {
    for (const char* lida : {"PRODUTOSRJ", "GRUPOS_DE_PRODUTOS", "LABORATORIOS", "CLIENTES", "ITENS_DEVOLUCAO",
                             "MOTIVOS_DEVOLUCAO", "PEDIDOS_DE_VENDA", "ITENS_DOS_PEDIDOS_DE_VENDA", "STATUS_EM_PEDIDOS",
                             "DISTRIBUIDORAS"}) {
      Query q(dados().dtbsOffLine);
      q.setSQL(QStringLiteral("select count(*) from ") + lida);
      q.open();
    }
    janela.cmbxCliente->setCurrentIndex(outra);
    janela.cmbxClienteChange();
    tabela = dados().tblPRODUTOS.tableName();
    produtos = janela.gridProdutos->model()->rowCount();
  });

  EXPECT_EQ(vezes, 1);
  EXPECT_EQ(tabela, "PRODUTOSSC.DB");
  EXPECT_EQ(produtos, 2);
  EXPECT_EQ(PerguntasFeitas(), QStringList());
  EXPECT_TRUE(BancoDadosOK);
  EXPECT_TRUE(p.arquivos().isEmpty());  // the package went in
  EXPECT_TRUE(p.rejeitados().isEmpty());
  RespostasMensagem::enfileira(mrYes);
  janela.close();
  EXPECT_TRUE(p.existe("Backup/CLIENTES.DB"));
  EXPECT_TRUE(p.existe("Backup/PRODUTOSRJ.DB"));
}
}  // namespace
