/*
 * Prepares the program files of an update and hands their swaps to a DiarioTroca; the swap itself
 * runs elsewhere. prepara goes file by file, extracting the new file beside its folder and keeping
 * the one in place aside. registra then adds one TrocaDeArquivo per prepared file, and
 * mantemPreparos keeps their extraction folders. Each failure goes to the shared
 * RegistroAtualizacao.
 */
#include "updater/TrocaArquivos.h"

#include <QFile>
#include <QFileInfo>

#include "updater/DiarioTroca.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/RegistroAtualizacao.h"

TrocaArquivos::TrocaArquivos(const QString& pacote, RegistroAtualizacao& registro) : pacote_(pacote), registro_(registro) {}

TrocaArquivos::~TrocaArquivos() = default;

bool TrocaArquivos::prepara(const QList<ArquivoPrograma>& arquivos) {
  for (const ArquivoPrograma& arquivo : arquivos)
    if (!prepara(arquivo)) {
      // Earlier preparations are dropped as well, so that one failing file leaves the list empty
      // and registra records nothing.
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
  // exists follows links, so a dangling link in place is caught by isSymLink and is still kept
  // aside.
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

void TrocaArquivos::registra(DiarioTroca& diario) const {
  for (const Preparado& p : preparados_) diario.adiciona(TrocaDeArquivo(p.arquivo.pasta + p.arquivo.arquivo, p.novo, p.guardado));
}

void TrocaArquivos::mantemPreparos() {
  for (Preparado& p : preparados_) p.extracao->mantem();
}

bool TrocaArquivos::falha(const ArquivoPrograma& arquivo, const QString& motivo) {
  registro_.falha(QStringLiteral("Arquivo %1 não foi atualizado: %2").arg(arquivo.arquivo, motivo));
  return false;
}
