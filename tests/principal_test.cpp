#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/ModeloProdutos.h"
#include "tests/support/ProgramaDesk.h"

namespace {
class Principal : public ::testing::Test {
 protected:
  ProgramaDesk programa;
};

TEST_F(Principal, ControlesComOsNomesQueOsTestesEAsOutrasJanelasProcuram) {
  TfrmPrincipal janela;
  EXPECT_EQ(janela.objectName(), "frmPrincipal");
  EXPECT_EQ(janela.windowTitle(), "e-Norva");
  EXPECT_EQ(frmPrincipal, &janela);
  for (const char* nome : {"pnlBotoes", "cmbxCliente", "pgcntrlPrincipal", "tbshtProdutos", "tbshtPedidos",
                           "pnlProdutosPrincipal", "pnlProdutosOpcoes", "pnlProdutos", "pnlPedidos"})
    EXPECT_NE(janela.findChild<QWidget*>(nome), nullptr) << nome;
  EXPECT_EQ(janela.findChild<QToolButton*>("btnProdutos")->text(), "Produtos <F3>");
  EXPECT_EQ(janela.findChild<QToolButton*>("btnTransmitir")->text(), "Transmitir");
  EXPECT_EQ(janela.findChild<QCheckBox*>("chckbxConectado")->text(), "Permanece conectado");
  EXPECT_EQ(janela.findChild<QAction*>("mnArqBDRestaura")->text(), "&Restaura backup");
  EXPECT_EQ(janela.findChild<QAction*>("mnArqBDValida")->text(), "&Valida banco de dados");
  EXPECT_EQ(janela.findChild<QTimer*>("Timer")->interval(), 60000);
  EXPECT_FALSE(janela.Timer->isActive());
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
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas().first().titulo, "Restauração do banco de dados");
  EXPECT_EQ(RespostasMensagem::perguntas().first().texto,
            "O banco de dados será restaurado do backup após o fechamento do sistema");
  EXPECT_TRUE(RestauracaoSolicitada);
  EXPECT_TRUE(SemBackupAoSair);
  EXPECT_TRUE(BancoDadosOK);
}

TEST_F(Principal, EscolherUmaLojaNaListaTrocaALoja) {
  TfrmPrincipal janela;
  janela.FormCreate();
  janela.dados().CodigoLojaAtual.clear();
  emit janela.cmbxCliente->activated(0);
  EXPECT_EQ(janela.dados().CodigoLojaAtual, "1234");
}
}  // namespace
