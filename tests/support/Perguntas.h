#pragma once
// What the message box was asked since the last look, read and forgotten.
#include <QStringList>

#include "core/UMensagem.h"

inline QStringList TextosPerguntados() {
  QStringList t;
  for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) t << p.texto;
  RespostasMensagem::limpa();
  return t;
}

// Each question as "title: text".
inline QStringList PerguntasFeitas() {
  QStringList t;
  for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) t << p.titulo + ": " + p.texto;
  RespostasMensagem::limpa();
  return t;
}
