#pragma once
// The engine's own lock on a table name, in the lock folder beside the tables: shared while a
// table is open, exclusive for an exclusive open. It belongs to the name, not to the file, so a
// holder that replaces the file keeps others out until the new file is in place. Any other name
// of a folder (a program that runs once per folder) can be held the same way.
#include <QString>

class TravaTabela {
 public:
  TravaTabela() = default;
  // "Table is busy" when another holder's lock conflicts; no lock at all in a folder that
  // cannot hold the lock file.
  TravaTabela(const QString& arquivo, bool exclusiva);
  ~TravaTabela();
  TravaTabela(TravaTabela&& outra) noexcept;
  TravaTabela& operator=(TravaTabela&& outra) noexcept;
  TravaTabela(const TravaTabela&) = delete;
  TravaTabela& operator=(const TravaTabela&) = delete;

  void libera();

 private:
  int fd_ = -1;
};
