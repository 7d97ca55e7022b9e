#include "updater/TrocaDeArquivo.h"

#include <QFile>

#include "updater/ExtracaoPreparada.h"

TrocaDeArquivo::TrocaDeArquivo(const QString& destino, const QString& novo, const QString& guardado,
                               const IdentidadeArquivo& identidadeNova)
    : destino_(destino), novo_(novo), guardado_(guardado), identidadeNova_(identidadeNova) {}

// A new file gone from the extraction folder proves the swap only when the place holds it.
TrocaDeArquivo::Estado TrocaDeArquivo::estado() const {
  if (Existe(novo_)) return Estado::Esperando;
  return IdentidadeArquivo::de(destino_).mesmoConteudo(identidadeNova_) ? Estado::Trocado : Estado::Perdido;
}

QString TrocaDeArquivo::avanca() const {
  switch (estado()) {
    case Estado::Trocado: return {};
    case Estado::Perdido: return QStringLiteral("o arquivo novo não está em %1 nem no seu lugar").arg(novo_);
    case Estado::Esperando: break;
  }
  if (!guardado_.isEmpty() && Existe(guardado_))
    if (const QString erro = PoeAnterior(guardado_, antigo()); !erro.isEmpty())
      return QStringLiteral("não foi possível guardá-lo em %1: %2").arg(antigo(), erro);
  if (!SubstituiArquivo(novo_, destino_)) return QStringLiteral("não foi possível gravá-lo em %1").arg(destino_);
  return {};
}

// Waiting, the old file is still in place: ".OLD" goes back to where it was kept. Lost, nothing of
// the swap reached the place. Swapped, only the new file is ever removed.
bool TrocaDeArquivo::desfaz() const {
  switch (estado()) {
    case Estado::Perdido: return true;
    case Estado::Esperando: return guardado_.isEmpty() || Existe(guardado_) || !Existe(antigo()) || SubstituiArquivo(antigo(), guardado_);
    case Estado::Trocado: break;
  }
  if (guardado_.isEmpty()) return QFile::remove(destino_);
  return !Existe(antigo()) || SubstituiArquivo(antigo(), destino_);
}
