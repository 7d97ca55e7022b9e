/*
 * Sends each folder request either to the test state, which records it and pops a queued answer,
 * or to the installed presenter. With neither, PerguntaSemJanela throws. Both are function-local
 * statics shared by every call.
 */
#include "core/SelecionaPasta.h"

#include <QQueue>

#include "core/SemJanela.h"

namespace {
ApresentadorPasta& apresentador() {
  static ApresentadorPasta a;
  return a;
}
struct EstadoTeste {
  bool ativo = false;
  QQueue<std::optional<QString>> respostas;
  QList<PedidoPasta> perguntas;
};
EstadoTeste& teste() {
  static EstadoTeste e;
  return e;
}
}  // namespace

std::optional<QString> SelecionaPasta(const QString& Titulo, const QString& Inicial) {
  const PedidoPasta pedido{Titulo, Inicial};
  EstadoTeste& t = teste();
  if (t.ativo) {
    t.perguntas << pedido;
    // An empty queue answers as if the picker were cancelled.
    return t.respostas.isEmpty() ? std::nullopt : t.respostas.dequeue();
  }
  if (!apresentador()) PerguntaSemJanela(QStringLiteral("SelecionaPasta sem janela: ") + Titulo);
  return apresentador()(pedido);
}

void DefineApresentadorPasta(ApresentadorPasta a) { apresentador() = std::move(a); }

void RespostasPasta::ativa() { teste().ativo = true; }
// Resets the flag, the queue and the recorded requests in one step.
void RespostasPasta::desativa() { teste() = EstadoTeste{}; }
void RespostasPasta::enfileira(const std::optional<QString>& resposta) { teste().respostas.enqueue(resposta); }
QList<PedidoPasta> RespostasPasta::perguntas() { return teste().perguntas; }
void RespostasPasta::limpa() {
  teste().respostas.clear();
  teste().perguntas.clear();
}
