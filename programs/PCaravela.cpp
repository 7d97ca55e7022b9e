// The order desk: one instance per user session, the splash for three seconds, then the main
// window, whose creation is the whole start-up, and the event loop until it closes.
#include <QApplication>
#include <QPointer>
#include <QThread>

#include "core/AcessoBanco.h"
#include "core/gui/Ajuda.h"
#include "core/gui/IdiomaQt.h"
#include "core/platform/InstanciaUnica.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/principal/TfrmSplash.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"

namespace {
constexpr unsigned long EsperaSplashMs = 3000;

// No exception crosses the event loop: what no handler caught is the main window's to answer.
class AplicacaoDesk : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receptor, QEvent* evento) override {
    try {
      return QApplication::notify(receptor, evento);
    } catch (...) {
      if (frmPrincipal) frmPrincipal->ApplicationEvents1Exception(std::current_exception());
      return false;
    }
  }
};

void trazParaFrente(TfrmPrincipal* janela) {
  janela->showMaximized();
  janela->raise();
  janela->activateWindow();
}

// Every way out of the program ends here: the main window's destruction runs the end-of-run rules
// (the markers, a requested restore), whether the user closed it, the update hand-off ended the
// run, something else left the event loop or the start gave up.
int encerra(TfrmPrincipal* janela, int resultado) {
  delete janela;
  delete frmQtdeSolicitada;
  delete frmItensEPromocoes;
  delete frmSplash;
  FechaLog();
  return resultado;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the bank slip's browser needs it first
  AplicacaoDesk aplicacao(argc, argv);
  CarregaIdiomaQt();
  InstanciaUnica instancia(QStringLiteral("TfrmPrincipal"), QStringLiteral("e-Norva"));
  if (!instancia.inicia()) return 0;
  AtivaTeclaAjuda();

  new TfrmSplash();
  QCoreApplication::processEvents();
  QThread::msleep(EsperaSplashMs);

  QPointer<TfrmPrincipal> janela = new TfrmPrincipal();
  janela->FormCreate();
  if (janela->inicio().Encerrando()) return encerra(janela, 0);
  new TfrmQtdeSolicitada();  // the product grid's prompt, until the program ends
  new TfrmItensEPromocoes();  // and its promotion picker
  QObject::connect(&instancia, &InstanciaUnica::ativacaoSolicitada, janela, [janela] { trazParaFrente(janela); });
  // The window's destruction is the end of the run: its close and destroy rules run first.
  aplicacao.setQuitOnLastWindowClosed(false);
  janela->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(janela, &QObject::destroyed, &aplicacao, &QCoreApplication::quit);
  janela->show();
  return encerra(janela, aplicacao.exec());
}
