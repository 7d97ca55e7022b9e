#pragma once
// Program files of an update: the file in place moves to ".OLD" beside the new one, which keeps
// the old file's mode (a program stays executable). The files of a run can be put back.
#include <QList>
#include <QPair>
#include <QString>

#include "updater/InstrucoesAtualizacao.h"

class RegistroAtualizacao;

class TrocaArquivos {
 public:
  TrocaArquivos(const QString& pacote, RegistroAtualizacao& registro) : pacote_(pacote), registro_(registro) {}
  void instala(const ArquivoPrograma& arquivo);
  // The files this run replaced get their old versions back; those it added go.
  void desfaz();

 private:
  void falha(const ArquivoPrograma& arquivo, const QString& motivo);
  QString pacote_;
  RegistroAtualizacao& registro_;
  QList<QPair<QString, QString>> instalados_;  // the file and its ".OLD", empty when it was new
};
