// The wait window: form, captions across shows and the busy indicator.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QScreen>

#include "core/gui/Medidas.h"
#include "desk/comum/TfrmAguarde.h"

namespace {

// True when the window's frame centre lies within 2 pixels (Manhattan distance) of the centre of
// its screen's free area, which allows for rounding.
bool centrada(const QWidget& janela) {
  const QPoint centro = janela.screen()->availableGeometry().center();
  return (janela.frameGeometry().center() - centro).manhattanLength() <= 2;
}

// A QProgressBar with maximum 0 runs in its indeterminate, busy mode, which is taken here as
// animating.
bool animando(const TfrmAguarde& janela) { return janela.Animate1->maximum() == 0; }

TEST(Aguarde, FormAtRest) {
  TfrmAguarde janela;
  EXPECT_EQ(frmAguarde, &janela);
  EXPECT_EQ(janela.windowTitle(), "Aguarde...");
  EXPECT_EQ(janela.size(), TamanhoEmPixels(janela.fontMetrics(), {168, 81}));
  EXPECT_EQ(janela.windowType(), Qt::Tool);
  EXPECT_FALSE(janela.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(centrada(janela));
  EXPECT_FALSE(janela.isVisible());
  EXPECT_FALSE(animando(janela));
}

// A second MostraAguarde while the window is shown keeps the first caption. Hiding stops the
// animation, and only the next show takes the new caption.
TEST(Aguarde, FirstCaptionStaysUntilHidden) {
  TfrmAguarde janela;
  janela.MostraAguarde(QStringLiteral("Restaurando backup..."));
  janela.MostraAguarde(QStringLiteral("Selecionando promocoes..."));
  EXPECT_TRUE(janela.isVisible());
  EXPECT_EQ(janela.windowTitle(), "Restaurando backup...");
  EXPECT_TRUE(animando(janela));

  janela.hide();
  EXPECT_FALSE(animando(janela));

  janela.MostraAguarde(QStringLiteral("Selecionando promocoes..."));
  EXPECT_EQ(janela.windowTitle(), "Selecionando promocoes...");
  EXPECT_TRUE(animando(janela));
}

// Construction points the global frmAguarde at the window, and destruction sets it back to null.
TEST(Aguarde, FreeingClearsTheGlobal) {
  delete new TfrmAguarde;
  EXPECT_EQ(frmAguarde, nullptr);
}

}  // namespace
