/*
 * These tests check the main desk window: the object names and texts that other code looks up, a
 * saved layout that reorders and hides product grid columns, the start-up page, status tips, the
 * restore menu item and the store list. Each fixture test builds its window after a fresh
 * ProgramaDesk, so the window sees whatever the test set up through it. The on-screen test runs in
 * two processes. The parent starts a virtual display and a window manager. It then reruns this
 * same binary with an environment variable set, so that only the window test runs in the child.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "desk/principal/ExecucaoDesk.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/ModeloProdutos.h"
#include "tests/support/ProgramaDesk.h"

namespace {
class Principal : public ::testing::Test {
 protected:
  // This is built anew before each test body, ahead of the window the body creates. The layout
  // test writes its ini file through it.
  ProgramaDesk programa;
};

TEST_F(Principal, ControlesComOsNomesQueOsTestesEAsOutrasJanelasProcuram) {
  TfrmPrincipal janela;
  EXPECT_EQ(janela.objectName(), "frmPrincipal");
  EXPECT_EQ(janela.windowTitle(), "e-Norva");
  // The constructor points the global frmPrincipal at this window, which is how other windows
  // reach it.
  EXPECT_EQ(frmPrincipal, &janela);
  for (const char* nome : {"pnlBotoes", "cmbxCliente", "pgcntrlPrincipal", "tbshtProdutos", "tbshtPedidos",
                           "pnlProdutosPrincipal", "pnlProdutosOpcoes", "pnlProdutos", "pnlPedidos"})
    EXPECT_NE(janela.findChild<QWidget*>(nome), nullptr) << nome;
  EXPECT_EQ(janela.findChild<QToolButton*>("btnProdutos")->text(), "Produtos <F3>");
  EXPECT_EQ(janela.findChild<QToolButton*>("btnTransmitir")->text(), "Transmitir");
  EXPECT_EQ(janela.findChild<QCheckBox*>("chckbxConectado")->text(), "Permanece conectado");
  EXPECT_EQ(janela.findChild<QAction*>("mnArqBDRestaura")->text(), "&Restaura backup");
  EXPECT_EQ(janela.findChild<QAction*>("mnArqBDValida")->text(), "&Valida banco de dados");
  // The timer is set to one minute but is not started by the constructor.
  EXPECT_EQ(janela.findChild<QTimer*>("Timer")->interval(), 60000);
  EXPECT_FALSE(janela.Timer->isActive());
  // The grid has one column per field in ModeloProdutos::Campos, in the same order.
  EXPECT_EQ(janela.findChild<QTableView*>("gridProdutos")->model()->columnCount(),
            ModeloProdutos::Campos().size());
  EXPECT_NE(janela.findChild<QStatusBar*>("stsbrStatus"), nullptr);
  EXPECT_NE(janela.findChild<QLabel*>("stctxtAtualizacaoPrecos"), nullptr);
}

// Line i puts its column at position i; a name of no column is skipped, its position too.
TEST_F(Principal, LayoutSalvoOrdenaEEscondeAsColunasDaGrade) {
  programa.escreve("PCaravela.ini",
                   "Dados\r\n[LAYOUT]\r\nCODIGO_DO_PRODUTO=S\r\nCAMPO_QUE_NAO_HA=S\r\nDESCRICAO_DO_PRODUTO=N\r\n");
  TfrmPrincipal janela;
  // The layout is applied here, not by the constructor.
  janela.FormCreate();
  const QHeaderView* cabecalho = janela.gridProdutos->horizontalHeader();
  const int codigo = ModeloProdutos::Campos().indexOf("CODIGO_DO_PRODUTO");
  const int descricao = ModeloProdutos::Campos().indexOf("DESCRICAO_DO_PRODUTO");
  EXPECT_EQ(cabecalho->visualIndex(codigo), 0);
  EXPECT_FALSE(cabecalho->isSectionHidden(codigo));
  EXPECT_EQ(cabecalho->visualIndex(descricao), 2);
  EXPECT_TRUE(cabecalho->isSectionHidden(descricao));
  EXPECT_EQ(cabecalho->hiddenSectionCount(), 1);
}

TEST_F(Principal, PartidaDeixaAPaginaDeProdutosNaFrente) {
  TfrmPrincipal janela;
  janela.FormCreate();
  EXPECT_TRUE(janela.btnProdutos->isChecked());
  EXPECT_EQ(janela.pgcntrlPrincipal->currentWidget(), janela.tbshtProdutos);
  EXPECT_EQ(janela.stctxtAtualizacaoPrecos->text(), "domingo, 15 de março de 2026");
}

TEST_F(Principal, DicaDeUmControleVaiParaABarraDeStatus) {
  TfrmPrincipal janela;
  QStatusTipEvent dica(janela.btnProdutos->statusTip());
  QApplication::sendEvent(janela.btnProdutos, &dica);
  EXPECT_EQ(janela.stsbrStatus->currentMessage(), "Apresenta o cadastro de produtos");
  EXPECT_EQ(janela.btnProdutos->toolTip(), "Cadastro de produtos");
}

TEST_F(Principal, RestauracaoPeloMenuPedeORestauroENenhumBackup) {
  TfrmPrincipal janela;
  janela.FormCreate();
  janela.mnArqBDRestaura->trigger();
  // This is an ASSERT, so first() below is never called on an empty list.
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas().first().titulo, "Restauração do banco de dados");
  EXPECT_EQ(RespostasMensagem::perguntas().first().texto,
            "O banco de dados será restaurado do backup após o fechamento do sistema");
  // The restore is left for closing time: it is flagged, the backup on exit is skipped, and the
  // database is still marked as valid.
  EXPECT_TRUE(RestauracaoSolicitada);
  EXPECT_TRUE(SemBackupAoSair);
  EXPECT_TRUE(BancoDadosOK);
}

TEST_F(Principal, EscolherUmaLojaNaListaTrocaALoja) {
  TfrmPrincipal janela;
  janela.FormCreate();
  // Cleared so that the check below can only pass if the activation set the store code.
  janela.dados().CodigoLojaAtual.clear();
  // This emits the signal directly, as the combo box does when the user picks its first entry.
  emit janela.cmbxCliente->activated(0);
  EXPECT_EQ(janela.dados().CodigoLojaAtual, "1234");
}

// Set in the child that runs on a display with a window manager.
const char* const VariavelTelaComGerenciador = "PRINCIPAL_TELA_COM_GERENCIADOR";

// The desk as the program starts it, restored from maximised by the window manager (its button
// or a double click on the title): its frame at the screen's corner, the title bar on screen. Only
// a window manager frames a window, so this runs in the child started below.
TEST(PrincipalNaTela, RestauradaDaMaximizacaoComOTituloNaTela) {
  // In a normal run there is no window manager, so this test is skipped here and run only by the
  // child.
  if (!qEnvironmentVariableIsSet(VariavelTelaComGerenciador)) GTEST_SKIP() << "run by PrincipalComGerenciador";
  ProgramaDesk programa;
  ExecucaoDesk desk;
  ASSERT_TRUE(desk.inicia(0));
  desk.exibe();
  TfrmPrincipal& janela = *desk.janela();
  // Only a window manager frames a window, so a frame geometry that differs from the client
  // geometry shows the window is managed as well as maximised.
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela.isMaximized() && janela.frameGeometry() != janela.geometry(); }, 10000));
  // Clearing the states on the native window is what restoring it from maximised does.
  janela.windowHandle()->setWindowStates(Qt::WindowNoState);
  const QPoint canto = janela.screen()->availableGeometry().topLeft();
  // The wait's result is not checked; the EXPECTs below report whatever state was reached,
  // including after the 10 s timeout.
  QTest::qWaitFor([&] { return !janela.isMaximized() && janela.frameGeometry().topLeft() == canto; }, 10000);
  EXPECT_FALSE(janela.isMaximized());
  EXPECT_EQ(janela.frameGeometry().topLeft(), canto);
  EXPECT_GT(janela.geometry().top(), janela.frameGeometry().top()) << "a title bar above the client area";
}

// A virtual display of the common pharmacy PC's size with a window manager (Xvfb and openbox),
// and this test program on it.
TEST(PrincipalComGerenciador, RestauradaDaMaximizacaoComOTituloNaTela) {
  // The child skips this test so it does not start yet another display.
  if (qEnvironmentVariableIsSet(VariavelTelaComGerenciador)) GTEST_SKIP();
  QProcess tela;
  // With -displayfd 1, Xvfb picks a free display and writes its number, ended by a newline, to
  // standard output.
  tela.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")});
  ASSERT_TRUE(tela.waitForStarted(10000)) << "Xvfb (Debian xvfb)";
  QByteArray numero;
  while (!numero.contains('\n') && tela.waitForReadyRead(10000)) numero += tela.readAllStandardOutput();
  // If Xvfb stops writing before the newline, waitForReadyRead fails and the loop ends without it.
  ASSERT_TRUE(numero.contains('\n')) << "Xvfb gave no display";
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  // For example, an output of "99\n" becomes DISPLAY=:99.
  ambiente.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(numero.trimmed()));

  // openbox runs its start-up command once it manages the display.
  QTemporaryDir pasta;
  const QString pronto = pasta.filePath(QStringLiteral("pronto"));
  QProcess gerenciador;
  gerenciador.setProcessEnvironment(ambiente);
  // The file appears only after openbox runs its start-up command, which makes it the readiness
  // signal for the wait below.
  gerenciador.start(QStringLiteral("openbox"), {QStringLiteral("--startup"), QStringLiteral("touch ") + pronto});
  ASSERT_TRUE(gerenciador.waitForStarted(10000)) << "openbox (Debian openbox)";
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(pronto); }, 10000)) << "openbox did not start";

  QProcess filho;
  // The variable is added after openbox was started, so only the child process carries it.
  ambiente.insert(QLatin1String(VariavelTelaComGerenciador), QStringLiteral("1"));
  filho.setProcessEnvironment(ambiente);
  filho.setProcessChannelMode(QProcess::MergedChannels);
  // The xcb platform makes the child use the X display, and the filter limits it to the on-screen
  // test.
  filho.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--gtest_filter=PrincipalNaTela.*")});
  // The child gets two minutes, and is killed if it has not finished by then.
  const bool terminou = filho.waitForFinished(120000);
  if (!terminou) filho.kill();
  const QByteArray saida = filho.readAll();
  // The display and window manager are stopped before the assertions, because a failed ASSERT
  // returns early.
  gerenciador.terminate();
  tela.terminate();
  gerenciador.waitForFinished(5000);
  tela.waitForFinished(5000);
  ASSERT_TRUE(terminou) << saida.constData();
  EXPECT_EQ(filho.exitCode(), 0) << saida.constData();
  // A skipped test still exits with 0, so this line checks that the child's test actually ran and
  // passed.
  EXPECT_TRUE(saida.contains("[       OK ] PrincipalNaTela")) << saida.constData();
}
}  // namespace
