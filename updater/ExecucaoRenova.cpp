/*
 * Runs the update while a message form lives, and when the platform is offscreen sets message
 * boxes to answer by themselves, then prints each question they recorded as "title: text".
 */
#include "updater/ExecucaoRenova.h"

#include <QGuiApplication>
#include <cstdio>

#include "core/UMensagem.h"
#include "core/gui/TfrmMensagem.h"
#include "updater/UUpgrade.h"

namespace {
bool semTela() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

void escreveMensagens() {
  for (const PerguntaMensagem& p : RespostasMensagem::perguntas())
    std::printf("%s: %s\n", qPrintable(p.titulo), qPrintable(QString(p.texto).replace('\r', ' ')));
}
}  // namespace

void ExecutaRenova(const QStringList& argumentos) {
  if (semTela()) RespostasMensagem::ativa();
  {
    TfrmMensagem mensagem(true);
    AtualizacaoVersao(argumentos).executa();
  }
  if (semTela()) escreveMensagens();
}
