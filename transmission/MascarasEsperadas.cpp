/*
 * Splits a wanted mask into folder, mask and date and writes it back with its date, drops the
 * wanted masks that received names satisfy, and checks server names, package names and update
 * versions. No state is shared between the functions; each check returns a reason text, empty when
 * the name passes.
 */
#include "transmission/MascarasEsperadas.h"

#include "core/db/Conversoes.h"

MascaraServidor SeparaMascara(const QString& entrada) {
  MascaraServidor m;
  QString resto = entrada;
  if (const qsizetype barra = resto.indexOf(u'/'); barra >= 0) {
    m.pasta = resto.left(barra);
    resto = resto.mid(barra + 1);
  }
  const qsizetype igual = resto.indexOf(u'=');
  m.mascara = resto.left(igual);
  double dias = 0;
  // Only the first "/" splits off the folder; a date of zero days leaves data invalid, so every
  // matching file is taken.
  if (igual >= 0 && ConverteNumero(resto.mid(igual + 1, 20), dias) && dias != 0) m.data = DeDiaNumero(dias);
  return m;
}

QString MascaraComData(const QString& mascara, const QDateTime& data) {
  // Ten decimals, so that the date read back is the one written, to the millisecond.
  const QString dias = data.isValid() ? QString::number(DiaNumero(data), 'f', 10) : QStringLiteral("0");
  return mascara + u'=' + QString(dias).replace(u'.', u',');
}

void RemoveMascarasAtendidas(const QStringList& Recebidos, QList<MascaraEsperada>& Esperados) {
  for (qsizetype i = Recebidos.size() - 1; i >= 0 && !Esperados.isEmpty(); --i) {
    QString prefixo = Esperados.first().mascara.section(u'*', 0, 0);
    if (const qsizetype barra = prefixo.indexOf(u'/'); barra >= 0) prefixo = prefixo.mid(barra + 1);
    // Each name is tested only against the head of the list: a head of
    // "0001234/40_CPM0001234*.ZIP" gives the prefix "40_CPM0001234", met by "40_CPM0001234_A.ZIP".
    // Each name removes at most one mask.
    if (Recebidos[i].startsWith(prefixo, Qt::CaseSensitive)) Esperados.removeFirst();
  }
}

QString NomeRecusado(const QString& nome) {
  if (nome == QLatin1String(".") || nome == QLatin1String("..")) return QStringLiteral("nome de pasta");
  for (const QChar c : nome)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return QStringLiteral("caractere inválido no nome");
  if (nome.toUtf8().size() > 240) return QStringLiteral("nome longo demais");
  return {};
}

QString PacoteRecusado(const QString& nome) {
  if (nome.size() < 24 || !nome.endsWith(QLatin1String(".ZIP"), Qt::CaseInsensitive))
    return QStringLiteral("nome curto demais para um pacote");
  // Characters 6 to 19 must be ASCII digits, because isDigit alone also takes the digits of other
  // scripts.
  for (qsizetype i = 6; i < 20; ++i)
    if (!nome[i].isDigit() || nome[i].unicode() > 127) return QStringLiteral("filial ou loja sem dígitos no nome");
  return {};
}

std::optional<qint64> VersaoDoPacote(const QString& nome) {
  const qsizetype traco = nome.indexOf(u'-');
  if (traco < 0) return std::nullopt;
  const QString semExtensao = nome.left(nome.lastIndexOf(u'.'));
  bool ok = false;
  // At most ten characters are read after the dash: "…-1234.ZIP" gives 1234.
  const qint64 versao = semExtensao.mid(traco + 1, 10).toLongLong(&ok);
  if (!ok || versao < 0) return std::nullopt;
  return versao;
}
