/*
 * Expands a mask in one left-to-right pass. A character from kMarcadores whose twin appears later
 * opens a pair: the text between them is the pattern, and valorDoPar replaces the whole pair with
 * a store value. Every other character is copied as it is. Any exception thrown while expanding
 * makes AplicaMascara return false and leaves Mascara untouched.
 */
#include "core/AplicaMascara.h"

#include <stdexcept>

#include "core/Formatos.h"

RegistroLoja DadosLoja;

namespace {
// A marker with no later twin is copied as plain text.
const QString kMarcadores = QStringLiteral("!\"#$%&()*+,/=@[{~");

// A real in plain decimal, as the platform wrote it, without the noise of binary fractions
// (the remainder 0,4 times 10 must read 4).
QString decimalSimples(double valor) {
  // Nine decimals with the trailing zeros trimmed: 0.4 × 10 gives "4.000000000", which becomes
  // "4", and 12.5 becomes "12,5".
  QString texto = QString::number(valor, 'f', 9);
  while (texto.endsWith('0')) texto.chop(1);
  if (texto.endsWith('.')) texto.chop(1);
  return texto.replace('.', ',');
}

QString inicioDoQuociente(const RegistroLoja& loja, const QString& padrao) {
  bool ok = false;
  // Keeps as many leading characters as the pattern has: quotient 12345 with pattern "000" gives
  // 123. A comma inside that prefix makes the parse fail and the mask is refused.
  const qint64 numero = decimalSimples(loja.QuocienteCodigoAntigo).left(padrao.size()).toLongLong(&ok);
  if (!ok) throw std::invalid_argument("máscara sem dígitos");
  return FormataFloat(padrao, double(numero));
}

// Adds "*" only when the output does not already end in one, so adjacent markers of this kind
// yield a single asterisk.
QString asterisco(const QString& saida) { return saida.endsWith('*') ? QString() : QStringLiteral("*"); }

QString valorDoPar(const RegistroLoja& loja, QChar marcador, const QString& padrao, const QString& saida) {
  switch (marcador.unicode()) {
    case '#':
    case '~':
      return FormataFloat(padrao, loja.CodigoFilial);
    case '@':
    case '{':
      return FormataFloat(padrao, loja.CodigoLoja);
    case '*':
      // For example, CodigoFilial 1005 gives 5, and 999 gives 65535 after the mask.
      return FormataFloat(padrao, double((qint64(loja.CodigoFilial) - 1000) & 0xFFFF));
    case '/':
      return FormataFloat(padrao, loja.QuocienteCodigoAntigo);
    case '!':
      return inicioDoQuociente(loja, padrao);
    case '(':
      return decimalSimples(loja.RestoCodigoAntigo * 10);
    case '"':
    case '$':
    case '%':
    case '&':
    case '[':
      return asterisco(saida);
    default:  // ) + , =
      return {};
  }
}
}  // namespace

// The store is taken by value, so expansion cannot change the caller's record.
bool AplicaMascara(RegistroLoja Loja, QString& Mascara) {
  try {
    QString resto = Mascara;
    QString saida;
    while (!resto.isEmpty()) {
      const QChar c = resto.front();
      resto.remove(0, 1);
      // The twin is searched only after the opener; fecho 0 means an empty pattern.
      const int fecho = kMarcadores.contains(c) ? resto.indexOf(c) : -1;
      if (fecho < 0) {
        saida += c;
        continue;
      }
      const QString padrao = resto.left(fecho);
      // Drops the pattern and the closing marker.
      resto.remove(0, fecho + 1);
      // The output so far is passed along because the asterisk markers depend on its last
      // character.
      saida += valorDoPar(Loja, c, padrao, saida);
    }
    Mascara = saida;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
