#include "updater/TrocaArquivos.h"

#include <QFile>
#include <QFileInfo>

#include "updater/ExtracaoPreparada.h"
#include "updater/RegistroAtualizacao.h"

TrocaArquivos::TrocaArquivos(const QString& pacote, RegistroAtualizacao& registro) : pacote_(pacote), registro_(registro) {}

TrocaArquivos::~TrocaArquivos() = default;

bool TrocaArquivos::prepara(const QList<ArquivoPrograma>& arquivos) {
  for (const ArquivoPrograma& arquivo : arquivos)
    if (!prepara(arquivo)) {
      preparados_.clear();
      return false;
    }
  return true;
}

bool TrocaArquivos::prepara(const ArquivoPrograma& arquivo) {
  const QString destino = arquivo.pasta + arquivo.arquivo;
  if (QFileInfo(destino).isDir()) return falha(arquivo, QStringLiteral("%1 é uma pasta").arg(destino));
  auto extracao = std::make_unique<ExtracaoPreparada>(pacote_, arquivo.pasta, arquivo.arquivo);
  if (!extracao->erro().isEmpty()) return falha(arquivo, extracao->erro());
  Preparado preparado{arquivo, nullptr, extracao->arquivo(arquivo.arquivo), {}};
  if (preparado.novo.isEmpty()) return falha(arquivo, QStringLiteral("o pacote não o contém"));
  if (QFileInfo(destino).exists() || QFileInfo(destino).isSymLink()) {
    preparado.guardado = extracao->pasta() + arquivo.arquivo + QStringLiteral(".OLD");
    if (const QString erro = GuardaAnterior(destino, preparado.guardado); !erro.isEmpty())
      return falha(arquivo, QStringLiteral("não foi possível guardar o arquivo anterior: %1").arg(erro));
    QFile::setPermissions(preparado.novo, QFile::permissions(destino));
  }
  preparado.extracao = std::move(extracao);
  preparados_.push_back(std::move(preparado));
  return true;
}

bool TrocaArquivos::troca() {
  for (const Preparado& preparado : preparados_)
    if (!troca(preparado)) return false;
  return true;
}

// The old file keeps its name, kept as ".OLD" too, until the new one takes it in one rename: a
// crash in between leaves a program to start.
bool TrocaArquivos::troca(const Preparado& preparado) {
  const ArquivoPrograma& arquivo = preparado.arquivo;
  const QString destino = arquivo.pasta + arquivo.arquivo;
  const QString antigo = destino + QStringLiteral(".OLD");
  const bool existia = !preparado.guardado.isEmpty();
  if (existia)
    if (const QString erro = PoeAnterior(preparado.guardado, antigo); !erro.isEmpty())
      return falha(arquivo, QStringLiteral("não foi possível guardá-lo em %1: %2").arg(antigo, erro));
  if (!SubstituiArquivo(preparado.novo, destino)) {
    if (existia) QFile::remove(antigo);
    return falha(arquivo, QStringLiteral("não foi possível gravá-lo em %1").arg(destino));
  }
  instalados_ << qMakePair(destino, existia ? antigo : QString());
  registro_.loga(QStringLiteral("Arquivo %1 atualizado, SHA-256 %2").arg(destino, RegistroAtualizacao::resumo(destino)));
  return true;
}

bool TrocaArquivos::desfaz() {
  bool desfeito = true;
  while (!instalados_.isEmpty()) {
    const auto [destino, antigo] = instalados_.takeLast();
    if (antigo.isEmpty() ? QFile::remove(destino) : SubstituiArquivo(antigo, destino)) {
      registro_.loga(QStringLiteral("Arquivo %1 voltou à versão anterior").arg(destino));
    } else {
      registro_.falha(QStringLiteral("Arquivo %1 não pôde voltar à versão anterior").arg(destino));
      desfeito = false;
    }
  }
  return desfeito;
}

bool TrocaArquivos::falha(const ArquivoPrograma& arquivo, const QString& motivo) {
  registro_.falha(QStringLiteral("Arquivo %1 não foi atualizado: %2").arg(arquivo.arquivo, motivo));
  return false;
}
