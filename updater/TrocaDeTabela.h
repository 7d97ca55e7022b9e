#pragma once
// The swap of a table's live file in the data folder for the new one prepared in an extraction
// folder there. The old file keeps the live name until the new one takes it in one rename; for
// UPDATE it is first linked as "_ant.DB" too, so the data folder holds a whole live table at every
// instant. A marker, written and synced before the first step, names the swap; every step may run
// again, so a run that finds the marker finishes the swap a crash cut short from what is on disk.
#include <QString>
#include <QStringList>

class RegistroAtualizacao;

class TrocaDeTabela {
 public:
  // `companheiros`: the package's other files of the table, waiting in `pastaNova` too.
  TrocaDeTabela(const QString& pastaDados, const QString& tabela, const QString& pastaNova, bool guardaAnterior,
                const QStringList& companheiros);
  // Empty on success, else what failed; the live table is whole either way.
  QString executa();

  // Finishes the swap a crash cut short, or drops it when the live file changed since (the desk ran
  // on it). False, with the marker kept, when it could not be finished.
  static bool concluiInterrompida(const QString& pastaDados, RegistroAtualizacao& registro);

  // A journal beside a table file, and a repair's set-aside file ("X.DB.erro.db", "X.DB.erro.1.db"):
  // they keep rows nobody else has, and no package replaces them.
  static bool diario(const QString& nome);
  static bool afastadoPeloReparo(const QString& nome);

 private:
  QString viva() const { return pastaDados_ + tabela_ + QStringLiteral(".DB"); }
  QString nova() const { return pastaNova_ + tabela_ + QStringLiteral(".DB"); }
  static bool le(const QString& pastaDados, QStringList& linhas);
  QString passos() const;
  bool gravaMarcador() const;
  void apagaCompanheiros() const;

  QString pastaDados_, tabela_, pastaNova_;
  bool guardaAnterior_;
  QStringList companheiros_;
};
