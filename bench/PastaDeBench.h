#pragma once
// The installed data folder "Dados" in a temporary folder, with a connection on it that knows the
// session password.
#include <QTemporaryDir>

#include "core/Programa.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"

class PastaDeBench {
 public:
  PastaDeBench() {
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
