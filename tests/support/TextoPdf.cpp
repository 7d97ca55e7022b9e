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

namespace {
// `lido` with as much more of `esperado` as `linha` holds in whole words, where a field wrapped
// from the line above goes on: at the line's start, or after the fields to its left. The wrap
// dropped the blank it took, or kept the comma it took.
QString continua(const QString& lido, const QString& linha, const QString& esperado) {
  const bool branco = esperado.mid(lido.size()).startsWith(QLatin1Char(' '));
  const QString resto = esperado.mid(lido.size() + (branco ? 1 : 0));
  for (int n = int(resto.size()); n > 0; --n) {
    if (n < resto.size() && resto[n] != QLatin1Char(' ') && resto[n - 1] != QLatin1Char(',')) continue;
    const QString parte = resto.left(n);
    for (int k = int(linha.indexOf(parte)); k >= 0; k = int(linha.indexOf(parte, k + 1)))
      if ((k == 0 || linha[k - 1] == QLatin1Char(' ')) && (k + n == linha.size() || linha[k + n] == QLatin1Char(' ')))
        return lido + (branco ? QStringLiteral(" ") : QString()) + parte;
  }
  return lido;
}
}  // namespace

QString TextoDoCampo(const QStringList& linhas, const QString& padrao, const QString& esperado) {
  const QRegularExpression expressao(padrao);
  for (int i = 0; i < linhas.size(); ++i) {
    const QRegularExpressionMatch achado = expressao.match(linhas[i]);
    if (!achado.hasMatch()) continue;
    QString lido = achado.captured(1);
    for (int j = i + 1; j < linhas.size() && lido != esperado && esperado.startsWith(lido); ++j) {
      const QString mais = continua(lido, linhas[j], esperado);
      if (mais == lido) break;
      lido = mais;
    }
    return lido;
  }
  return QStringLiteral("nenhuma linha como ") + padrao;
}
