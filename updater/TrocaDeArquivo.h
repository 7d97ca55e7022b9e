#pragma once
// The swap of a program file for the new one extracted beside its place: the file in place is
// kept as ".OLD" (from the link or copy kept in the extraction folder) before the new one takes
// its name in one rename, so a crash in between leaves a program to start. Each step checks what
// is done, so the swap, or its putting back, may run again from what is on disk. The new file's
// identity, taken when the swap is recorded, tells a file swapped from one whose new file is lost.
#include <QString>

#include "updater/IdentidadeArquivo.h"

class TrocaDeArquivo {
 public:
  // `guardado`: where the file in place was kept; empty when there was none.
  TrocaDeArquivo(const QString& destino, const QString& novo, const QString& guardado,
                 const IdentidadeArquivo& identidadeNova = {});

  // The new file as it is now becomes the one the swap puts in place.
  void identifica() { identidadeNova_ = IdentidadeArquivo::de(novo_); }

  // Waiting: the new file is still in the extraction folder. Swapped: the place holds it. Lost:
  // neither, so the swap can neither end nor need putting back.
  enum class Estado { Esperando, Trocado, Perdido };
  Estado estado() const;
  bool trocado() const { return estado() == Estado::Trocado; }

  QString avanca() const;  // empty on success, else what failed
  bool desfaz() const;     // false when the old file could not come back

  const QString& destino() const { return destino_; }
  const QString& novo() const { return novo_; }
  const QString& guardado() const { return guardado_; }
  const IdentidadeArquivo& identidadeNova() const { return identidadeNova_; }
  QString antigo() const { return destino_ + QStringLiteral(".OLD"); }

 private:
  QString destino_, novo_, guardado_;
  IdentidadeArquivo identidadeNova_;
};
