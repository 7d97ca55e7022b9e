#pragma once
// Program files of an update: the file in place moves to ".OLD" beside the new one, which keeps
// the old file's mode (a program stays executable).
#include <QString>

#include "updater/InstrucoesAtualizacao.h"

class RegistroAtualizacao;

class TrocaArquivos {
 public:
  TrocaArquivos(const QString& pacote, RegistroAtualizacao& registro) : pacote_(pacote), registro_(registro) {}
  void instala(const ArquivoPrograma& arquivo);

 private:
  void falha(const ArquivoPrograma& arquivo, const QString& motivo);
  QString pacote_;
  RegistroAtualizacao& registro_;
};
