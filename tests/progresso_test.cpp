// The progress window: its controls at rest and how it ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include "core/gui/Medidas.h"
#include "core/gui/TfrmProgresso.h"

namespace {

TEST(Progresso, ControlsAtRest) {
  TfrmProgresso janela;
  // Building the window sets the global frmProgresso, which the later tests expect cleared when it
  // is freed.
  EXPECT_EQ(frmProgresso, &janela);
  EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Atualização"));
  const QFontMetrics fonte = janela.fontMetrics();
  // Sizes are given in dialog units converted through the window's own font metrics, so the checks
  // hold under any font.
  EXPECT_EQ(janela.size(), TamanhoEmPixels(fonte, {294, 87}));
  EXPECT_EQ(janela.lblTitulo->text(), "Atualizando ");
  EXPECT_EQ(janela.lblTitulo->width(), LarguraEmPixels(fonte, 256));
  EXPECT_TRUE(janela.lblTitulo->font().bold());
  EXPECT_TRUE(janela.lblTitulo->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(janela.ProgressBar1->size(), TamanhoEmPixels(fonte, {256, 16}));
  EXPECT_EQ(janela.lblStatus->text(), "1 / 1");
  EXPECT_EQ(janela.lblStatus->width(), LarguraEmPixels(fonte, 70));
  EXPECT_TRUE(janela.lblStatus->alignment() & Qt::AlignRight);
  // The status label shares the bar's right edge and sits below the bar.
  EXPECT_EQ(janela.lblStatus->geometry().right(), janela.ProgressBar1->geometry().right());
  EXPECT_GT(janela.lblStatus->y(), janela.ProgressBar1->y());
  EXPECT_FALSE(janela.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(Progresso, ClosingFreesItAndClearsTheGlobal) {
  QPointer<TfrmProgresso> janela = new TfrmProgresso;
  janela->show();
  janela->close();
  // close() only schedules deletion. Flushing DeferredDelete events performs the deletion before
  // the QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(janela.isNull());
  EXPECT_EQ(frmProgresso, nullptr);
}

TEST(Progresso, FreeingClearsTheGlobal) {
  delete new TfrmProgresso;
  EXPECT_EQ(frmProgresso, nullptr);
}

TEST(Progresso, EscDoesNotEndTheOperationsWindow) {
  QPointer<TfrmProgresso> janela = new TfrmProgresso;
  janela->show();
  QTest::keyClick(janela.data(), Qt::Key_Escape);
  // Flushed so that, had Esc scheduled deletion, the QPointer would already be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(janela.isNull());
  EXPECT_TRUE(janela->isVisible());
  // Freed by hand because Esc left the window open.
  delete janela.data();
}

}  // namespace
