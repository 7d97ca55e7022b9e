#include "updater/TrocaArquivos.h"

#include <QFile>
#include <QFileInfo>

#include "updater/ExtracaoPreparada.h"
#include "updater/RegistroAtualizacao.h"

void TrocaArquivos::instala(const ArquivoPrograma& arquivo) {
  const QString destino = arquivo.pasta + arquivo.arquivo;
  if (QFileInfo(destino).isDir()) return falha(arquivo, QStringLiteral("%1 é uma pasta").arg(destino));
  ExtracaoPreparada extracao(pacote_, arquivo.pasta, arquivo.arquivo);
  if (!extracao.erro().isEmpty()) return falha(arquivo, extracao.erro());
  const QString novo = extracao.arquivo(arquivo.arquivo);
  if (novo.isEmpty()) return falha(arquivo, QStringLiteral("o pacote não o contém"));

  const QString antigo = destino + QStringLiteral(".OLD");
  const bool existia = QFileInfo(destino).exists() || QFileInfo(destino).isSymLink();
  // The old file keeps its name, kept as ".OLD" too, until the new one takes it in one rename: a
  // crash in between leaves a program to start.
  if (existia) {
    if (const QString erro = GuardaAnterior(destino, antigo); !erro.isEmpty())
      return falha(arquivo, QStringLiteral("não foi possível guardá-lo em %1: %2").arg(antigo, erro));
    QFile::setPermissions(novo, QFile::permissions(antigo));
  }
  if (!SubstituiArquivo(novo, destino)) {
    if (existia) QFile::remove(antigo);
    return falha(arquivo, QStringLiteral("não foi possível gravá-lo em %1").arg(destino));
  }
  instalados_ << qMakePair(destino, existia ? antigo : QString());
  registro_.loga(QStringLiteral("Arquivo %1 atualizado, SHA-256 %2").arg(destino, RegistroAtualizacao::resumo(destino)));
}

void TrocaArquivos::desfaz() {
  while (!instalados_.isEmpty()) {
    const auto [destino, antigo] = instalados_.takeLast();
    if (antigo.isEmpty() ? QFile::remove(destino) : SubstituiArquivo(antigo, destino))
      registro_.loga(QStringLiteral("Arquivo %1 voltou à versão anterior").arg(destino));
    else
      registro_.falha(QStringLiteral("Arquivo %1 não pôde voltar à versão anterior").arg(destino));
  }
}

void TrocaArquivos::falha(const ArquivoPrograma& arquivo, const QString& motivo) {
  registro_.falha(QStringLiteral("Arquivo %1 não foi atualizado: %2").arg(arquivo.arquivo, motivo));
}
