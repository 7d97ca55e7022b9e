#pragma once
// The swap of a program file for the new one extracted beside its place: the file in place is
// kept as ".OLD" (from the link or copy kept in the extraction folder) before the new one takes
// its name in one rename, so a crash in between leaves a program to start. Each step checks what
// is done, so the swap, or its putting back, may run again from what is on disk.
#include <QString>

class TrocaDeArquivo {
 public:
  // `guardado`: where the file in place was kept; empty when there was none.
  TrocaDeArquivo(const QString& destino, const QString& novo, const QString& guardado);

  QString avanca() const;  // empty on success, else what failed
  bool desfaz() const;     // false when the old file could not come back
  bool trocado() const;

  const QString& destino() const { return destino_; }
  const QString& novo() const { return novo_; }
  const QString& guardado() const { return guardado_; }
  QString antigo() const { return destino_ + QStringLiteral(".OLD"); }

 private:
  QString destino_, novo_, guardado_;
};
