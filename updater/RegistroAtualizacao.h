#pragma once
// What an update run tells the occurrence log of the data folder, and whether every step
// succeeded: the final message depends on both. A line the log cannot take goes to standard error,
// and the run then knows its log is incomplete.
#include <QString>
#include <memory>

class Database;

class RegistroAtualizacao {
 public:
  RegistroAtualizacao();
  ~RegistroAtualizacao();
  void abre(const QString& pastaDados);  // until then every line goes to standard error
  void fecha();

  void loga(const QString& texto);   // a line that is no failure
  void falha(const QString& texto);  // a step that did not succeed
  bool falhou() const { return !primeiraFalha_.isEmpty(); }
  const QString& primeiraFalha() const { return primeiraFalha_; }
  // Whether a step failed for a full disk: the same package may succeed once there is room.
  bool faltouEspaco() const { return faltouEspaco_; }
  bool logCompleto() const { return logCompleto_; }

  // The SHA-256 of a file in hexadecimal; empty when it cannot be read.
  static QString resumo(const QString& arquivo);

 private:
  QString grava(const QString& texto);  // empty when the log took the line

  std::unique_ptr<Database> banco_;
  QString primeiraFalha_;
  bool faltouEspaco_ = false;
  bool logCompleto_ = true;
};
