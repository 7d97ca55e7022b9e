/*
 * Reports the unanswered question on the console, then throws it as ErroSemJanela.
 */
#include "core/SemJanela.h"

#include <QDebug>

void PerguntaSemJanela(const QString& pergunta) {
  qCritical().noquote() << pergunta;
  throw ErroSemJanela(pergunta);
}
