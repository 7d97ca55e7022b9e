#include "desk/relatorio/AjusteTexto.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <numeric>

namespace {
constexpr double MmPorPolegada = 25.4;
// Room between a column and the next.
constexpr double EspacoMm = 1;
// Printers lay text out at their own resolutions, a little wider or narrower than measured here.
constexpr double Folga = 0.98;
constexpr double MenorPontos = 6;
constexpr int ResolucaoMedida = 1200;

const QImage& superficieMedida() {
  static const QImage superficie = [] {
    QImage imagem(1, 1, QImage::Format_Mono);
    const int pontosPorMetro = qRound(ResolucaoMedida / MmPorPolegada * 1000);
    imagem.setDotsPerMeterX(pontosPorMetro);
    imagem.setDotsPerMeterY(pontosPorMetro);
    return imagem;
  }();
  return superficie;
}

struct Coluna {
  double inicio = 0;
  double fim = 0;
};

double larguraCelula(const Celula& celula) {
  return celula.imagem.isEmpty() ? LarguraTextoMm(celula.texto, FonteCelula(celula)) : 0;
}

double inicioCelula(const Celula& celula) {
  if (!celula.direita) return celula.x;
  return celula.x - (celula.largura > 0 ? celula.largura : larguraCelula(celula));
}

// Each cell's column, the cells taken from left to right.
QList<Coluna> colunas(const LinhaRelatorio& linha) {
  QList<int> ordem(linha.size());
  std::iota(ordem.begin(), ordem.end(), 0);
  QList<double> inicios;
  for (const Celula& c : linha) inicios << inicioCelula(c);
  std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return inicios[a] < inicios[b]; });
  QList<Coluna> resultado(linha.size());
  for (int i = 0; i < ordem.size(); ++i) {
    const Celula& c = linha[ordem[i]];
    const double proxima = i + 1 < ordem.size() ? inicios[ordem[i + 1]] - EspacoMm : LarguraUtilMm;
    const double fim = c.direita ? c.x : (c.largura > 0 ? c.x + c.largura : proxima);
    resultado[ordem[i]] = Coluna{inicios[ordem[i]], std::min(fim, LarguraUtilMm)};
  }
  return resultado;
}

bool cabe(const QString& texto, const QFont& fonte, double largura) {
  return LarguraTextoMm(texto, fonte) <= largura * Folga;
}

// The longest start of `texto` that fits, ending after a blank or a comma where one does; at
// least one character.
int corte(const QString& texto, const QFont& fonte, double largura) {
  int n = 1;
  while (n < texto.size() && cabe(texto.left(n + 1).trimmed(), fonte, largura)) ++n;
  if (n == texto.size() || texto[n] == QLatin1Char(' ')) return n;
  for (int i = n; i > 0; --i)
    if (texto[i - 1] == QLatin1Char(' ') || texto[i - 1] == QLatin1Char(',')) return i;
  return n;
}

QStringList quebraEmLinhas(QString texto, const QFont& fonte, double largura) {
  QStringList linhas;
  while (!texto.isEmpty()) {
    const int n = corte(texto, fonte, largura);
    linhas << texto.left(n).trimmed();
    texto = texto.mid(n).trimmed();
  }
  return linhas;
}

// The cell as its lines print, one cell per line.
QList<Celula> ajusta(Celula celula, const Coluna& coluna) {
  celula.largura = coluna.fim - coluna.inicio;
  // A column squeezed to nothing by its neighbours leaves nothing to fit to.
  if (!celula.imagem.isEmpty() || celula.texto.isEmpty() || celula.largura <= 0) return {celula};
  const QFont fonte = FonteCelula(celula);
  const double natural = LarguraTextoMm(celula.texto, fonte);
  if (natural <= celula.largura * Folga) return {celula};
  const double menor = celula.pontos * celula.largura * Folga / natural;
  if (!celula.quebra && menor >= std::min(MenorPontos, celula.pontos)) {
    celula.pontos = std::floor(menor * 10) / 10;
    return {celula};
  }
  QList<Celula> partes;
  for (const QString& parte : quebraEmLinhas(celula.texto, fonte, celula.largura)) {
    Celula c = celula;
    c.texto = parte;
    partes << c;
  }
  return partes;
}

QList<LinhaRelatorio> ajustaLinha(const LinhaRelatorio& linha) {
  const QList<Coluna> cols = colunas(linha);
  QList<LinhaRelatorio> linhas{LinhaRelatorio()};
  for (int i = 0; i < linha.size(); ++i) {
    const QList<Celula> partes = ajusta(linha[i], cols[i]);
    while (linhas.size() < partes.size()) linhas << LinhaRelatorio();
    for (int p = 0; p < partes.size(); ++p) linhas[p] << partes[p];
  }
  return linhas;
}
}  // namespace

QFont FonteCelula(const Celula& celula) {
  QFont fonte(QStringLiteral("Arial"));
  // No ligatures: the text read back from the PDF stays the text written.
  fonte.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
  fonte.setPointSizeF(celula.pontos);
  fonte.setBold(celula.negrito);
  return fonte;
}

double LarguraTextoMm(const QString& texto, const QFont& fonte) {
  return QFontMetricsF(fonte, &superficieMedida()).horizontalAdvance(texto) / ResolucaoMedida * MmPorPolegada;
}

Banda AjustaBanda(const Banda& banda) {
  Banda ajustada;
  for (const LinhaRelatorio& linha : banda.linhas) ajustada.linhas << ajustaLinha(linha);
  return ajustada;
}
