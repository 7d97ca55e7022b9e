/*
 * The fixed template "/tmp/ord-XXXXXX" makes the folder's path 16 characters long with its "/".
 * escreve silently writes nothing when a file cannot be opened.
 */
#include "tests/support/PastaCurta.h"

#include <QFile>

PastaCurta::PastaCurta() : dir_(QStringLiteral("/tmp/ord-XXXXXX")) {}

QString PastaCurta::pasta() const { return dir_.path() + u'/'; }

void PastaCurta::escreve(const QString& relativo, const QByteArray& conteudo) const {
  QFile f(pasta() + relativo);
  if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
}
