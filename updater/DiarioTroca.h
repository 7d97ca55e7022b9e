#pragma once
// The record of the whole swap of an update: its package, then every program file and table with
// where its new and its old file wait. It is written whole and synced in the data folder before
// the first file changes, and goes only once the package is gone, in that order: a run that finds
// it finishes the swap, or puts it all back, before anything else, and the desk refuses to start
// on it (a program never runs on tables of another version); a swap that ended never applies its
// package again. A putting back under way is recorded too, so that it is the one a later run ends.
#include <QList>
#include <QString>
#include <QStringList>

#include "updater/TrocaDeArquivo.h"
#include "updater/TrocaDeTabela.h"

class RegistroAtualizacao;

class DiarioTroca {
 public:
  DiarioTroca(const QString& pastaDados, const QString& pacote);

  void adiciona(const TrocaDeArquivo& arquivo) { arquivos_ << arquivo; }
  // The live file's identity is taken now: one that changes before its swap was written to since.
  void adiciona(const TrocaDeTabela& tabela);

  enum class Leitura { Nenhum, Lido, Ilegivel };
  // The record a run left in the data folder.
  static Leitura le(const QString& pastaDados, DiarioTroca& diario);

  QString grava() const;  // empty when on the disk whole, else why not
  // Every file takes its new version, in order; false at the first that cannot, logged.
  bool avanca(RegistroAtualizacao& registro) const;
  // Whether every file took its new version.
  bool trocada() const;
  // Whether a table not swapped yet was written to since the record was made.
  bool mudou() const;
  // Every file swapped gets its old version back; the record goes when all did. False, with the
  // record kept, when one could not.
  bool desfaz(RegistroAtualizacao& registro);
  // The swap ended: the package goes, then the record. Empty when both are gone from the disk.
  QString encerra() const;

  const QString& pacote() const { return pacote_; }
  bool desfazendo() const { return desfazendo_; }
  const QList<TrocaDeTabela>& tabelas() const { return tabelas_; }

 private:
  QString texto() const;
  QStringList pastasDePreparo() const;
  bool leLinha(const QStringList& campos);

  QString pastaDados_, pacote_;
  bool desfazendo_ = false;
  QList<TrocaDeArquivo> arquivos_;
  QList<TrocaDeTabela> tabelas_;
  QStringList identidades_;
};
