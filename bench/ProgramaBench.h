#pragma once
// A bench's program folder: a temporary folder pointed at as the program folder, holding the
// installed data folder "Dados" and a connection on it that knows the session password. Message
// boxes answer from their queue, so a bench never waits on a window.
#include <QTemporaryDir>

#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"

class ProgramaBench {
 public:
  ProgramaBench() {
    RespostasMensagem::ativa();
    DefinePastaPrograma(pasta_.path());
    CriaDadosInstalados(dados());
    banco.setPasta(dados());
    banco.addPassword(SenhaSessao());
  }
  QString dados() const { return pasta_.path() + QStringLiteral("/Dados"); }

 private:
  QTemporaryDir pasta_;  // declared first: it outlives the connection

 public:
  Database banco;
};
