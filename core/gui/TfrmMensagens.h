#pragma once
// The window listing the messages of an import. It may stay open while the user works; a later
// import reuses it while it exists. Closing frees it.
#include <QWidget>

class BarraFechar;
class QPlainTextEdit;
class QToolButton;

class TfrmMensagens : public QWidget {
  Q_OBJECT

 public:
  TfrmMensagens();
  ~TfrmMensagens() override;

  // The one call of an import's caller: the existing window or a new one, holding only these messages.
  static TfrmMensagens* Mostra(const QString& mensagens);

  QPlainTextEdit* Memo1 = nullptr;
  BarraFechar* pnlBotoes = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 private slots:
  void spdbtnCancelarClick();
};

extern TfrmMensagens* frmMensagens;
