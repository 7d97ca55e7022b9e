#pragma once
// Program files of an update: the file in place moves to ".OLD" beside the new one, which keeps
// the old file's mode (a program stays executable). Every file is prepared before any changes: the
// new one extracted beside its place, the one there kept aside too (linked, or copied where links
// are refused), so the swap itself needs no room. The files of a run can be put back.
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

#include "updater/InstrucoesAtualizacao.h"

class ExtracaoPreparada;
class RegistroAtualizacao;

class TrocaArquivos {
 public:
  TrocaArquivos(const QString& pacote, RegistroAtualizacao& registro);
  ~TrocaArquivos();
  // False when any file could not be prepared; nothing changed.
  bool prepara(const QList<ArquivoPrograma>& arquivos);
  // False when a prepared file could not take its place; those before it stay until desfaz().
  bool troca();
  // The files this run replaced get their old versions back; those it added go. False when one
  // could not.
  bool desfaz();

 private:
  struct Preparado {
    ArquivoPrograma arquivo;
    std::unique_ptr<ExtracaoPreparada> extracao;
    QString novo, guardado;  // `guardado` empty when there was no file in place
  };
  bool prepara(const ArquivoPrograma& arquivo);
  bool troca(const Preparado& preparado);
  bool falha(const ArquivoPrograma& arquivo, const QString& motivo);
  QString pacote_;
  RegistroAtualizacao& registro_;
  std::vector<Preparado> preparados_;
  QList<QPair<QString, QString>> instalados_;  // the file and its ".OLD", empty when it was new
};
