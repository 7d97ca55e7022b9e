#include "tests/support/TextoPdf.h"

#include <QProcess>
#include <QRegularExpression>

QStringList PaginasPdf(const QString& arquivo) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                arquivo, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return {};
  QStringList paginas = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  return paginas;
}

QStringList LinhasPagina(const QString& pagina) {
  QStringList linhas;
  for (const QString& linha : pagina.split(QLatin1Char('\n'))) {
    const QString simples = linha.simplified();
    if (!simples.isEmpty()) linhas << simples;
  }
  return linhas;
}
