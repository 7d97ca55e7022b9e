#pragma once
// The swap of a table's live file in the data folder for the new one prepared in an extraction
// folder there. The old file keeps the live name until the new one takes it in one rename; for
// UPDATE it is first kept as "_ant.DB" too, from the copy or link kept in the extraction folder
// when the table was prepared, so the data folder holds a whole live table at every instant and
// the swap needs no room. A marker, written and synced before the first
// step, names the swap and its package; every step may run again, so a run of the same package
// that finds the marker finishes the swap a crash cut short from what is on disk, and a run of
// another package drops it, the old file staying live.
#include <QString>
#include <QStringList>

class RegistroAtualizacao;

class TrocaDeTabela {
 public:
  // `companheiros`: the package's other files of the table, waiting in `pastaNova` too.
  TrocaDeTabela(const QString& pastaDados, const QString& tabela, const QString& pastaNova, const QString& pacote,
                bool guardaAnterior, const QStringList& companheiros);
  // Empty on success, else what failed; the live table is whole either way.
  QString executa();

  // Finishes the swap a crash cut short in a run of `pacote`, holding the table meanwhile, or drops
  // it when the live file changed since (the desk ran on it) or it belongs to another package.
  // False, with the marker kept, when it could not be finished.
  static bool concluiInterrompida(const QString& pastaDados, const QString& pacote, RegistroAtualizacao& registro);

  // Where the old file of the table is kept in `pasta`: "_ant.DB".
  static QString guardada(const QString& pasta, const QString& tabela) { return pasta + tabela + QStringLiteral("_ant.DB"); }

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

  QString pastaDados_, tabela_, pastaNova_, pacote_;
  bool guardaAnterior_;
  QStringList companheiros_;
};
