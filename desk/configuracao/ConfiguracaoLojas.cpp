/*
 * Gives the location of the store configuration file in the program folder, its twelve keys, the
 * section name of a store and the check for lines the file format does not allow.
 */
#include "desk/configuracao/ConfiguracaoLojas.h"

#include "core/Programa.h"

namespace ConfiguracaoLojas {
QString Arquivo() { return PastaPrograma() + QStringLiteral("PCaravela.CFG"); }

const QStringList& Chaves() {
  static const QStringList chaves{
      QStringLiteral("DIRETORIO_PEDIDOS"),   QStringLiteral("MASCARA_PEDIDOS"),   QStringLiteral("DIRETORIO_RETORNOS"),
      QStringLiteral("MASCARA_RETORNOS"),    QStringLiteral("DIRETORIO_ESPELHOS"), QStringLiteral("MASCARA_ESPELHOS"),
      QStringLiteral("DIRETORIO_TITULOS"),   QStringLiteral("MASCARA_TITULOS"),   QStringLiteral("DIRETORIO_PRECOS"),
      QStringLiteral("MASCARA_PRECOS"),      QStringLiteral("DIRETORIO_PROMOCOES"), QStringLiteral("MASCARA_PROMOCOES")};
  return chaves;
}

QString Secao(qint64 filial, qint64 loja) {
  // Each code is padded with zeros to seven decimal digits; branch 12 and store 345 give
  // "00000120000345". A code longer than seven digits is not cut, so its section is longer.
  return QStringLiteral("%1%2").arg(filial, 7, 10, QLatin1Char('0')).arg(loja, 7, 10, QLatin1Char('0'));
}

QStringList LinhasEstranhas(const ArquivoIni& arquivo) {
  QStringList estranhas;
  for (int i = 0; i < arquivo.linhas().size(); ++i) {
    // Lines are trimmed before they are classified, and they are reported numbered from 1.
    const QString linha = arquivo.linhas()[i].trimmed();
    if (linha.isEmpty() || linha.startsWith(';') || ArquivoIni::secao(linha) || ArquivoIni::entrada(linha)) continue;
    estranhas << QStringLiteral("linha %1: %2").arg(i + 1).arg(linha);
  }
  return estranhas;
}
}  // namespace ConfiguracaoLojas
