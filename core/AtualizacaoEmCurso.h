#pragma once
// The tables belong to the updater while a run of it holds the program folder, and while a swap
// that a killed run left is pending in the data folder: the tables may then be of two versions.
// Every program that opens the tables (the desk, the installer, the structure tool) looks here
// first and, when they are the updater's, opens none: a pending swap is handed to a new run of the
// updater, which ends it and starts that program again, and the user is told to wait.
#include <QString>

class AtualizacaoEmCurso {
 public:
  // Looks at the program folder's updater and at the data folder's swap record.
  explicit AtualizacaoEmCurso(const QString& pastaDados);

  bool ocupaTabelas() const { return emExecucao_ || pendente_; }
  // A pending swap goes to the updater, told not to wait for this program, which holds nothing
  // and keeps its box open meanwhile, until that updater ends; then the box. False when the updater
  // could not start (told to the user).
  bool entrega() const;

 private:
  QString pastaDados_;
  QString pacote_;  // of the pending swap
  bool emExecucao_ = false;
  bool pendente_ = false;
};
