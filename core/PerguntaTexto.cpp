/*
 * Sends each text prompt either to the test state, which records the request and pops a queued
 * answer, or to the installed presenter. With neither, PerguntaSemJanela throws. The presenter and
 * the test state are function-local statics shared by every call.
 */
#include "core/PerguntaTexto.h"

#include <QQueue>

#include "core/SemJanela.h"

namespace {
ApresentadorTexto& apresentador() {
  static ApresentadorTexto a;
  return a;
}
struct EstadoTeste {
  bool ativo = false;
  QQueue<std::optional<QString>> respostas;
  QList<PedidoTexto> perguntas;
};
EstadoTeste& teste() {
  static EstadoTeste e;
  return e;
}
}  // namespace

std::optional<QString> PerguntaTexto(const QString& Titulo, const QString& Prompt, const QString& Padrao,
                                     bool Oculto) {
  const PedidoTexto pedido{Titulo, Prompt, Padrao, Oculto};
  EstadoTeste& t = teste();
  if (t.ativo) {
    t.perguntas << pedido;
    // An empty queue answers as Cancel, so a test that queues too few answers sees cancellations,
    // not an error.
    return t.respostas.isEmpty() ? std::nullopt : t.respostas.dequeue();
  }
  if (!apresentador())
    PerguntaSemJanela(QStringLiteral("PerguntaTexto sem janela: ") + Titulo + QStringLiteral(" - ") + Prompt);
  return apresentador()(pedido);
}

void DefineApresentadorTexto(ApresentadorTexto a) { apresentador() = std::move(a); }

void RespostasTexto::ativa() { teste().ativo = true; }
// Replaces the whole state, so recorded questions and leftover answers do not carry over into the
// next test.
void RespostasTexto::desativa() { teste() = EstadoTeste{}; }
void RespostasTexto::enfileira(const std::optional<QString>& resposta) { teste().respostas.enqueue(resposta); }
QList<PedidoTexto> RespostasTexto::perguntas() { return teste().perguntas; }
void RespostasTexto::limpa() {
  teste().respostas.clear();
  teste().perguntas.clear();
}
