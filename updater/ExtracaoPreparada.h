#pragma once
// Entries of an update package extracted into a hidden folder beside their destination, so that
// a live file is replaced only by one that arrived whole (and, for a table, opened), and by a
// rename within the same file system.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ExtracaoPreparada {
 public:
  ExtracaoPreparada(const QString& pacote, const QString& destino, const QString& mascara);

  const QString& erro() const { return erro_; }  // empty when every matching entry arrived
  QString pasta() const { return dir_.path() + '/'; }
  QStringList arquivos() const;
  // The extracted file of that name, without regard to case; empty when there is none.
  QString arquivo(const QString& nome) const;
  // The folder stays once this goes: a record of a swap left on the disk names its files.
  void mantem() { dir_.setAutoRemove(false); }

 private:
  QTemporaryDir dir_;
  QString erro_;
};

// Moves a file onto a name, replacing what is there in one step, and syncs the name's folder: a
// step that follows may count on the new name being on the disk.
bool SubstituiArquivo(const QString& de, const QString& para);

// Whether there is anything under the name, a dangling link included.
bool Existe(const QString& caminho);

// Writes a file's data, or a folder's entries, to the disk.
bool Sincroniza(const QString& caminho);

// Whether a folder's name is one of these extraction folders.
bool PastaDePreparo(const QString& nome);
// Extraction folders that a killed run left in the folder, with their partial copies.
void RemovePreparosAbandonados(const QString& pasta);

// Keeps a file under a new name too while it stays under its own: a hard link, or where the file
// system refuses links (FAT, exFAT) a copy written whole before it takes that name. Empty when
// done, else why not.
QString GuardaAnterior(const QString& arquivo, const QString& guarda);

// Puts a file kept earlier by GuardaAnterior under the set-aside name (".OLD", "_ant.DB"), in place
// of the one an earlier update left there: one set-aside copy is kept. A rename, which needs no
// room on the disk. Empty when done, else why not.
QString PoeAnterior(const QString& guardado, const QString& guarda);

// Why a file cannot be created in the folder; empty when it can.
QString RecusaGravacao(const QString& pasta);
