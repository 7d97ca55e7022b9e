#pragma once
// The bank slip of a bill: the distributor's slip page in a browser, in a modal window that
// MostraBoletoBancario creates, shows and frees. The window never frees itself: its one owner
// is whoever created it.
#include <QDialog>
#include <QString>
#include <QUrl>

class QToolButton;
class QWebEngineLoadingInfo;
class QWebEngineView;
class QWidget;
class BarraFechar;

class TfrmBoletoBancario : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBoletoBancario(QWidget* pai = nullptr);
  ~TfrmBoletoBancario() override;  // FormDestroy

  void Navega(const QUrl& endereco);
  // Why the slip page could not be shown; empty while nothing failed.
  const QString& Falha() const { return falha_; }

  QWebEngineView* browser = nullptr;
  BarraFechar* pnlBotoes = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnCancelarClick();

 private:
  void carregamento(const QWebEngineLoadingInfo& info);

  QUrl endereco_;
  QString falha_;
};

extern TfrmBoletoBancario* frmBoletoBancario;

// Shows the slip page at Endereco until the user closes the window; a failure is told to the user
// and gives false.
bool MostraBoletoBancario(const QString& Endereco);
