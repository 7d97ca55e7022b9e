#pragma once
// A temporary folder whose path has the same few characters whatever TMPDIR holds, for a test
// that keeps a path in a field of 64 characters (the DIRETORIO_ fields of a store).
#include <QString>
#include <QTemporaryDir>

class PastaCurta {
 public:
  PastaCurta();

  QString pasta() const;  // ends with "/"
  void escreve(const QString& arquivo, const QByteArray& conteudo) const;  // relative to pasta()

 private:
  QTemporaryDir dir_;
};
