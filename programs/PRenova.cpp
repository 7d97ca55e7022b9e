// The updater: applies the update package its caller received and starts the caller again. The
// whole run happens before any event loop; its only window is the final message box.
#include <QApplication>
#include <cstdio>

#include "core/UMensagem.h"
#include "core/gui/IdiomaQt.h"
#include "core/gui/TfrmMensagem.h"
#include "updater/UUpgrade.h"

namespace {
// Without a screen nobody can press the box's button: it answers at once, and what it said goes to
// the console.
bool semTela() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

void escreveMensagens() {
  for (const PerguntaMensagem& p : RespostasMensagem::perguntas())
    std::printf("%s: %s\n", qPrintable(p.titulo), qPrintable(QString(p.texto).replace('\r', ' ')));
}
}  // namespace

int main(int argc, char** argv) {
  QApplication aplicacao(argc, argv);
  CarregaIdiomaQt();
  QApplication::setApplicationName(QStringLiteral("PRenova"));
  if (semTela()) RespostasMensagem::ativa();
  {
    TfrmMensagem mensagem(true);
    AtualizacaoVersao(QApplication::arguments().mid(1)).executa();
  }
  if (semTela()) escreveMensagens();
  return 0;
}
