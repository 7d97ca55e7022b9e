#include "core/gui/Medidas.h"

#include <QFontMetrics>
#include <QString>
#include <QtMath>
#include <algorithm>

namespace {
// 8 pt MS Sans Serif: an average character about 5.5 pixels wide, a line 13 pixels high.
constexpr double LarguraMediaOriginal = 5.5;
constexpr int AlturaOriginal = 13;
constexpr int MargensDaCelula = 4;

double larguraMedia(const QFontMetrics& fonte) {
  static const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return fonte.horizontalAdvance(letras) / double(letras.size());
}
}  // namespace

int LarguraEmCaracteres(const QFontMetrics& fonte, int caracteres) {
  static const QString maiusculas = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const double caractere =
      std::max<double>(fonte.horizontalAdvance(u'0'), fonte.horizontalAdvance(maiusculas) / double(maiusculas.size()));
  return qCeil(caracteres * caractere) + MargensDaCelula;
}

int LarguraEmPixels(const QFontMetrics& fonte, int pixels) {
  return qCeil(pixels * std::max(1.0, larguraMedia(fonte) / LarguraMediaOriginal));
}

int AlturaEmPixels(const QFontMetrics& fonte, int pixels) {
  return qCeil(pixels * std::max(1.0, fonte.height() / double(AlturaOriginal)));
}

QSize TamanhoEmPixels(const QFontMetrics& fonte, QSize pixels) {
  return {LarguraEmPixels(fonte, pixels.width()), AlturaEmPixels(fonte, pixels.height())};
}
