#include "core/gui/JanelaAtiva.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

namespace {
bool serve(const QWidget* janela, const QWidget* exceto) {
  return janela && janela != exceto && janela->isVisible() && janela->windowType() != Qt::SplashScreen;
}

// A splash stays on top of everything: a question of the start would open under it.
void escondeSplash() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowType() == Qt::SplashScreen && w->isVisible()) w->hide();
}
}  // namespace

QWidget* JanelaAtiva(const QWidget* exceto) {
  // While a modal window is up, every window under it is blocked, even one still active.
  for (QWidget* candidata : {QApplication::activePopupWidget(), QApplication::activeModalWidget(),
                             QApplication::activeWindow()}) {
    if (candidata) candidata = candidata->window();
    if (serve(candidata, exceto)) return candidata;
  }
  return nullptr;
}

void EmpilhaSobreJanelaAtiva(QWidget& janela) {
  escondeSplash();
  QWidget* dona = JanelaAtiva(&janela);
  janela.winId();  // the native window, which carries the transient parent
  QWindow* nativa = janela.windowHandle();
  if (!nativa) return;
  nativa->setTransientParent(dona ? dona->windowHandle() : nullptr);
}

int ExibeModal(QDialog& dialogo) {
  EmpilhaSobreJanelaAtiva(dialogo);
  return dialogo.exec();
}
