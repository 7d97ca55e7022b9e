#pragma once
// The swap of a table's live file in the data folder for the new one prepared in an extraction
// folder there. The old file keeps the live name until the new one takes it in one rename; for
// UPDATE it is first kept as "_ant.DB" too, from the copy or link kept in the extraction folder
// when the table was prepared, so the data folder holds a whole live table at every instant and
// the swap needs no room. Each step checks what is done, so the swap, or its putting back, may run
// again from what is on disk after a crash. The identities of the old and the new file, taken when
// the swap is recorded, tell what the live name holds since: a table written after its swap is
// never put back.
#include <QString>
#include <QStringList>

#include "updater/IdentidadeArquivo.h"

class TrocaDeTabela {
 public:
  // `companheiros`: the package's other files of the table, waiting in `pastaNova` too. A table
  // whose old identity is none was not there before the swap.
  TrocaDeTabela(const QString& pastaDados, const QString& tabela, const QString& pastaNova, bool guardaAnterior,
                const QStringList& companheiros, const IdentidadeArquivo& anterior = {}, const IdentidadeArquivo& nova = {});

  // The live and the new file as they are now become the ones the swap goes from and to.
  void identifica();

  // Waiting: the new file is still in the extraction folder. Swapped: the live name holds it as it
  // was; written: holds it, written since. Lost: the new file is nowhere, so the old one, or one
  // nobody knows, is live.
  enum class Estado { Esperando, Trocada, Escrita, Perdida };
  Estado estado() const;
  bool trocada() const {
    const Estado e = estado();  // hashes the live file: once
    return e == Estado::Trocada || e == Estado::Escrita;
  }
  // Whether the live file, not swapped yet, was written to since the swap was recorded.
  bool mudou() const;

  // Empty on success, else what failed; the live table is whole either way.
  QString avanca() const;
  // The old file is back under the live name (a table new to the folder goes). False when it
  // could not be.
  bool desfaz() const;

  const QString& tabela() const { return tabela_; }
  QString viva() const { return pastaDados_ + tabela_ + QStringLiteral(".DB"); }
  const QString& pastaNova() const { return pastaNova_; }
  bool guardaAnterior() const { return guardaAnterior_; }
  const QStringList& companheiros() const { return companheiros_; }
  const IdentidadeArquivo& anterior() const { return anterior_; }
  const IdentidadeArquivo& nova() const { return identidadeNova_; }

  // Where the old file of the table is kept in `pasta`: "_ant.DB".
  static QString guardada(const QString& pasta, const QString& tabela) { return pasta + tabela + QStringLiteral("_ant.DB"); }

  // A journal beside a table file, and a repair's set-aside file ("X.DB.erro.db", "X.DB.erro.1.db"):
  // they keep rows nobody else has, and no package replaces them.
  static bool diario(const QString& nome);
  static bool afastadoPeloReparo(const QString& nome);

 private:
  QString arquivoNovo() const { return pastaNova_ + tabela_ + QStringLiteral(".DB"); }
  void apagaCompanheiros() const;

  QString pastaDados_, tabela_, pastaNova_;
  bool guardaAnterior_;
  QStringList companheiros_;
  IdentidadeArquivo anterior_, identidadeNova_;
};
