#pragma once
// A temporary data folder with an open database, and small table definitions for engine tests.
#include <QTemporaryDir>

#include "tests/support/QtPrint.h"

#include "core/db/Database.h"
#include "core/db/Estrutura.h"

class PastaDados {
 public:
  PastaDados();
  QString caminho() const { return dir_.path() + '/'; }
  Database& banco() { return *banco_; }
  // CLIENTES-like: code (number, key), name (text 10, required), UF, STATUS, date; index by name.
  void criaLojas();
  // A detail keyed by store code and item number.
  void criaItens();

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Database> banco_;
};

DefinicaoTabela DefinicaoLojas();
DefinicaoTabela DefinicaoItens();
