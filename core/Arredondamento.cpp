#include "core/Arredondamento.h"

#include <cmath>

namespace {
constexpr int Significativos = 15;
}  // namespace

QString DigitosArredondados(double valor, int decimais) {
  if (!std::isfinite(valor)) return QString::number(valor);
  // "d.dddddddddddddde±x": the value is these 15 digits times 10 to the power (x - 14).
  const QString cientifico = QString::number(std::fabs(valor), 'e', Significativos - 1);
  const qsizetype e = cientifico.indexOf(u'e');
  const QString digitos = cientifico.left(e).remove(u'.');
  const int deslocamento = cientifico.mid(e + 1).toInt() - (Significativos - 1) + decimais;
  QString unidades;  // the value in units of the last decimal wanted
  if (deslocamento >= 0) {
    unidades = digitos + QString(deslocamento, u'0');
  } else if (deslocamento >= -Significativos) {
    const int mantidos = Significativos + deslocamento;
    qint64 inteiro = mantidos > 0 ? digitos.left(mantidos).toLongLong() : 0;
    if (digitos[mantidos] >= u'5') ++inteiro;  // the first digit dropped decides: a half goes up
    unidades = QString::number(inteiro);
  }
  while (unidades.startsWith(u'0')) unidades.remove(0, 1);
  const bool negativo = valor < 0 && !unidades.isEmpty();
  unidades = unidades.rightJustified(decimais + 1, u'0');
  if (decimais > 0) unidades.insert(unidades.size() - decimais, u'.');
  return negativo ? u'-' + unidades : unidades;
}

qint64 Arredondado(double valor, int decimais) {
  return DigitosArredondados(valor, decimais).remove(u'.').toLongLong();
}
