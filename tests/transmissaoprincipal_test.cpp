// Marking, transmitting and importing from the main window, driven through its named controls:
// the road of one order to the sample distributor and back, the import's outcome told or kept
// quiet, what a partly failed import still brings up to date, the status bar's panel, the timer
// around a session, and a close asked for while a session or an import runs.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Query.h"
#include "core/gui/TfrmMensagem.h"
#include "core/gui/TfrmMensagens.h"
#include "core/gui/TfrmProgresso.h"
#include "desk/comum/LinhaProduto.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/pedidos/DesenhoPedidos.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"
#include "tests/support/DistribuidorLocal.h"
#include "tests/support/PastaTransmissao.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/TfrmComunicacao.h"

namespace {
class TransmissaoPrincipal : public ::testing::Test {
 protected:
  void executa(const QString& sql) {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Query q(banco);
    q.setSQL(sql);
    q.execSQL();
  }
  // The desk as it starts, on a dedicated line to the distributor when there is one.
  void abre() {
    executa("UPDATE PARAMETROS_DO_SISTEMA SET TIPO_DE_CONEXAO = 'A', FTP_PASSIVO = 1");
    if (distribuidor) distribuidor->configura(programa.pasta());
    janela = std::make_unique<TfrmPrincipal>();
    janela->FormCreate();
    janela->resize(1000, 700);
    janela->show();
    RespostasMensagem::limpa();
  }
  // A package of the sample distributor's generator into the work folder.
  void gera(const QStringList& argumentos) {
    QProcess gerador;
    gerador.start("/usr/bin/python3", QStringList{SOURCE_DIR "/tools/gerador/gera_pacotes.py", "--pasta",
                                                  programa.pasta() + "Arquivos/"} + argumentos);
    ASSERT_TRUE(gerador.waitForFinished(-1) && gerador.exitCode() == 0) << gerador.readAllStandardError().toStdString();
  }
  static QStringList coluna(QTableView* grade, int c) {
    QStringList l;
    for (int r = 0; r < grade->model()->rowCount(); ++r) l << grade->model()->index(r, c).data().toString();
    return l;
  }
  QColor corDaLinha(int linha) {
    const QModelIndex indice = janela->gridPedidos->model()->index(linha, 3);
    janela->gridPedidos->scrollTo(indice);  // the column may lie beyond a narrow window's grid
    QCoreApplication::processEvents();
    const QRect celula = janela->gridPedidos->visualRect(indice);
    return janela->gridPedidos->viewport()->grab().toImage().pixelColor(celula.bottomRight() - QPoint(2, 2));
  }
  void clicaPainel(int x) {
    QTest::mouseClick(janela->stsbrStatus, Qt::LeftButton, {}, QPoint(x, janela->stsbrStatus->height() / 2));
  }
  QString painel() const { return janela->stsbrStatusPainel1->text(); }
  DadosPrincipal& dados() { return janela->dados(); }
  // A new order for the store, three units of the product under the grid's cursor, marked with
  // F6 on the orders page.
  void marcaPedidoDeTresUnidades() {
    QTimer::singleShot(0, [] {
      if (auto* seletor = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget()))
        QTest::mouseClick(seletor->spdbtnOK, Qt::LeftButton);
    });
    janela->mnPedidosNovo->trigger();
    QTimer::singleShot(0, [this] {
      prompt.mskdtTexto->setText("3");
      QTest::keyClick(prompt.mskdtTexto, Qt::Key_Return);
    });
    QTest::keyClick(janela->gridProdutos, '3');
    ASSERT_EQ(dados().Pedido.ItensDoPedido().size(), 1);
    janela->btnPedidos->click();
    janela->gridPedidos->setFocus();
    QTest::keyClick(janela->gridPedidos, Qt::Key_F6);
  }

  // "Transmitir" pressed; the first time the session's memo shows a line holding `linha`, the
  // user does `acao` right there, in the middle of the session.
  void transmiteAgindoQuandoOMemoMostrar(const QString& linha, const std::function<void()>& acao) {
    bool feito = false;
    QPointer<TfrmComunicacao> vista;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!frmComunicacao || vista) return;
      vista = frmComunicacao;
      QObject::connect(vista->Memo1, &QPlainTextEdit::textChanged, [&] {
        if (feito || !vista->Memo1->toPlainText().contains(linha)) return;
        feito = true;
        acao();
      });
    });
    vigia.start(1);
    QTest::mouseClick(janela->btnTransmitir, Qt::LeftButton);
    vigia.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(feito) << linha.toStdString();
  }

  // "Transmitir" pressed on the marked orders, and "Parar" once the server holds its 226 to the
  // first upload: that upload ends in doubt.
  void transmiteParandoNoEnvioSegurado() {
    EXPECT_TRUE(distribuidor->paraNoEnvioSegurado([this] { QTest::mouseClick(janela->btnTransmitir, Qt::LeftButton); }));
    EXPECT_EQ(frmComunicacao, nullptr);
  }
  // The store's order of that number made the current order, on the products page.
  void tornaAtual(qint64 numero) {
    janela->btnProdutos->click();
    ASSERT_TRUE(dados().tblPEDIDOS_DE_VENDA.locate("NUMERO_DO_PEDIDO", {numero}));
    dados().Pedido.Carrega();
    ASSERT_EQ(dados().Pedido.NumeroPedidoAtual, numero);
  }
  static QString chaveMarcada(qint64 numero) {
    return QStringLiteral("0001001;0001234;") + QString::number(numero).rightJustified(11, u'0');
  }

  ProgramaDesk programa;
  std::unique_ptr<DistribuidorLocal> distribuidor;
  TfrmQtdeSolicitada prompt;
  std::unique_ptr<TfrmPrincipal> janela;
};

TEST_F(TransmissaoPrincipal, PedidoVaiADistribuidoraEVoltaComAsQuantidadesAtendidas) {
  distribuidor = std::make_unique<DistribuidorLocal>();
  ASSERT_TRUE(distribuidor->pronto());
  abre();
  marcaPedidoDeTresUnidades();
  EXPECT_EQ(dados().PedidosMarcados, QStringList{"0001001;0001234;00000000001"});
  EXPECT_EQ(corDaLinha(0), DesenhoPedidos::CorDesktop);
  EXPECT_TRUE(TextosPerguntados().isEmpty());

  janela->chckbxConectado->setChecked(true);  // waits for the order's return
  bool janelasVistas = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (frmComunicacao && frmComunicacao->isVisible() && painel() == "Enviando e recebendo....") janelasVistas = true;
  });
  vigia.start(5);
  QTest::mouseClick(janela->btnTransmitir, Qt::LeftButton);
  vigia.stop();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(janelasVistas);
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_EQ(frmProgresso, nullptr);
  EXPECT_EQ(frmMensagens, nullptr);
  EXPECT_TRUE(janela->btnTransmitir->isEnabled());
  EXPECT_TRUE(dados().PedidosMarcados.isEmpty());
  EXPECT_EQ(painel(), "");
  EXPECT_TRUE(TextosPerguntados().isEmpty());
  EXPECT_NE(corDaLinha(0), DesenhoPedidos::CorDesktop);
  EXPECT_FALSE(coluna(janela->gridPedidos, 2).value(0).isEmpty());  // the send date
  EXPECT_EQ(coluna(janela->gridPEDITENS, 3), QStringList{"3"});   // served
  const QStringList status = coluna(janela->gridPedStatus, 1);
  EXPECT_TRUE(status.contains("Pedido enviado")) << status.join(", ").toStdString();
  EXPECT_TRUE(status.contains("Retorno de pedido atualizado")) << status.join(", ").toStdString();

  // A sent order cannot be marked again.
  QTest::keyClick(janela->gridPedidos, Qt::Key_F6);
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Seleção de pedido: Não é possível reenviar um pedido enviado anteriormente"});
  EXPECT_TRUE(dados().PedidosMarcados.isEmpty());
}

// From its file being written until its outcome is recorded the order is the session's: the
// desk refuses to change or delete it, so the distributor gets what the order held.
TEST_F(TransmissaoPrincipal, PedidoSendoEnviadoNaoMuda) {
  distribuidor = std::make_unique<DistribuidorLocal>();
  ASSERT_TRUE(distribuidor->pronto());
  abre();
  marcaPedidoDeTresUnidades();
  RespostasMensagem::limpa();

  // While the session shows the upload, the user changes the item and deletes the order.
  QStringList perguntas;
  bool alterou = true;
  transmiteAgindoQuandoOMemoMostrar("Enviando pedido (", [&] {
    alterou = dados().Pedido.AtualizaItemPedido(janela->paginaProdutos->modelo(), 5, "", "");
    RespostasMensagem::enfileira(mrYes);
    janela->mnPedidosExcluir->trigger();
    perguntas = TextosPerguntados();
  });

  EXPECT_FALSE(alterou);
  EXPECT_EQ(perguntas, QStringList(2, "O pedido está sendo transmitido"));
  const QStringList status = coluna(janela->gridPedStatus, 1);
  EXPECT_TRUE(status.contains("Pedido enviado")) << status.join(", ").toStdString();
  EXPECT_FALSE(status.contains("Pedido excluído")) << status.join(", ").toStdString();
  EXPECT_EQ(coluna(janela->gridPEDITENS, 2), QStringList{"3"});
}

// An order deleted through the menu while the session sends another is not sent when the session
// reaches it: the session's list is its own copy of the marks, the stored rows decide.
TEST_F(TransmissaoPrincipal, PedidoExcluidoDuranteASessaoNaoVai) {
  distribuidor = std::make_unique<DistribuidorLocal>();
  ASSERT_TRUE(distribuidor->pronto());
  abre();
  marcaPedidoDeTresUnidades();
  marcaPedidoDeTresUnidades();
  ASSERT_EQ(dados().PedidosMarcados, QStringList({"0001001;0001234;00000000001", "0001001;0001234;00000000002"}));
  RespostasMensagem::limpa();

  QStringList perguntas;
  transmiteAgindoQuandoOMemoMostrar("Enviando pedido (0001234-00000000001)", [&] {
    dados().tblPEDIDOS_DE_VENDA.locate("NUMERO_DO_PEDIDO", {2});
    RespostasMensagem::enfileira(mrYes);
    janela->mnPedidosExcluir->trigger();
    perguntas = TextosPerguntados();
  });

  EXPECT_EQ(perguntas, QStringList{"Confirma a exclusão do pedido 2?"});
  EXPECT_EQ(QDir(distribuidor->pasta() + "Entrada").entryList(QDir::Files),
            QStringList{"CPD0001001000123400000000001.ZIP"});
  dados().tblPEDIDOS_DE_VENDA.locate("NUMERO_DO_PEDIDO", {2});
  EXPECT_TRUE(coluna(janela->gridPedidos, 2).value(1).isEmpty());  // no send date
  const QStringList status = coluna(janela->gridPedStatus, 1);
  EXPECT_EQ(status, QStringList({"Pedido criado", "Pedido excluído"}));
  EXPECT_TRUE(programa.log().join('\n').contains("Erro ao enviar pedido (0001234-00000000002): pedido excluído"));
}

// The session of an order in a process of its own, killed while the server holds its 226.
::testing::AssertionResult sessaoMorta(const QString& pasta, const QString& pedido, DistribuidorLocal& distribuidor) {
  QProcess filho;
  filho.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("SESSAO_MORTA"), pasta);
  ambiente.insert(QStringLiteral("PEDIDO_MORTO"), pedido);
  filho.setProcessEnvironment(ambiente);
  filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SessaoMorta.Filho")});
  const bool segurou = distribuidor.esperaArquivo(QStringLiteral("../segurando-stor"));
  filho.kill();
  if (!filho.waitForFinished(60000)) return ::testing::AssertionFailure() << "a sessão não terminou";
  if (!segurou) return ::testing::AssertionFailure() << "o servidor não recebeu o pedido:\n" << filho.readAll().toStdString();
  return ::testing::AssertionSuccess();
}

const QString RecusaEmDuvida = QStringLiteral(
    "Você não pode alterar nem excluir um pedido cujo envio ficou em dúvida\rA próxima transmissão confere se a NORVA o "
    "recebeu");

// An order whose upload ended in doubt (stopped while the server held its 226, or its session
// killed there) stays as it went: item entry, a quantity change, removal, the negotiated promotion
// and deletion are refused with the reason, until the next session asks the server. Found whole it
// is recorded sent once, the server holding what the order holds; taken away and not answered, the
// distributor may hold it: it stays closed while it waits for its return.
TEST_F(TransmissaoPrincipal, PedidoEmDuvidaNaoMudaAteASessaoSeguinteConferir) {
  const struct {
    const char* nome;
    bool morta;
    bool tirado;  // the file is gone from the server, unanswered
  } casos[] = {
      {"Parar", false, false},
      {"sessão morta", true, false},
      {"Parar, arquivo tirado do servidor", false, true},
  };
  qint64 numero = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++numero;
    const QString digitos = QString::number(numero).rightJustified(11, u'0');
    const QString zip = QStringLiteral("CPD00010010001234") + digitos + QStringLiteral(".ZIP");
    const QString comandos = programa.pasta() + QStringLiteral("comandos-%1.txt").arg(numero);
    QStringList opcoes{"--segura", "stor", "--segura-s", "60", "--registra-comandos", comandos};
    if (caso.tirado) opcoes << QStringLiteral("--cala") << QStringLiteral("CPD*.ZIP");
    distribuidor = std::make_unique<DistribuidorLocal>(opcoes);
    ASSERT_TRUE(distribuidor->pronto());
    abre();
    marcaPedidoDeTresUnidades();
    if (caso.morta) {
      janela.reset();
      ASSERT_TRUE(sessaoMorta(programa.pasta(), chaveMarcada(numero), *distribuidor));
      abre();
    } else {
      transmiteParandoNoEnvioSegurado();
    }
    EXPECT_TRUE(programa.existe(QStringLiteral("Arquivos/EmDuvida/") + zip));
    tornaAtual(numero);

    RespostasMensagem::limpa();
    const LinhaProduto& produto = janela->paginaProdutos->modelo();
    const bool incluiu = dados().Pedido.InsereItemPedido(produto, 2, "", "");
    QTimer::singleShot(0, [this] {
      prompt.mskdtTexto->setText("7");
      QTest::keyClick(prompt.mskdtTexto, Qt::Key_Return);
    });
    QTest::keyClick(janela->gridProdutos, '7');
    const bool removeu = dados().Pedido.RemoveItemPedido(produto);
    const bool aplicou = dados().Pedido.AplicaPromocaoNegociada("12", ModoPromocaoNegociada::Todos);
    RespostasMensagem::enfileira(mrYes);
    janela->mnPedidosExcluir->trigger();
    EXPECT_FALSE(incluiu || removeu || aplicou);
    EXPECT_EQ(TextosPerguntados(), QStringList(5, RecusaEmDuvida));
    janela->btnPedidos->click();
    EXPECT_EQ(coluna(janela->gridPEDITENS, 2), QStringList{"3"});
    EXPECT_FALSE(coluna(janela->gridPedStatus, 1).contains("Pedido excluído"));

    if (caso.tirado) ASSERT_TRUE(QFile::remove(distribuidor->pasta() + QStringLiteral("Entrada/") + zip));
    RespostasMensagem::limpa();
    QTest::mouseClick(janela->btnTransmitir, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
    EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + zip), 1) << recebidos.toStdString();
    EXPECT_EQ(programa.existe(QStringLiteral("Arquivos/EmDuvida/") + zip), caso.tirado);
    dados().tblPEDIDOS_DE_VENDA.locate("NUMERO_DO_PEDIDO", {numero});
    const QStringList status = coluna(janela->gridPedStatus, 1);
    if (caso.tirado) {
      EXPECT_FALSE(status.contains("Pedido enviado")) << status.join(", ").toStdString();
      tornaAtual(numero);
      RespostasMensagem::limpa();
      EXPECT_FALSE(dados().Pedido.AtualizaItemPedido(janela->paginaProdutos->modelo(), 7, "", ""));
      EXPECT_EQ(TextosPerguntados(), QStringList{RecusaEmDuvida});
    } else {
      EXPECT_EQ(status.count("Pedido enviado"), 1) << status.join(", ").toStdString();
      // The distributor holds the order's one item with its three units.
      const QStringList linhas =
          QString::fromLatin1(PastaTransmissao::conteudoZip(distribuidor->pasta() + QStringLiteral("Entrada/") + zip))
              .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      ASSERT_EQ(linhas.size(), 4);
      EXPECT_EQ(linhas[2].mid(40, 5), QStringLiteral("00003"));
    }
    janela.reset();
  }
}

// An order in doubt whose rows were changed in its table, by no window of the desk: the file that
// went is not what the order holds, so the next session sends the order again with its rows,
// marked or not.
TEST_F(TransmissaoPrincipal, PedidoEmDuvidaMudadoNaTabelaVaiDeNovo) {
  const QString zip = QStringLiteral("CPD0001001000123400000000001.ZIP");
  const QString comandos = programa.pasta() + QStringLiteral("comandos.txt");
  distribuidor = std::make_unique<DistribuidorLocal>(
      QStringList{"--segura", "stor", "--segura-s", "60", "--registra-comandos", comandos});
  ASSERT_TRUE(distribuidor->pronto());
  abre();
  marcaPedidoDeTresUnidades();
  transmiteParandoNoEnvioSegurado();
  EXPECT_TRUE(programa.existe(QStringLiteral("Arquivos/EmDuvida/") + zip));
  janela.reset();
  executa("UPDATE ITENS_DOS_PEDIDOS_DE_VENDA SET QUANTIDADE_SOLICITADA = 7, "
          "PRECO_TOTAL_ITEM_SOLICITA = PRECO_TOTAL_ITEM_SOLICITA / 3 * 7");

  abre();
  janela->btnPedidos->click();
  ASSERT_TRUE(dados().PedidosMarcados.isEmpty());
  QTest::mouseClick(janela->btnTransmitir, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
  EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + zip), 2) << recebidos.toStdString();
  const QStringList linhas =
      QString::fromLatin1(PastaTransmissao::conteudoZip(distribuidor->pasta() + QStringLiteral("Entrada/") + zip))
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 4);
  EXPECT_EQ(linhas[2].mid(40, 5), QStringLiteral("00007"));
  EXPECT_EQ(coluna(janela->gridPedStatus, 1).count("Pedido enviado"), 1);
  EXPECT_TRUE(programa.log().join('\n').contains(
      "O envio anterior do pedido (0001234-00000000001) ficou em dúvida e o pedido mudou desde então: ele vai de "
      "novo com o que tem agora"))
      << programa.log().join('\n').toStdString();
}

// The menu's import tells that nothing came, with the management-system lines of the session;
// the timer's transmission, hidden, runs the same import and tells nothing.
TEST_F(TransmissaoPrincipal, ImportacaoSemPacoteSoAvisaQuandoManual) {
  distribuidor = std::make_unique<DistribuidorLocal>();
  ASSERT_TRUE(distribuidor->pronto());
  abre();
  janela->mnArqAtualizacoesClick();
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização de arquivos: Nenhum arquivo foi recebido para atualização"});
  dados().PedidosImportar = QStringList{"Arquivos do sistema gerencial:", "a.txt enviado"};
  janela->mnArqAtualizacoesClick();
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização de arquivos: Nenhum arquivo foi recebido para atualização\r"
                                           "Arquivos do sistema gerencial:\ra.txt enviado"});

  executa("UPDATE PARAMETROS_DO_SISTEMA SET INTERVALO_CONEXAO = 1");
  const QDateTime agora = DataHora(QDate(2026, 3, 15), QTime(10, 0));
  janela->tarefas().Agora = [&] { return agora; };
  bool mostrada = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] { mostrada = mostrada || (frmComunicacao && frmComunicacao->isVisible()); });
  vigia.start(5);
  janela->TimerTimer();
  vigia.stop();
  EXPECT_FALSE(mostrada);
  EXPECT_TRUE(TextosPerguntados().isEmpty());
  EXPECT_TRUE(janela->Timer->isActive());
  EXPECT_TRUE(programa.log().join('\n').contains("Conectado ao servidor de FTP"));
  EXPECT_EQ(dados().tblPARAMETROS_DO_SISTEMA.fieldByName("ULTIMA_CONEXAO").asDateTime(), agora);
  EXPECT_TRUE(dados().PedidosImportar.isEmpty());
}

// One refused package does not hide what the others brought: the promotions in force are loaded
// again, and the messages that arrived are announced on the status bar, whose panel then opens
// them and clears the notice.
TEST_F(TransmissaoPrincipal, ImportacaoEmParteRecusadaAindaAvisaAsMensagens) {
  abre();
  gera({"mensagem", "--loja", "1234", "--texto", "Bom dia"});
  gera({"promocoes", "--filial", "1001", "--uf", "RJ", "--loja", "1234"});
  ASSERT_TRUE(dados().PromocoesAtivas.isEmpty());
  gera({"retorno", "--filial", "1001", "--loja", "1234", "--pedido", "999", "--item", "123456:1:1"});  // no such order

  janela->mnArqAtualizacoesClick();
  ASSERT_NE(frmMensagens, nullptr);
  EXPECT_TRUE(frmMensagens->Memo1->toPlainText().contains("999")) << frmMensagens->Memo1->toPlainText().toStdString();
  EXPECT_FALSE(dados().PromocoesAtivas.isEmpty());
  EXPECT_TRUE(dados().NovasMensagens);
  EXPECT_EQ(painel(), "Existem novas mensagens");
  delete frmMensagens;

  clicaPainel(2);  // panel 0: nothing
  EXPECT_TRUE(dados().NovasMensagens);
  QString aberta;
  QTimer fecha;
  QObject::connect(&fecha, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      aberta = modal->objectName();
      modal->close();
    }
  });
  fecha.start(10);
  clicaPainel(janela->stsbrStatusPainel1->x() + 5);
  fecha.stop();
  EXPECT_EQ(aberta, "frmTransmissaoMensagens");
  EXPECT_FALSE(dados().NovasMensagens);
  EXPECT_EQ(painel(), "");
}

// The messages that arrived are announced even when bringing the orders page up to date fails
// afterwards (here its status table cannot be opened): that failure is dropped, the notice is not.
TEST_F(TransmissaoPrincipal, FalhaAoAtualizarOsPedidosNaoEscondeAsMensagens) {
  abre();
  dados().tblSTATUS_EM_PEDIDOS.close();
  ASSERT_TRUE(QFile::rename(programa.dados() + "STATUS_EM_PEDIDOS.DB", programa.dados() + "STATUS_EM_PEDIDOS.fora"));
  for (int vez = 1; vez <= 3; ++vez) {
    SCOPED_TRACE(vez);
    gera({"mensagem", "--loja", "1234", "--texto", QString("Bom dia %1").arg(vez)});  // each a new message
    janela->mnArqAtualizacoesClick();
    EXPECT_TRUE(dados().NovasMensagens);
    EXPECT_EQ(painel(), "Existem novas mensagens");
    dados().NovasMensagens = false;
    janela->stsbrStatusPainel1->clear();
  }
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

// A transmission asked for while a session window is open only brings that window up, and so
// does a press on the panel when no message is new.
// With no store a transmission runs the installer instead, and the window starts again on the
// folder the installer configured.
TEST_F(TransmissaoPrincipal, SemLojaRodaOInstaladorEReiniciaAJanela) {
  abre();
  executa("DELETE FROM CLIENTES");
  dados().tblCLIENTES.refresh();
  const QString instalada = programa.pasta() + "Instalada";
  programa.instaladorQueConfigura(instalada);
  janela->btnTransmitirClick();
  EXPECT_EQ(TextosPerguntados(),
            QStringList{"Não há loja cadastrada no sistema!\rExecute a configuração a partir da próxima janela!"});
  EXPECT_EQ(dados().dtbsOffLine.pasta(), instalada + '/');
  EXPECT_EQ(janela->cmbxCliente->count(), 1);
  EXPECT_EQ(dados().CodigoLojaAtual, "1234");
  EXPECT_FALSE(programa.log(instalada).join('\n').contains("Conectado"));
}

TEST_F(TransmissaoPrincipal, JanelaDeSessaoAbertaSoVemAFrente) {
  abre();
  EstadoTransmissao estado;
  auto* sessao = new TfrmComunicacao(dados().dtbsOffLine, estado);
  frmComunicacao = sessao;
  janela->btnTransmitirClick();
  EXPECT_TRUE(sessao->isVisible());
  EXPECT_FALSE(programa.log().join('\n').contains("Conectado"));
  sessao->hide();
  clicaPainel(janela->stsbrStatusPainel1->x() + 5);
  EXPECT_TRUE(sessao->isVisible());
  delete sessao;
  EXPECT_EQ(frmComunicacao, nullptr);
}
// Under a modal window only the backup runs. A tick during a session starts no second one and
// renews the connection stamp, so the next free tick starts none either; the backup left for
// later runs then.
TEST_F(TransmissaoPrincipal, TiqueSobJanelaModalEDuranteASessao) {
  distribuidor = std::make_unique<DistribuidorLocal>();
  ASSERT_TRUE(distribuidor->pronto());
  abre();
  executa("UPDATE PARAMETROS_DO_SISTEMA SET INTERVALO_CONEXAO = 2, INTERVALO_BACKUP = 1");
  QDateTime agora = DataHora(QDate(2026, 3, 15), QTime(10, 0));
  janela->tarefas().Agora = [&] { return agora; };
  const QString backup = programa.pasta() + "Backup/CLIENTES.DB";
  const auto sessoes = [this] { return programa.log().filter("Conectado ao servidor de FTP").size(); };

  QDialog modal;
  QTimer::singleShot(0, [&] {
    janela->TimerTimer();
    modal.accept();
  });
  modal.exec();
  EXPECT_TRUE(QFile::exists(backup));
  EXPECT_EQ(sessoes(), 0);

  QFile::remove(backup);
  agora = agora.addSecs(90 * 60);
  bool tique = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!frmComunicacao || tique) return;
    tique = true;
    janela->TimerTimer();
  });
  vigia.start(5);
  janela->btnTransmitirClick();
  vigia.stop();
  RespostasMensagem::limpa();
  EXPECT_TRUE(tique);
  EXPECT_FALSE(QFile::exists(backup));
  EXPECT_EQ(dados().tblPARAMETROS_DO_SISTEMA.fieldByName("ULTIMA_CONEXAO").asDateTime(), agora);

  agora = agora.addSecs(60);
  janela->TimerTimer();
  EXPECT_EQ(sessoes(), 1);
  EXPECT_TRUE(QFile::exists(backup));
}

// A close asked for while a session (shown, or the timer's hidden one, waiting on a server that
// never answers) or an import runs frees nothing under it: the session stops, and the desk closes
// once the job has returned, asked once, with its closing backup and without the unclean-shutdown
// marker. What the session would have imported waits in the work folder.
enum class Trabalho { SessaoManual, SessaoAutomatica, Importacao };

class FechamentoDuranteTrabalho : public TransmissaoPrincipal, public ::testing::WithParamInterface<Trabalho> {};

std::string nomeDoTrabalho(const ::testing::TestParamInfo<Trabalho>& info) {
  switch (info.param) {
    case Trabalho::SessaoManual: return "SessaoManual";
    case Trabalho::SessaoAutomatica: return "SessaoAutomatica";
    case Trabalho::Importacao: break;
  }
  return "Importacao";
}

TEST_P(FechamentoDuranteTrabalho, FechaQuandoOTrabalhoTermina) {
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  abre();
  DistribuidorLocal::aponta(programa.pasta(), mudo.serverPort());
  gera({"mensagem", "--loja", "1234", "--texto", "Bom dia"});
  const bool sessao = GetParam() != Trabalho::Importacao;
  // The program frees the window when it closes.
  QPointer<TfrmPrincipal> desk = janela.release();
  desk->setAttribute(Qt::WA_DeleteOnClose);

  bool pedido = false, bancoAberto = false, mensagemViva = false, marca = false, backup = true;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (pedido || !(sessao ? frmComunicacao && mudo.hasPendingConnections() : frmProgresso != nullptr)) return;
    pedido = true;
    RespostasMensagem::enfileira(mrYes);
    if (GetParam() == Trabalho::SessaoManual) desk->btnSair->click();
    else desk->close();
    bancoAberto = desk && desk->dados().dtbsOffLine.connected();
    mensagemViva = frmMensagem != nullptr;
    marca = programa.existe("PCaravela.CTL");
    backup = programa.existe("Backup/CLIENTES.DB");
    // The FTP client's farewell would wait out the silence.
    while (QTcpSocket* conexao = mudo.nextPendingConnection()) conexao->abort();
  });
  vigia.start(0);
  switch (GetParam()) {
    case Trabalho::SessaoManual: desk->btnTransmitirClick(); break;
    case Trabalho::SessaoAutomatica:
      executa("UPDATE PARAMETROS_DO_SISTEMA SET INTERVALO_CONEXAO = 1");
      desk->tarefas().Agora = [] { return DataHora(QDate(2026, 3, 15), QTime(10, 0)); };
      desk->TimerTimer();
      break;
    case Trabalho::Importacao: desk->mnArqAtualizacoesClick(); break;
  }
  vigia.stop();

  ASSERT_TRUE(pedido);
  EXPECT_TRUE(bancoAberto);
  EXPECT_TRUE(mensagemViva);
  EXPECT_TRUE(marca);
  EXPECT_FALSE(backup);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(desk.isNull());
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Encerramento do sistema: Confirma encerramento do sistema?"});
  EXPECT_TRUE(programa.existe("Backup/CLIENTES.DB"));
  EXPECT_FALSE(programa.existe("PCaravela.CTL"));
  EXPECT_EQ(programa.linhasDaTabela("MENSAGENS_RECEBIMENTO"), sessao ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Trabalhos, FechamentoDuranteTrabalho,
                         ::testing::Values(Trabalho::SessaoManual, Trabalho::SessaoAutomatica, Trabalho::Importacao),
                         nomeDoTrabalho);
}  // namespace

// The session of PedidoEmDuvidaNaoMudaAteASessaoSeguinteConferir, in a process that is killed.
TEST(SessaoMorta, Filho) {
  const QString pasta = qEnvironmentVariable("SESSAO_MORTA");
  if (pasta.isEmpty()) GTEST_SKIP();
  PastaTransmissao::transmiteNoFilho(pasta, {qEnvironmentVariable("PEDIDO_MORTO")});
  ADD_FAILURE() << "a sessão terminou";
}
