/*
 * Sends every message box through MostraMensagem: while the test mode is on, each question is
 * recorded and answered from a queue; otherwise the installed presenter function answers it. The
 * presenter and the test state are function-local statics, built on first use and shared by every
 * caller.
 */
#include "core/UMensagem.h"

#include <QQueue>

#include "core/SemJanela.h"

namespace {
ApresentadorMensagem& apresentador() {
  static ApresentadorMensagem a;
  return a;
}
struct EstadoTeste {
  bool ativo = false;
  QQueue<int> respostas;
  QList<PerguntaMensagem> perguntas;
};
EstadoTeste& teste() {
  static EstadoTeste e;
  return e;
}
}  // namespace

int MostraMensagem(const QString& Titulo, const QString& Texto, int Tipo, BotoesMensagem Botoes) {
  const PerguntaMensagem pergunta{Titulo, Texto, Tipo, Botoes};
  EstadoTeste& t = teste();
  if (t.ativo) {
    t.perguntas << pergunta;
    if (!t.respostas.isEmpty()) return t.respostas.dequeue();
    // An empty queue answers mrOk (1) only when the buttons are exactly mbOK; mbYes|mbNo gets
    // mrCancel (2).
    return Botoes == mbOK ? mrOk : mrCancel;
  }
  if (!apresentador())
    PerguntaSemJanela(QStringLiteral("MostraMensagem sem janela: ") + Titulo + QStringLiteral(" - ") + Texto);
  return apresentador()(pergunta);
}

bool MensagemDisponivel() { return teste().ativo || apresentador(); }

void DefineApresentadorMensagem(ApresentadorMensagem a) { apresentador() = std::move(a); }

void RespostasMensagem::ativa() { teste().ativo = true; }
// Resets the whole state, so the queued answers and recorded questions go along with the mode.
void RespostasMensagem::desativa() { teste() = EstadoTeste{}; }
bool RespostasMensagem::ativo() { return teste().ativo; }
void RespostasMensagem::enfileira(int resposta) { teste().respostas.enqueue(resposta); }
QList<PerguntaMensagem> RespostasMensagem::perguntas() { return teste().perguntas; }
void RespostasMensagem::limpa() {
  teste().respostas.clear();
  teste().perguntas.clear();
}
