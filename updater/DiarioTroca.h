#pragma once
// The record of the whole swap of an update: its package, then every program file and table with
// where its new and its old file wait and their identities. It is written whole and synced in the
// data folder, after every file and folder it names, before the first file changes, and goes only
// once the package is gone, in that order: a run that finds it finishes the swap, or puts it all
// back, before anything else, and the desk refuses to start on it (a program never runs on tables
// of another version); a swap that ended never applies its package again. A putting back under way
// is recorded too, so that it is the one a later run ends. Read back it is outside input: a record
// that names anything but plain names of the program and data folders is damaged and followed in
// nothing.
#include <QList>
#include <QString>
#include <QStringList>

#include "updater/TrocaDeArquivo.h"
#include "updater/TrocaDeTabela.h"

class RegistroAtualizacao;

class DiarioTroca {
 public:
  DiarioTroca(const QString& pastaDados, const QString& pacote);

  // The identities of the new file, and of a table's live one, are taken now. A table already in
  // the record was prepared afresh: its new swap takes the place of the other, and the record is
  // then one of a swap being finished.
  void adiciona(TrocaDeArquivo arquivo);
  void adiciona(TrocaDeTabela tabela);

  enum class Leitura { Nenhum, Lido, Danificado };
  // The record a run left in the data folder; for a damaged one, `erro` tells where.
  static Leitura le(const QString& pastaDados, DiarioTroca& diario, QString& erro);

  QString grava() const;  // empty when on the disk whole, else why not
  // Every file takes its new version, in order; false at the first that cannot, logged.
  bool avanca(RegistroAtualizacao& registro) const;
  // Whether every file took its new version.
  bool trocada() const;
  // Whether a table not swapped yet was written to since the record was made; with `levadas`,
  // only among the tables whose rows the swap carries (another is replaced outright anyway).
  bool mudou(bool levadas = false) const;
  // Whether a table was written to since its swap: the swap can then only be finished.
  bool escritaDepoisDaTroca() const;
  // Whether a new file is lost: the swap can then only be put back.
  bool perdida() const;
  // Every file swapped gets its old version back; the record goes when all did. False, with the
  // record kept, when one could not.
  bool desfaz(RegistroAtualizacao& registro);
  // The swap ended: the package goes, then the record. Empty when both are gone from the disk.
  QString encerra() const;

  const QString& pacote() const { return pacote_; }
  bool desfazendo() const { return desfazendo_; }
  const QList<TrocaDeArquivo>& arquivos() const { return arquivos_; }
  const QList<TrocaDeTabela>& tabelas() const { return tabelas_; }

 private:
  QString texto() const;
  QStringList pastasDePreparo() const;
  QString leLinha(const QStringList& campos);
  QString leArquivo(const QStringList& campos);
  QString leTabela(const QStringList& campos);

  QString pastaDados_, pacote_;
  bool desfazendo_ = false;
  QList<TrocaDeArquivo> arquivos_;
  QList<TrocaDeTabela> tabelas_;
};
