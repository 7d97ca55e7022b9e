// The about box: its texts and how it ends.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "desk/principal/TfrmAbout.h"

namespace {

// Finds the label by object name. A missing label gives "<no label>", so the comparison fails with
// that text rather than crashing.
QString texto(QWidget& janela, const char* nome) {
  auto* rotulo = janela.findChild<QLabel*>(QString::fromLatin1(nome));
  return rotulo ? rotulo->text() : QStringLiteral("<no label>");
}

TEST(Sobre, ShowsTheProductAndTheFullVersion) {
  TfrmAbout janela;
  EXPECT_EQ(janela.windowTitle(), "Sobre...");
  EXPECT_EQ(texto(janela, "ProductName"), QString::fromUtf8("Pedido Eletrônico e-Norva"));
  EXPECT_TRUE(janela.findChild<QLabel*>("ProductName")->font().bold());
  EXPECT_EQ(texto(janela, "Version"), QString::fromUtf8("Versão ") + QStringLiteral(VERSAO_PROGRAMA));
  // The version must have four dot-separated parts.
  EXPECT_EQ(QStringLiteral(VERSAO_PROGRAMA).count('.'), 3);
  EXPECT_FALSE(texto(janela, "Copyright").isEmpty());
  EXPECT_FALSE(janela.findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
}

TEST(Sobre, OkEndsTheDialog) {
  TfrmAbout janela;
  // open() shows the dialog without blocking, so the click can be sent. OK then hides it with the
  // Accepted result.
  janela.open();
  QTest::mouseClick(janela.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
  EXPECT_FALSE(janela.isVisible());
  EXPECT_EQ(janela.result(), QDialog::Accepted);
}

}  // namespace
