/*
 * Turns a file mask into an anchored, case-insensitive regular expression and lists a folder's
 * matching files with it, either as a list or joined by commas. The names are sorted without
 * regard to case. The file's time is its modification time, converted to local time.
 */
#include "core/Arquivos.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/db/Conversoes.h"

bool CasaMascara(const QString& nome, const QString& mascara) {
  QString m = mascara;
  // A final ".*" is removed and replaced by the optional group "(\..*)?". So "A*.*" matches both
  // "ABC" and "ABC.ZIP", while "A*.ZIP" needs the extension.
  const bool extensaoOpcional = m.endsWith(QLatin1String(".*"));
  if (extensaoOpcional) m.chop(2);
  QString padrao;
  for (const QChar c : m) {
    if (c == '*') padrao += QLatin1String(".*");
    else if (c == '?') padrao += '.';
    else padrao += QRegularExpression::escape(QString(c));
  }
  if (extensaoOpcional) padrao += QLatin1String("(\\..*)?");
  const QRegularExpression re(QRegularExpression::anchoredPattern(padrao),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(nome).hasMatch();
}

QStringList ArquivosDaPasta(const QString& Pasta, const QString& Mascara) {
  QStringList nomes;
  for (const QString& nome : QDir(Pasta).entryList(QDir::Files | QDir::Hidden, QDir::NoSort))
    if (CasaMascara(nome, Mascara)) nomes << nome;
  std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Names equal but for case are ordered by the case-sensitive comparison, so "a.zip" and
    // "A.ZIP" always come out in the same order.
    return c != 0 ? c < 0 : a < b;
  });
  return nomes;
}

QString ListaArquivos(const QString& Pasta, const QString& Mascara) { return ArquivosDaPasta(Pasta, Mascara).join(','); }

QDateTime DataCriacaoArquivo(const QString& Arquivo) {
  // Linux often keeps no creation time, and a received file's would be the moment it was
  // extracted: extraction gives the file its archive entry's time as modification time.
  const QFileInfo info(Arquivo);
  return info.isFile() ? NoRelogioLocal(info.lastModified()) : QDateTime();
}
