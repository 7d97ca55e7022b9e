/*
 * Scripted dialler for tests. The define calls set what later calls answer, and each session call
 * is appended to chamadas_. A dial replays the scripted states through aoMudarEstado, one per
 * event-loop turn, and state 8192 marks the connection as active.
 */
#include "core/platform/DiscadorSimulado.h"

#include <QTimer>
#include <stdexcept>

void DiscadorSimulado::defineDispositivos(const QList<DispositivoDiscagem>& dispositivos) {
  dispositivos_ = dispositivos;
}

void DiscadorSimulado::defineIlegivel() { ilegivel_ = true; }

void DiscadorSimulado::defineFalha(const QString& mensagem) { falha_ = mensagem; }

void DiscadorSimulado::defineSuporte(const QList<EstadoDiscagem>& estados, const QString& falhaDiscagem) {
  suporte_ = true;
  estados_ = estados;
  falhaDiscagem_ = falhaDiscagem;
}

void DiscadorSimulado::defineFalhaEntrada(const QString& status) { falhaEntrada_ = status; }

bool DiscadorSimulado::listaDispositivos(QList<DispositivoDiscagem>& dispositivos) {
  // A scripted failure takes precedence over defineIlegivel and is raised as std::runtime_error.
  if (!falha_.isEmpty()) throw std::runtime_error(falha_.toStdString());
  if (ilegivel_) return false;
  dispositivos = dispositivos_;
  return true;
}

bool DiscadorSimulado::suportePresente(QString& status) {
  status = suporte_ ? QString() : QStringLiteral("Não há suporte a linha discada neste sistema");
  return suporte_;
}

bool DiscadorSimulado::entradaExiste(const QString& nome) { return temEntrada_ && entrada_.nome == nome; }

bool DiscadorSimulado::apagaEntrada(const QString& nome, QString& status) {
  chamadas_ << QStringLiteral("apaga ") + nome;
  const bool existia = entradaExiste(nome);
  temEntrada_ = false;
  status = existia ? QString() : QStringLiteral("Entrada inexistente");
  return existia;
}

bool DiscadorSimulado::gravaEntrada(const EntradaDiscagem& entrada, const QString&, const QString&, QString& status) {
  chamadas_ << QStringLiteral("grava ") + entrada.nome;
  // The status is set to falhaEntrada_ even on success, when that value is empty.
  status = falhaEntrada_;
  if (!falhaEntrada_.isEmpty()) return false;
  entrada_ = entrada;
  temEntrada_ = true;
  return true;
}

QString DiscadorSimulado::telefoneDaEntrada(const QString& nome) {
  return entradaExiste(nome) ? entrada_.telefone : QString();
}

bool DiscadorSimulado::disca(const QString& nome, ConexaoDiscada& conexao, QString& status) {
  chamadas_ << QStringLiteral("disca ") + nome;
  status = falhaDiscagem_;
  if (!falhaDiscagem_.isEmpty() || !entradaExiste(nome)) return false;
  // Handles start at 1 and only grow, so 0 never names a connection; desliga relies on this to
  // ignore it.
  conexao = proxima_++;
  entrega(estados_, conexao);
  return true;
}

// Each timer call takes the first state, notifies, then schedules the rest, so three states take
// three event-loop turns. The simulator must outlive the pending calls, since they capture this.
void DiscadorSimulado::entrega(QList<EstadoDiscagem> estados, ConexaoDiscada conexao) {
  if (estados.isEmpty()) return;
  QTimer::singleShot(0, [this, estados, conexao]() mutable {
    const EstadoDiscagem estado = estados.takeFirst();
    if (estado.codigo == 8192) ativas_ << conexao;
    notifica(estado);
    entrega(estados, conexao);
  });
}

QList<ConexaoDiscada> DiscadorSimulado::conexoesAtivas() { return ativas_; }

void DiscadorSimulado::pedeEstado(ConexaoDiscada conexao) {
  // The answer has origin 1: 8192 for an active connection, 8193 otherwise.
  notifica({ativas_.contains(conexao) ? 8192 : 8193, {}, 0, 1});
}

void DiscadorSimulado::desliga(ConexaoDiscada conexao, int) {
  // A zero handle is ignored and not recorded in chamadas_.
  if (conexao == 0) return;
  chamadas_ << QStringLiteral("desliga");
  // The origin-2 notification is sent only when the connection was active.
  if (ativas_.removeAll(conexao) > 0) notifica({8193, {}, 0, 2});
}

void DiscadorSimulado::notifica(const EstadoDiscagem& estado) {
  if (aoMudarEstado) aoMudarEstado(estado);
}
