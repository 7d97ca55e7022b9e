/*
 * Keeps a fixed clock and computer name in function-local statics; agora and nomeComputador return
 * them when set (valid time, non-empty name) and otherwise fall back to the machine's own values.
 */
#include "transmission/AmbienteTransmissao.h"

#include "core/Sistema.h"
#include "core/db/Conversoes.h"

namespace {
QDateTime& relogioFixo() {
  static QDateTime d;
  return d;
}
QString& nomeFixo() {
  static QString n;
  return n;
}
}  // namespace

QDateTime AmbienteTransmissao::agora() {
  return relogioFixo().isValid() ? relogioFixo() : DataHoraAtual();
}

QString AmbienteTransmissao::nomeComputador() { return nomeFixo().isEmpty() ? NomeComputador() : nomeFixo(); }

void AmbienteTransmissao::fixaRelogio(const QDateTime& agora) { relogioFixo() = agora; }

void AmbienteTransmissao::fixaNomeComputador(const QString& nome) { nomeFixo() = nome; }
