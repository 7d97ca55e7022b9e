/*
 * Builds the help address from the HTML file in the program folder plus a "contexto-N" fragment. A
 * control's context is found by walking up its parents as far as its window. An application-wide
 * event filter turns a bare F1 on any widget into opening the help at that widget's context.
 */
#include "core/gui/Ajuda.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/platform/AbreNoSistema.h"

namespace {
constexpr char PropriedadeContexto[] = "HelpContext";

bool ehJanela(const QObject* controle) {
  if (!controle->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(controle);
  // A popup is a window but does not end the walk, so its opener's context is reached through its
  // parents.
  return widget->isWindow() && widget->windowType() != Qt::Popup;
}

// Qt hands a key to the control with the focus, else to the window itself; the key reaches the
// window's platform surface first, which is not a widget and is let through.
class TeclaAjuda : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* receptor, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress || !receptor->isWidgetType()) return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    // Only a bare F1 is taken; Shift+F1 or Ctrl+F1 pass on untouched.
    if (tecla->key() != Qt::Key_F1 || tecla->modifiers() != Qt::NoModifier) return false;
    AbreAjuda(ContextoAjuda(receptor));
    // Consuming the key keeps the focused control from also handling F1.
    return true;
  }
};
}  // namespace

QString ArquivoAjuda() { return PastaPrograma() + QStringLiteral("e-Norva.html"); }

QUrl EnderecoAjuda(int Contexto) {
  QUrl endereco = QUrl::fromLocalFile(ArquivoAjuda());
  // Context 12 gives "…e-Norva.html#contexto-12"; 0 or below leaves no fragment, which is the page
  // top.
  if (Contexto > 0) endereco.setFragment(QStringLiteral("contexto-") + QString::number(Contexto));
  return endereco;
}

void AbreAjuda(int Contexto) {
  // A missing file skips the system open; either failure ends in the message naming the file.
  if (QFileInfo::exists(ArquivoAjuda()) && AbreNoSistema(EnderecoAjuda(Contexto))) return;
  MostraMensagem(QStringLiteral("Ajuda"), QStringLiteral("Não foi possível abrir a ajuda:\r") + ArquivoAjuda(),
                 mtError, mbOK);
}

void DefineContextoAjuda(QObject* controle, int Contexto) { controle->setProperty(PropriedadeContexto, Contexto); }

int ContextoAjuda(const QObject* controle) {
  for (; controle; controle = controle->parent()) {
    // A property that was never set reads as 0 through toInt, so such controls are passed over.
    const int contexto = controle->property(PropriedadeContexto).toInt();
    if (contexto > 0) return contexto;
    // The window's own property is read before this check, so a window's context counts but its
    // parents' contexts never do.
    if (ehJanela(controle)) break;
  }
  return 0;
}

void AtivaTeclaAjuda() { qApp->installEventFilter(new TeclaAjuda(qApp)); }
