#include "desk/principal/ExecucaoDesk.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

#include "core/AcessoBanco.h"
#include "core/gui/CaixaTexto.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/principal/TfrmSplash.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"

ExecucaoDesk::ExecucaoDesk() = default;

ExecucaoDesk::~ExecucaoDesk() {
  delete janela_;
  delete frmQtdeSolicitada;
  delete frmItensEPromocoes;
  delete frmSplash;
  caixaTexto_.reset();
  FechaLog();
}

bool ExecucaoDesk::inicia(unsigned long esperaSplashMs) {
  new TfrmSplash();
  caixaTexto_ = std::make_unique<CaixaTexto>();
  QCoreApplication::processEvents();
  QThread::msleep(esperaSplashMs);

  janela_ = new TfrmPrincipal();
  janela_->FormCreate();
  if (janela_->inicio().Encerrando()) return false;
  new TfrmQtdeSolicitada();   // the product grid's prompt, until the program ends
  new TfrmItensEPromocoes();  // and its promotion picker
  return true;
}

void ExecucaoDesk::exibe() {
  qApp->setQuitOnLastWindowClosed(false);
  janela_->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(janela_, &QObject::destroyed, qApp, &QCoreApplication::quit);
  janela_->show();
  // The start-up put the products page in front while the window was hidden: its grid takes the
  // focus now, as the page's button gives it.
  if (janela_->pgcntrlPrincipal->currentWidget() == janela_->tbshtProdutos) janela_->gridProdutos->setFocus();
}
