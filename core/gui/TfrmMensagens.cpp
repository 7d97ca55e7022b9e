/*
 * Builds the window that lists an import's messages in a read-only text area above a close bar.
 * The constructor publishes the instance in frmMensagens, and Mostra reuses it while that pointer
 * is set. The window deletes itself when closed, and its destructor clears the pointer.
 */
#include "core/gui/TfrmMensagens.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/BarraFechar.h"

TfrmMensagens* frmMensagens = nullptr;

TfrmMensagens::TfrmMensagens()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMaximizeButtonHint) {
  setObjectName(QStringLiteral("frmMensagens"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("Mensagens da atualização"));
  resize(520, 360);
  // Centres the window on the available area of its screen, but only when a screen is known.
  if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  layout->addWidget(Memo1);
  pnlBotoes = new BarraFechar(this);
  spdbtnCancelar = pnlBotoes->botao();
  layout->addWidget(pnlBotoes);
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmMensagens::spdbtnCancelarClick);

  // Set last, once every child exists, so Mostra never finds a half-built window.
  frmMensagens = this;
}

TfrmMensagens::~TfrmMensagens() {
  // Cleared only if this is still the published window, so destroying a window that was replaced
  // does not forget its successor.
  if (frmMensagens == this) frmMensagens = nullptr;
}

TfrmMensagens* TfrmMensagens::Mostra(const QString& mensagens) {
  // A window that is already open gets its text replaced, not appended to, and is raised.
  TfrmMensagens* janela = frmMensagens ? frmMensagens : new TfrmMensagens;
  janela->Memo1->setPlainText(mensagens);
  janela->show();
  janela->raise();
  return janela;
}

void TfrmMensagens::spdbtnCancelarClick() { close(); }
