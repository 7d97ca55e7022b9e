#include "core/Formatos.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

const QDateTime DataReferencia(QDate(2000, 1, 1), QTime(0, 0));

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
  if (espaco < 0) return QDateTime(d, QTime(0, 0));
  const QTime h = ConverteHora(t.mid(espaco + 1));
  return h.isValid() ? QDateTime(d, h) : QDateTime();
}

double DiaNumero(const QDate& d) { return double(kDiaZero.daysTo(d)); }

double DiaNumero(const QTime& t) { return double(QTime(0, 0).msecsTo(t)) / kMsPorDia; }

double DiaNumero(const QDateTime& dt) { return DiaNumero(dt.date()) + DiaNumero(dt.time()); }

QDateTime DeDiaNumero(double dias) {
  const double inteiro = std::floor(dias);
  qint64 ms = std::llround((dias - inteiro) * kMsPorDia);
  qint64 dia = qint64(inteiro);
  if (ms >= kMsPorDia) {
    ms -= kMsPorDia;
    ++dia;
  }
  return QDateTime(kDiaZero.addDays(dia), QTime(0, 0).addMSecs(int(ms)));
}

QString FormataNumero(double valor) {
  QString s = QString::number(valor, 'g', 15);
  if (s.contains('e')) s = QString::number(valor, 'f', 6);
  return s.replace('.', ',');
}

namespace {
// One section of a format: literal text around one digit pattern.
struct Secao {
  QString antes, depois;
  int minInteiros = 0, minDecimais = 0, maxDecimais = 0;
  bool milhar = false, percentual = false;
};

Secao analisa(const QString& f) {
  Secao s;
  bool emDigitos = false, aposDigitos = false, decimal = false;
  for (int i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == '"' || c == '\'') {
      const int fim = f.indexOf(c, i + 1);
      const QString lit = f.mid(i + 1, (fim < 0 ? f.size() : fim) - i - 1);
      (aposDigitos || emDigitos ? s.depois : s.antes) += lit;
      if (emDigitos) aposDigitos = true, emDigitos = false;
      i = fim < 0 ? f.size() : fim;
      continue;
    }
    const bool digito = c == '0' || c == '#';
    if (!aposDigitos && (digito || ((c == ',' || c == '.') && emDigitos))) {
      emDigitos = true;
      if (c == '.') decimal = true;
      else if (c == ',') s.milhar = true;
      else if (decimal) {
        ++s.maxDecimais;
        if (c == '0') s.minDecimais = s.maxDecimais;
      } else if (c == '0') {
        ++s.minInteiros;
      }
      continue;
    }
    if (c == '%') s.percentual = true;
    if (emDigitos) aposDigitos = true, emDigitos = false;
    (aposDigitos ? s.depois : s.antes) += c;
  }
  return s;
}
}  // namespace

QString FormataFloat(const QString& formato, double valor) {
  const QStringList secoes = formato.split(';');
  Secao s = analisa(secoes[0]);
  if (valor < 0 && secoes.size() > 1 && !secoes[1].isEmpty()) {
    s = analisa(secoes[1]);
    valor = -valor;
  } else if (valor == 0 && secoes.size() > 2 && !secoes[2].isEmpty()) {
    s = analisa(secoes[2]);
  }
  if (s.percentual) valor *= 100;
  const bool negativo = valor < 0;
  QString numero = QString::number(std::fabs(valor), 'f', s.maxDecimais);
  QString inteiros = numero.section('.', 0, 0);
  QString decimais = numero.section('.', 1, 1);
  while (decimais.size() > s.minDecimais && decimais.endsWith('0')) decimais.chop(1);
  if (inteiros == "0" && s.minInteiros == 0) inteiros.clear();
  while (inteiros.size() < s.minInteiros) inteiros.prepend('0');
  if (s.milhar)
    for (int i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, '.');
  QString texto = inteiros;
  if (!decimais.isEmpty()) texto += ',' + decimais;
  const bool zero = texto.count(QRegularExpression(QStringLiteral("[1-9]"))) == 0;
  return (negativo && !zero ? QStringLiteral("-") : QString()) + s.antes + texto + s.depois;
}

bool ConverteNumero(const QString& texto, double& valor) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  if (t.contains(',')) {
    t.remove('.');
    t.replace(',', '.');
  }
  bool ok = false;
  valor = QLocale::c().toDouble(t, &ok);
  return ok;
}
