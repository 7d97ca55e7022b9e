#include "updater/IdentidadeArquivo.h"

#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>

#include "updater/RegistroAtualizacao.h"

// Only a plain file has a content to compare: a link or a folder under the name is told by its
// inode alone.
IdentidadeArquivo IdentidadeArquivo::de(const QString& caminho) {
  IdentidadeArquivo identidade;
  struct stat s;
  if (::lstat(QFile::encodeName(caminho).constData(), &s) != 0) return identidade;
  identidade.inode_ = QString::number(s.st_ino);
  if (S_ISREG(s.st_mode)) identidade.resumo_ = RegistroAtualizacao::resumo(caminho);
  return identidade;
}

bool IdentidadeArquivo::le(const QString& texto, IdentidadeArquivo& identidade) {
  static const QRegularExpression forma(QStringLiteral("^([0-9]{1,20}):([0-9a-f]{64})?$"));
  identidade = {};
  if (texto.isEmpty()) return true;
  const QRegularExpressionMatch m = forma.match(texto);
  if (!m.hasMatch()) return false;
  identidade.inode_ = m.captured(1);
  identidade.resumo_ = m.captured(2);
  return true;
}

QString IdentidadeArquivo::texto() const { return existe() ? inode_ + ':' + resumo_ : QString(); }
