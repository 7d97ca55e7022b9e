// The order desk: one instance per user session, then the run of ExecucaoDesk (the splash, the
// main window, whose creation is the whole start-up) and the event loop until it closes.
#include <QApplication>

#include "core/Programa.h"
#include "core/gui/Ajuda.h"
#include "core/gui/IdiomaQt.h"
#include "core/platform/InstanciaUnica.h"
#include "desk/principal/ExecucaoDesk.h"
#include "desk/principal/TfrmPrincipal.h"

namespace {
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
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the bank slip's browser needs it first
  AplicacaoDesk aplicacao(argc, argv);
  CarregaIdiomaQt();
  InstanciaUnica instancia(QStringLiteral("TfrmPrincipal"), QStringLiteral("e-Norva"));
  if (!instancia.inicia()) return 0;
  LimpaPassagensDoPrograma();
  AtivaTeclaAjuda();

  ExecucaoDesk desk;
  if (!desk.inicia()) return 0;
  TfrmPrincipal* janela = desk.janela();
  QObject::connect(&instancia, &InstanciaUnica::ativacaoSolicitada, janela, [janela] { trazParaFrente(janela); });
  desk.exibe();
  return aplicacao.exec();
}
