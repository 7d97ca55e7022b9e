#pragma once
// What an update run tells the occurrence log, and whether every step succeeded: the final
// message depends on it.
#include <QString>

class RegistroAtualizacao {
 public:
  void loga(const QString& texto);   // a line that is no failure
  void falha(const QString& texto);  // a step that did not succeed
  bool falhou() const { return falhou_; }

  // The SHA-256 of a file in hexadecimal; empty when it cannot be read.
  static QString resumo(const QString& arquivo);

 private:
  bool falhou_ = false;
};
