#pragma once
// A program folder of the desk ready for the import of received packages: the installed data
// folder with its store (ProgramaDesk), the work folder "Arquivos", the database with the log
// bound, and the progress window the driver reports to. Packages come from the sample
// distributor's generator or are written by hand.
#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <memory>

#include "core/db/Database.h"
#include "core/gui/TfrmProgresso.h"
#include "core/importacao/ImportaPacotes.h"
#include "tests/support/ProgramaDesk.h"

class PastaImportacao : public ProgramaDesk {
 public:
  PastaImportacao();
  ~PastaImportacao();

  QString trabalho() const { return pasta() + QStringLiteral("Arquivos/"); }
  Database& banco() { return *banco_; }

  // Runs the generator with the kind and its options into the work folder; the description of
  // the first package it wrote (empty, with a test failure, when it fails).
  QJsonObject gera(const QStringList& argumentos);
  // A package as the distributor sends it: the text in a password ZIP of that name, its entry
  // carrying `quando` when one is given.
  void pacote(const QString& nome, const QByteArray& texto, const QDateTime& quando = {});
  // The text inside a package of the work folder, read with `unzip`.
  QByteArray conteudo(const QString& pacote) const;
  // One run of the driver with `rotina` for the kind; the accumulated errors.
  QString importa(const QString& tipo, const RotinaImportacao& rotina,
                  EdicaoImportacao edicao = EdicaoImportacao::Loja);

  QStringList arquivos() const;    // files left in the work folder
  QStringList rejeitados() const;  // files moved aside as rejected

  TfrmProgresso progresso;
  AlteracoesImportacao alteracoes;

 private:
  std::unique_ptr<Database> banco_;
};
