#include "updater/TrocaDeArquivo.h"

#include <QFile>

#include "updater/ExtracaoPreparada.h"

TrocaDeArquivo::TrocaDeArquivo(const QString& destino, const QString& novo, const QString& guardado)
    : destino_(destino), novo_(novo), guardado_(guardado) {}

bool TrocaDeArquivo::trocado() const { return !Existe(novo_); }

QString TrocaDeArquivo::avanca() const {
  if (trocado()) return {};
  if (!guardado_.isEmpty() && Existe(guardado_))
    if (const QString erro = PoeAnterior(guardado_, antigo()); !erro.isEmpty())
      return QStringLiteral("não foi possível guardá-lo em %1: %2").arg(antigo(), erro);
  if (!SubstituiArquivo(novo_, destino_)) return QStringLiteral("não foi possível gravá-lo em %1").arg(destino_);
  return {};
}

// Not swapped yet, the old file is still in place: ".OLD" goes back to where it was kept.
bool TrocaDeArquivo::desfaz() const {
  if (guardado_.isEmpty()) return !trocado() || !Existe(destino_) || QFile::remove(destino_);
  if (!trocado()) return Existe(guardado_) || !Existe(antigo()) || SubstituiArquivo(antigo(), guardado_);
  return !Existe(antigo()) || SubstituiArquivo(antigo(), destino_);
}
