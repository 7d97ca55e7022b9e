/*
 * Tells, before a fetch, why a local folder cannot take files or why a name in it would not stay
 * there; each check returns a reason text, empty when all is well.
 */
#include "transmission/PastaRecebimento.h"

#include <QDir>
#include <QFileInfo>

QString PastaRecusada(const QString& pasta) {
  if (pasta.trimmed().isEmpty()) return QStringLiteral("pasta não informada");
  if (QDir::isRelativePath(pasta)) return QStringLiteral("pasta sem o caminho completo");
  const QFileInfo info(pasta);
  if (!info.isDir()) return QStringLiteral("pasta não encontrada");
  if (!info.isWritable()) return QStringLiteral("pasta sem permissão de gravação");
  return {};
}

QString DestinoRecusado(const QString& pasta, const QString& nome) {
  if (QFileInfo(QDir(pasta).filePath(nome)).isSymLink()) return QStringLiteral("atalho com esse nome na pasta");
  return {};
}
