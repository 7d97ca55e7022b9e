#include "core/Formatos.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "core/Arredondamento.h"

const QDateTime DataReferencia = DataHora(QDate(2000, 1, 1));

namespace {
// One section of a format: literal text around a digit pattern, whose integer part may hold
// literals of its own ("###0-0" puts the last digit after a hyphen).
struct Secao {
  QString antes, depois;
  QString inteiro;  // the integer part's placeholders ('0', '#') and literals, in order
  int minDecimais = 0, maxDecimais = 0;
  bool milhar = false;
};

bool marcaDigito(QChar c) { return c == '0' || c == '#'; }

Secao analisa(const QString& f) {
  // Quoted text is literal; what stays unquoted is the pattern.
  QString texto;
  QList<bool> citado;
  for (int i = 0; i < f.size(); ++i) {
    if (f[i] == '"' || f[i] == '\'') {
      const int fim = f.indexOf(f[i], i + 1);
      for (const QChar c : f.mid(i + 1, (fim < 0 ? f.size() : fim) - i - 1)) texto += c, citado << true;
      i = fim < 0 ? f.size() : fim;
      continue;
    }
    texto += f[i];
    citado << false;
  }
  auto padrao = [&](int i, auto teste) { return !citado[i] && teste(texto[i]); };
  Secao s;
  int inicio = -1, ponto = -1, fimInteiro = -1;
  for (int i = 0; i < texto.size(); ++i) {
    if (ponto < 0 && padrao(i, marcaDigito)) {
      if (inicio < 0) inicio = i;
      fimInteiro = i;
    }
    if (inicio >= 0 && ponto < 0 && padrao(i, [](QChar c) { return c == '.'; })) ponto = i;
  }
  if (inicio < 0) {
    s.antes = texto;
    return s;
  }
  s.antes = texto.left(inicio);
  for (int i = inicio; i <= fimInteiro; ++i) {
    if (padrao(i, [](QChar c) { return c == ','; })) s.milhar = true;
    else s.inteiro += texto[i];
  }
  int depois = fimInteiro + 1;
  if (ponto >= 0) {
    // A comma between the digits and the point still asks for thousands.
    for (int i = fimInteiro + 1; i < ponto; ++i)
      if (padrao(i, [](QChar c) { return c == ','; })) s.milhar = true;
    depois = ponto + 1;
    while (depois < texto.size() && padrao(depois, marcaDigito)) {
      ++s.maxDecimais;
      if (texto[depois] == '0') s.minDecimais = s.maxDecimais;
      ++depois;
    }
  }
  for (int i = depois; i < texto.size(); ++i)
    if (ponto >= 0 || !padrao(i, [](QChar c) { return c == ','; })) s.depois += texto[i];
  return s;
}

// Digits fill the placeholders from the right; those left over go before the first one. A
// placeholder from the first '0' on always shows a digit; a literal shows once a digit stands
// to its left.
QString preencheInteiro(const Secao& s, QString digitos) {
  if (s.milhar)
    for (int i = int(digitos.size()) - 3; i > 0; i -= 3) digitos.insert(i, '.');
  const int obrigatorio = s.inteiro.indexOf('0');
  QString saida;
  QString literais;  // pending literals, kept only when a digit comes before them
  for (int i = int(s.inteiro.size()) - 1; i >= 0; --i) {
    const QChar c = s.inteiro[i];
    if (!marcaDigito(c)) {
      literais.prepend(c);
      continue;
    }
    QString digito;
    if (!digitos.isEmpty()) {
      digito = digitos.right(1);
      digitos.chop(1);
      if (digito == QLatin1String(".") && !digitos.isEmpty()) {
        digito.prepend(digitos.right(1));
        digitos.chop(1);
      }
    } else if (obrigatorio >= 0 && i >= obrigatorio) {
      digito = QStringLiteral("0");
    }
    if (digito.isEmpty()) continue;
    saida.prepend(digito + literais);
    literais.clear();
  }
  return digitos + saida;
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
  const bool negativo = valor < 0;
  const QString numero = DigitosArredondados(std::fabs(valor), s.maxDecimais);
  QString inteiros = numero.section('.', 0, 0);
  QString decimais = numero.section('.', 1, 1);
  while (decimais.size() > s.minDecimais && decimais.endsWith('0')) decimais.chop(1);
  if (inteiros == QLatin1String("0")) inteiros.clear();
  QString texto = preencheInteiro(s, inteiros);
  if (!decimais.isEmpty()) texto += ',' + decimais;
  const bool zero = !texto.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return (negativo && !zero ? QStringLiteral("-") : QString()) + s.antes + texto + s.depois;
}

QString TextoValor(double valor) { return FormataFloat(QStringLiteral("0.##"), valor); }
