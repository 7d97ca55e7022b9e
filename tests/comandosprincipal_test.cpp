// The main window's commands: every menu item, button and function key and what it does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "core/platform/AbreNoSistema.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"

namespace {
class Comandos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The help file is copied beside the program so that the help button and F1 have a file to
    // hand to the desktop. efeitos() reports every address relative to programa.pasta().
    QFile::copy(QStringLiteral(PROGRAM_FOLDER "/e-Norva.html"), programa.pasta() + "e-Norva.html");
    AbrePrincipal(janela, programa.dados());
    janela.resize(1000, 700);
    // The window must be shown for activateWindow and qWaitForWindowActive in ativa(), and for the
    // isVisible checks made after each command.
    janela.show();
    // The list of opened addresses is emptied here, so whatever efeitos() later reports was handed
    // over by the command under test.
    EnderecosAbertos::limpa();
  }

  // The window in front of the others again, as after a modal window closed.
  void ativa() {
    janela.activateWindow();
    // A failed ASSERT only returns from ativa, so tecla still sends its key after a failed
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  }

  void tecla(int tecla) {
    ativa();
    // The key goes to the focused widget, so handlers tied to that control see it, such as F1's
    // help context or F3 on the orders grid. With nothing focused, it goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &janela, Qt::Key(tecla));
  }

  // Runs a menu item, a button or a function key ("F8") by its name.
  void aciona(const QString& comando) {
    // Names starting with 'F' are treated as function keys. "F8" gives Qt::Key_F1 + 8 - 1, which
    // is Key_F8 because the Qt F-key codes are consecutive. Any action or button name starting
    // with 'F' would be taken for a key.
    if (comando.startsWith('F')) return tecla(Qt::Key_F1 + comando.mid(1).toInt() - 1);
    // Actions are looked up before buttons, so a button sharing an action's object name is never
    // clicked.
    if (auto* item = janela.findChild<QAction*>(comando)) return item->trigger();
    auto* botao = janela.findChild<QToolButton*>(comando);
    // A name that matches neither an action nor a button fails the test with that name in the
    // message.
    ASSERT_NE(botao, nullptr) << comando.toStdString();
    botao->click();
  }

  // What the command did: the windows it opened (each closed at once), the messages it showed,
  // what it handed to the desktop, the page it brought to front.
  QStringList efeitos(const QString& comando) {
    QStringList e;
    // A disabled item is listed first, but the command is still run, so the list shows the
    // disabled state and any effect it had anyway.
    if (auto* item = janela.findChild<QAction*>(comando); item && !item->isEnabled()) e << "desabilitado";
    // This is the page before the command; it is compared at the end so that only a change of page
    // is reported.
    QWidget* pagina = janela.pgcntrlPrincipal->currentWidget();
    QTimer fecha;
    // A modal window blocks inside aciona until it closes. This timer fires from that nested event
    // loop, records the modal's object name and closes it, so aciona can return. Without it the
    // test would hang on the first window.
    QObject::connect(&fecha, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        e << modal->objectName();
        modal->close();
      }
    });
    fecha.start(10);
    aciona(comando);
    fecha.stop();
    // Messages are read from RespostasMensagem after the run, so their entries come after the
    // window names. Clearing them keeps one case from leaking into the next.
    for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) e << "mensagem: " + p.titulo;
    RespostasMensagem::limpa();
    for (const QUrl& u : EnderecosAbertos::lista())
      e << "abre: " + u.toLocalFile().mid(programa.pasta().size()) + (u.hasFragment() ? "#" + u.fragment() : "");
    EnderecosAbertos::limpa();
    // Pressing a page key while that page is already current yields no entry. That is why the
    // command test first switches to the other page.
    if (janela.pgcntrlPrincipal->currentWidget() != pagina)
      e << "página " + janela.pgcntrlPrincipal->currentWidget()->objectName();
    return e;
  }

  ProgramaDesk programa;
  TfrmPrincipal janela;
};

// The whole menu bar is compared as text, with "-" for separators and " >" for submenus. The
// buttons are compared as text, tooltip and status tip, in the order findChildren returns them.
TEST_F(Comandos, MenusNaOrdemComTextosESeparadores) {
  QStringList menus;
  for (QAction* menu : janela.mnMenu->actions()) {
    QStringList itens;
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) itens << "-";
      else if (item->menu()) itens << item->text() + " >";
      else itens << item->text();
    }
    menus << menu->text() + ": " + itens.join(", ");
  }
  EXPECT_EQ(menus, (QStringList{"&Arquivo: &Atualizações, &Produtos, Pr&omoções, &Notas fiscais, Notas eletrôn&icas (NF-e), "
                                "&Títulos a pagar, &Devoluções, &Estatísticas OL, &Lojas, -, &Banco de dados >, -, Sai&r",
                                "&Pedidos: &Novo, E&xcluir, &Duplicar, Aplicar promoção negociada, -, &Importação, "
                                "Marcar para envio",
                                "&Transmissão: &Transmitir arquivos, -, &Mensagens",
                                "&Relatórios: Notas fiscais, &Pedidos de compra, Itens não atendidos",
                                "&Opções: &Ocorrências, Layout da tabela, &Sistema", "A&juda: &Sobre"}));
  EXPECT_EQ(janela.mnArquivoNotasEletronicas->statusTip(),
            "Abre a pasta que contém as notas eletrônicas (NF-e) recebidas.");
  EXPECT_EQ(janela.mnRelatoriosItensNaoAtendidos->statusTip(),
            "Seleção e geração do relatório de pedidos de compra com itens faltantes");
  // An empty status tip is part of the expected state, not a gap in the check.
  EXPECT_TRUE(janela.mnArquivoEstatsticasOL->statusTip().isEmpty());

  QStringList botoes;
  for (QToolButton* b : janela.pnlBotoes->findChildren<QToolButton*>())
    botoes << b->text() + " | " + b->toolTip() + " | " + b->statusTip();
  EXPECT_EQ(botoes,
            (QStringList{"Produtos <F3> | Cadastro de produtos | Apresenta o cadastro de produtos",
                         "Pedidos <F4> | Cadastro de pedidos | Apresenta os pedidos e seus itens ",
                         "Novo Pedido <F7> | Criação de pedido de compra | Cria um pedido de compra",
                         "Relatórios <F8> | Geração de relatórios | Gera relatórios de pedidos, notas fiscais e itens faltantes",
                         "Ocorrências <F9> | Ocorrências do sistema | Apresenta as ocorrências (atualizações, erros) do sistema",
                         "Transmitir | Transmissão de arquivos | Envia e recebe arquivos",
                         "Ajuda <F1> | Ajuda | Abre a tela de ajuda do programa",
                         "Sair | Fecha o programa | Encerra a execução do programa"}));
}

// Each command reaches its handler: a window opened modally, a message, the desktop, a page.
TEST_F(Comandos, CadaItemBotaoETeclaFazOQueDeve) {
  // Each case pairs a command with the exact list efeitos() must return. The list runs in this
  // order: disabled marker, modal names, message titles, opened addresses, page change.
  const struct {
    const char* comando;
    QStringList efeito;
  } casos[] = {
      {"mnArqAtualizacoes", {"mensagem: Atualização de arquivos"}},  // nothing received
      {"mnArquivoProdutos", {"página tbshtProdutos"}},
      {"mnArquivoPromocoes", {"frmPromocoes"}},
      {"mnArquivoNotasfiscais", {"frmEspelhoNF"}},
      {"mnArquivoNotasEletronicas", {"mensagem: Notas Fiscais Eletrônicas", "abre: NFe"}},
      {"mnArquivoTitulosAPagar", {"frmTitPag"}},
      {"mnArquivoDevolucoes", {"frmDevolucoes"}},
      {"mnArquivoEstatsticasOL", {"frmEstatisticasOL"}},
      {"mnArquivoLojas", {"frmArquivoLojas"}},
      {"mnArqBDRestaura", {"mensagem: Restauração do banco de dados"}},
      {"mnArqBDValida", {"mensagem: Validação do banco de dados"}},
      {"mnArquivoSair", {"mensagem: Encerramento do sistema"}},
      {"mnPedidosNovo", {"frmSelecaoLoja"}},
      {"mnPedidosExcluir", {}},  // no order yet
      {"mnPedidosDuplicar", {"frmDupPed"}},
      {"mnPedidosAplicarPromocaoNegociada", {"frmAplicarPromoNegoc"}},
      {"mnPedidosImportar", {"mensagem: Diretório de pedidos"}},  // the store names no folder
      {"mnPedidosMarcar", {}},  // no order under the cursor
      {"mnTransmissaoTransmitir", {"mensagem: RAS", "mensagem: Atualização de arquivos"}},  // no modem here
      {"mnTransmissaoMensagens", {"frmTransmissaoMensagens"}},
      {"mnRelatoriosNotasFiscais", {"frmSelecaoDados"}},
      {"mnRelatoriosPedidos", {"frmSelecaoDados"}},
      {"mnRelatoriosItensNaoAtendidos", {"frmSelecaoDados"}},
      {"mnOpcoesOcorrencias", {"frmLogs"}},
      {"Layoutdatabela1", {"frmLayout"}},
      {"mnOpcoesSistema", {"frmParametrosSistema"}},
      {"mnAjudaSobre", {"frmAbout"}},
      {"btnPedidos", {"página tbshtPedidos"}},
      {"btnProdutos", {"página tbshtProdutos"}},
      {"spdbtnNovoPedido", {"frmSelecaoLoja"}},
      {"btnRelatorios", {"frmSelecaoDados"}},
      {"spdbtnLogs", {"frmLogs"}},
      {"btnAjuda", {"abre: e-Norva.html"}},
      {"btnSair", {"mensagem: Encerramento do sistema"}},
      {"F4", {"página tbshtPedidos"}},
      {"F3", {"página tbshtProdutos"}},
      {"F7", {"frmSelecaoLoja"}},
      {"F8", {"frmSelecaoDados"}},
      {"F9", {"frmLogs"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.comando);
    // A page switch starts from the other page.
    if (c.efeito.value(0) == "página tbshtProdutos") janela.pgcntrlPrincipal->setCurrentWidget(janela.tbshtPedidos);
    if (c.efeito.value(0) == "página tbshtPedidos") janela.pgcntrlPrincipal->setCurrentWidget(janela.tbshtProdutos);
    EXPECT_EQ(efeitos(c.comando), c.efeito);
    // The window stays visible after every case, including both Sair commands, whose confirmation
    // appears only as a message.
    EXPECT_TRUE(janela.isVisible());
  }
}

// The occurrence viewer's failure to open is ignored: no window, no message, the desk goes on.
TEST_F(Comandos, FalhaDoVisualizadorDeOcorrenciasEIgnorada) {
  // With the occurrences table file removed, F9 must give an empty list: no frmLogs window and no
  // message.
  ASSERT_TRUE(QFile::remove(programa.dados() + "LOGS_DE_OCORRENCIA.DB"));
  EXPECT_EQ(efeitos("F9"), QStringList{});
  EXPECT_TRUE(janela.isVisible());
}

// F3 on the orders page makes the order under the orders cursor the current order; F4 only
// switches the page.
TEST_F(Comandos, F3CarregaOPedidoSobOCursorEF4SoTrocaAPagina) {
  qint64 numero = 0;
  for (int i = 0; i < 2; ++i) {
    // CriaPedidoDeCompra opens the store selector modally. This zero-delay timer, queued before
    // the call, runs inside the selector's event loop and clicks OK, so each of the two creations
    // completes.
    QTimer::singleShot(0, [] {
      auto* seletor = qobject_cast<TfrmSelecaoLoja*>(QApplication::activeModalWidget());
      ASSERT_NE(seletor, nullptr);
      QTest::mouseClick(seletor->spdbtnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(janela.pedidos().CriaPedidoDeCompra(true, 0, 0, 0, numero));
  }
  PedidoAtual& pedido = janela.dados().Pedido;
  // After two creations the current order is the second one, number 2.
  ASSERT_EQ(pedido.NumeroPedidoAtual, 2);

  tecla(Qt::Key_F4);
  EXPECT_EQ(janela.pgcntrlPrincipal->currentWidget(), janela.tbshtPedidos);
  EXPECT_TRUE(janela.btnPedidos->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), janela.gridPedidos);
  // Moving the orders grid cursor to row 0 does not change the current order by itself; it stays 2
  // until F3.
  janela.gridPedidos->setCurrentIndex(janela.gridPedidos->model()->index(0, 0));
  EXPECT_EQ(pedido.NumeroPedidoAtual, 2);

  tecla(Qt::Key_F3);
  EXPECT_EQ(janela.pgcntrlPrincipal->currentWidget(), janela.tbshtProdutos);
  EXPECT_TRUE(janela.btnProdutos->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), janela.gridProdutos);
  // F3 pressed with the orders page current loads the order under the cursor, number 1, and the
  // order summary shows it.
  EXPECT_EQ(pedido.NumeroPedidoAtual, 1);
  EXPECT_EQ(janela.resumoPedido->dbdtPedidoNumero->text(), "1");
}

// F1 opens the help at the context of the control with the focus, or at the default topic.
TEST_F(Comandos, F1AbreAAjudaNoContextoDoControleComFoco) {
  // Each case pairs a control with the address F1 must open. cmbxCliente has no context, so it
  // opens the plain help file.
  const struct {
    QWidget* controle;
    QStringList efeito;
  } casos[] = {
      {janela.gridProdutos, {"abre: e-Norva.html#contexto-5000"}},
      {janela.gridPEDITENS, {"abre: e-Norva.html#contexto-5010"}},
      {janela.chckbxConectado, {"abre: e-Norva.html#contexto-5065"}},
      {janela.cmbxCliente, {"abre: e-Norva.html"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.controle->objectName().toStdString());
    // Controls hidden on the current page are shown by switching to the orders page first, because
    // a hidden widget cannot take focus.
    if (!c.controle->isVisible()) janela.btnPedidos->click();
    c.controle->setFocus();
    EXPECT_EQ(efeitos("F1"), c.efeito);
  }
}

// The store table is read again however the store editor ended, also after its failure.
TEST_F(Comandos, FecharOEditorDeLojasReleAsLojasMesmoAposFalha) {
  {
    // A second store row is written straight into the CLIENTES file, bypassing the window's
    // tblCLIENTES, which still counts 1.
    Table lojas(janela.dados().dtbsOffLine, "CLIENTES");
    lojas.open();
    lojas.append();
    lojas.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
    lojas.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(5678);
    lojas.fieldByName("NOME_ENTIDADE_COMERCIAL").setAsString("DROGARIA NOVA");
    lojas.post();
    SalvaTabela(lojas);
  }
  // Without the delivery routes table, the store editor reports a failure, which is checked below
  // as an extra entry.
  QFile::remove(programa.dados() + "ROTAS_DE_ENTREGA.DB");
  ASSERT_EQ(janela.dados().tblCLIENTES.recordCount(), 1);
  const QStringList efeito = efeitos("mnArquivoLojas");
  ASSERT_FALSE(efeito.isEmpty());
  EXPECT_EQ(efeito.first(), "frmArquivoLojas");
  EXPECT_GT(efeito.size(), 1);  // the editor's failure was told
  // A count of 2 shows the window reread the stores after the editor closed, even though it
  // failed.
  EXPECT_EQ(janela.dados().tblCLIENTES.recordCount(), 2);
}

// The message is closed before the file manager opens the invoices' folder beside the program.
TEST_F(Comandos, NotasEletronicasMensagemEDepoisAPasta) {
  // Canned answers are switched off and a presenter is installed that captures the question. It
  // also records how many addresses had been opened at that moment. Both are restored right after
  // the trigger.
  RespostasMensagem::desativa();
  PerguntaMensagem perguntada;
  qsizetype abertasAntes = -1;
  DefineApresentadorMensagem([&](const PerguntaMensagem& p) {
    perguntada = p;
    abertasAntes = EnderecosAbertos::lista().size();
    return mrOk;
  });
  janela.mnArquivoNotasEletronicas->trigger();
  DefineApresentadorMensagem({});
  RespostasMensagem::ativa();
  EXPECT_EQ(perguntada.titulo, "Notas Fiscais Eletrônicas");
  EXPECT_EQ(perguntada.texto,
            "Você pode visualizar as notas fiscais eletrônicas acessando o \rsite www.nfe.fazenda.gov.br e baixando o "
            "aplicativo desenvolvido pela Receita Federal");
  EXPECT_EQ(perguntada.tipo, mtInformation);
  EXPECT_EQ(perguntada.botoes, mbOK);
  // Zero addresses when the message was shown proves the message comes before the folder is handed
  // to the desktop.
  EXPECT_EQ(abertasAntes, 0);
  EXPECT_EQ(EnderecosAbertos::lista(), QList<QUrl>{QUrl::fromLocalFile(programa.pasta() + "NFe")});
}
}  // namespace
