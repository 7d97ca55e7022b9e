#pragma once
// Program files of an update: the file in place moves to ".OLD" beside the new one, which keeps
// the old file's mode (a program stays executable). Every file is prepared before any changes: the
// new one extracted beside its place, the one there kept aside too (linked, or copied where links
// are refused), so the swap itself needs no room. The record of the swap takes them.
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "updater/InstrucoesAtualizacao.h"

class DiarioTroca;
class ExtracaoPreparada;
class RegistroAtualizacao;

class TrocaArquivos {
 public:
  TrocaArquivos(const QString& pacote, RegistroAtualizacao& registro);
  ~TrocaArquivos();
  // False when any file could not be prepared; nothing changed.
  bool prepara(const QList<ArquivoPrograma>& arquivos);
  // Each prepared file's swap goes into the record.
  void registra(DiarioTroca& diario) const;
  // The extraction folders stay for the run that ends a swap left recorded.
  void mantemPreparos();

 private:
  struct Preparado {
    ArquivoPrograma arquivo;
    std::unique_ptr<ExtracaoPreparada> extracao;
    QString novo, guardado;  // `guardado` empty when there was no file in place
  };
  bool prepara(const ArquivoPrograma& arquivo);
  bool falha(const ArquivoPrograma& arquivo, const QString& motivo);
  QString pacote_;
  RegistroAtualizacao& registro_;
  std::vector<Preparado> preparados_;
};
