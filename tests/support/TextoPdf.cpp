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

QString TextoDoCampo(const QStringList& linhas, const QString& padrao, const QString& esperado) {
  const QRegularExpression expressao(padrao);
  for (int i = 0; i < linhas.size(); ++i) {
    const QRegularExpressionMatch achado = expressao.match(linhas[i]);
    if (!achado.hasMatch()) continue;
    QString lido = achado.captured(1);
    // A line wraps after a blank or a comma: the blank was dropped, the comma kept.
    for (int j = i + 1; j < linhas.size() && lido != esperado; ++j) {
      const QString comBranco = lido + QLatin1Char(' ') + linhas[j];
      if (esperado.startsWith(comBranco))
        lido = comBranco;
      else if (esperado.startsWith(lido + linhas[j]))
        lido += linhas[j];
      else
        break;
    }
    return lido;
  }
  return QStringLiteral("nenhuma linha como ") + padrao;
}
