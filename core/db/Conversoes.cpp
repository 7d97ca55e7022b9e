/*
 * Converts dates, times and numbers between text, Qt values and day numbers, with fixed formats
 * and decimal comma. DataHora builds wall-clock values as Qt::UTC date-times, and NoRelogioLocal,
 * DataHoraAtual and MomentoLocal cross between those and the PC's local clock.
 */
#include "core/db/Conversoes.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {
const QDate kDiaZero(1899, 12, 30);
constexpr qint64 kMsPorDia = 86400000;
}  // namespace

QString FormataData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString FormataHora(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString(); }

QString FormataDataHora(const QDateTime& dt) {
  if (!dt.isValid()) return {};
  if (dt.time() == QTime(0, 0)) return FormataData(dt.date());
  return FormataData(dt.date()) + ' ' + FormataHora(dt.time());
}

QDate ConverteData(const QString& texto) {
  const QStringList p = texto.trimmed().split('/');
  if (p.size() != 3) return {};
  bool okD, okM, okA;
  const int d = p[0].toInt(&okD), m = p[1].toInt(&okM);
  int a = p[2].toInt(&okA);
  if (!okD || !okM || !okA) return {};
  // A year of one or two digits gets a century: 49 becomes 2049, 50 becomes 1950; "0049" has four
  // digits and stays 49.
  if (p[2].size() <= 2) a += a < 50 ? 2000 : 1900;
  return QDate(a, m, d);
}

QTime ConverteHora(const QString& texto) {
  const QStringList p = texto.trimmed().split(':');
  if (p.size() < 2 || p.size() > 3) return {};
  bool ok1, ok2, ok3 = true;
  const int h = p[0].toInt(&ok1), n = p[1].toInt(&ok2);
  const int s = p.size() == 3 ? p[2].toInt(&ok3) : 0;
  if (!ok1 || !ok2 || !ok3) return {};
  return QTime(h, n, s);
}

QDateTime ConverteDataHora(const QString& texto) {
  const QString t = texto.trimmed();
  const int espaco = t.indexOf(' ');
  const QDate d = ConverteData(espaco < 0 ? t : t.left(espaco));
  if (!d.isValid()) return {};
  // A date with no time gives midnight, the default time of DataHora.
  if (espaco < 0) return DataHora(d);
  const QTime h = ConverteHora(t.mid(espaco + 1));
  return h.isValid() ? DataHora(d, h) : QDateTime();
}

QDateTime DataHora(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

QDateTime NoRelogioLocal(const QDateTime& momento) {
  if (!momento.isValid()) return {};
  const QDateTime local = momento.toLocalTime();
  return DataHora(local.date(), local.time());
}

QDateTime DataHoraAtual() {
  const QDateTime agora = QDateTime::currentDateTime();
  return DataHora(agora.date(), agora.time());
}

// A value in the hour the clock skips is read with the offset from before the jump, as a clock
// that went on without jumping would: the moment falls after the jump.
QDateTime MomentoLocal(const QDateTime& relogio) {
  if (!relogio.isValid()) return {};
  const QDateTime local(relogio.date(), relogio.time(), Qt::LocalTime);
  if (local.isValid()) return local;
  const QDateTime comoUtc = DataHora(relogio.date(), relogio.time());
  // Worked case: at offset -3h before a jump to -2h, 00:30 read as UTC minus -10800 s is 03:30
  // UTC, which the local clock shows as 01:30.
  return comoUtc.addSecs(-comoUtc.addDays(-1).toLocalTime().offsetFromUtc()).toLocalTime();
}

// Day 0 is 30/12/1899, so 01/01/1900 is 2.
double DiaNumero(const QDate& d) { return double(kDiaZero.daysTo(d)); }

// Noon gives 43200000 / 86400000 = 0.5.
double DiaNumero(const QTime& t) { return double(QTime(0, 0).msecsTo(t)) / kMsPorDia; }

double DiaNumero(const QDateTime& dt) { return DiaNumero(dt.date()) + DiaNumero(dt.time()); }

QDateTime DeDiaNumero(double dias) {
  const double inteiro = std::floor(dias);
  // floor keeps the fraction positive: -0.25 is day -1 at 18:00. Rounding can reach a whole day,
  // as 0.9999999999 gives 86400000 ms, carried into the next date below.
  qint64 ms = std::llround((dias - inteiro) * kMsPorDia);
  qint64 dia = qint64(inteiro);
  if (ms >= kMsPorDia) {
    ms -= kMsPorDia;
    ++dia;
  }
  return DataHora(kDiaZero.addDays(dia), QTime(0, 0).addMSecs(int(ms)));
}

QString FormataNumero(double valor) {
  // Up to 15 significant digits; a value that prints with an exponent, such as 1e-7, is written
  // with six decimals instead, giving 0,000000.
  QString s = QString::number(valor, 'g', 15);
  if (s.contains('e')) s = QString::number(valor, 'f', 6);
  return s.replace('.', ',');
}

bool ConverteNumero(const QString& texto, double& valor) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  // With a comma, points are thousands separators and are dropped: 1.234,56 becomes 1234.56.
  // Without a comma the point is decimal, so 1.234 stays one and a bit.
  if (t.contains(',')) {
    t.remove('.');
    t.replace(',', '.');
  }
  bool ok = false;
  valor = QLocale::c().toDouble(t, &ok);
  return ok;
}
