// The splash: a frameless picture on top of everything, centred, gone with its global.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QLabel>
#include <QScreen>

#include "desk/principal/TfrmSplash.h"

namespace {

// Constructing the splash sets the global frmSplash to it and shows it at once, frameless, kept on
// top and centred on its screen's available area within 2 pixels, with Image1 covering the whole
// window and scaling a non-null picture. Deleting it clears the global.
TEST(Splash, VisibleFromCreationWithThePictureFillingIt) {
  TfrmSplash janela;
  EXPECT_EQ(frmSplash, &janela);
  EXPECT_TRUE(janela.isVisible());
  EXPECT_TRUE(janela.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(janela.windowFlags() & Qt::WindowStaysOnTopHint);
  const QPoint centro = janela.screen()->availableGeometry().center();
  EXPECT_LE((janela.frameGeometry().center() - centro).manhattanLength(), 2);

  EXPECT_EQ(janela.Image1->geometry(), janela.rect());
  EXPECT_TRUE(janela.Image1->hasScaledContents());
  EXPECT_FALSE(janela.Image1->pixmap().isNull());
  EXPECT_EQ(QImageReader(QStringLiteral(":/desk/splash.jpg")).format(), "jpeg");
}

TEST(Splash, FreeingClearsTheGlobal) {
  delete new TfrmSplash;
  EXPECT_EQ(frmSplash, nullptr);
}

}  // namespace
