// The import messages window: reused while open, fresh after closing, closed by its button.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "core/gui/TfrmMensagens.h"

namespace {

// Runs pending deleteLater deletions now, so a window that deletes itself on closing is gone
// before the checks.
void liberaFechadas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QPlainTextEdit* memo(QWidget* janela) { return janela->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

TEST(Mensagens, ShowsTheMessagesReadOnly) {
  // Mostra returns the window and also stores it in the global frmMensagens.
  QPointer<TfrmMensagens> janela = TfrmMensagens::Mostra(QStringLiteral("Pacote 1 importado\nPacote 2 com erro"));
  ASSERT_FALSE(janela.isNull());
  EXPECT_EQ(frmMensagens, janela.data());
  EXPECT_TRUE(janela->isVisible());
  EXPECT_FALSE(janela->isModal());
  // The window is centred on its screen's available area, within 10 pixels of Manhattan distance.
  EXPECT_LE((janela->geometry().center() - janela->screen()->availableGeometry().center()).manhattanLength(), 10);
  EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("Mensagens da atualização"));
  ASSERT_NE(memo(janela), nullptr);
  EXPECT_TRUE(memo(janela)->isReadOnly());
  EXPECT_EQ(memo(janela)->toPlainText(), "Pacote 1 importado\nPacote 2 com erro");
  delete janela.data();
  EXPECT_EQ(frmMensagens, nullptr);
}

TEST(Mensagens, ALaterImportReusesTheOpenWindowWithOnlyItsMessages) {
  QPointer<TfrmMensagens> primeira = TfrmMensagens::Mostra(QStringLiteral("antiga"));
  QPointer<TfrmMensagens> segunda = TfrmMensagens::Mostra(QStringLiteral("nova"));
  // The second call returns the open window, and its text is replaced by the new messages, not
  // added to the old ones.
  EXPECT_EQ(primeira.data(), segunda.data());
  EXPECT_EQ(memo(segunda)->toPlainText(), "nova");
  delete segunda.data();
}

TEST(Mensagens, ClosingFreesItAndTheNextImportOpensAFreshWindow) {
  QPointer<TfrmMensagens> primeira = TfrmMensagens::Mostra(QStringLiteral("antiga"));
  auto* fechar = primeira->findChild<QToolButton*>(QStringLiteral("spdbtnCancelar"));
  ASSERT_NE(fechar, nullptr);
  EXPECT_EQ(fechar->text(), "Fecha&r");
  QTest::mouseClick(fechar, Qt::LeftButton);
  // Closing schedules the window's deletion; the pointer and the global are both cleared only
  // after that deletion has run.
  liberaFechadas();
  EXPECT_TRUE(primeira.isNull());
  EXPECT_EQ(frmMensagens, nullptr);

  QPointer<TfrmMensagens> segunda = TfrmMensagens::Mostra(QStringLiteral("nova"));
  EXPECT_EQ(memo(segunda)->toPlainText(), "nova");
  delete segunda.data();
}

TEST(Mensagens, TheCloseButtonKeepsTenPixelsFromTheRightEdge) {
  QPointer<TfrmMensagens> janela = TfrmMensagens::Mostra(QString());
  auto* fechar = janela->findChild<QToolButton*>(QStringLiteral("spdbtnCancelar"));
  for (int largura : {400, 700}) {
    SCOPED_TRACE(largura);
    janela->resize(largura, 300);
    // Lets the resize be laid out before the button's geometry is read.
    QCoreApplication::processEvents();
    // right() is the last pixel inside the button, so the gap is width − right() − 1; it stays 10
    // at both widths.
    EXPECT_EQ(fechar->parentWidget()->width() - fechar->geometry().right() - 1, 10);
    EXPECT_EQ(fechar->parentWidget()->width(), largura);
  }
  delete janela.data();
}

}  // namespace
