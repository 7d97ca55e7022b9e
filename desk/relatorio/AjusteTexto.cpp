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
// The smallest size a free text is printed at, to stay on one line or to keep a word whole; a
// text that is not free prints as small as its column asks, down to the least a font takes.
constexpr double MenorPontos = 6;
constexpr double MenorPossivel = 0.1;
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

// The size that makes a text of `largura` mm at `pontos` take `cabem` mm, rounded down.
double reduzido(double pontos, double largura, double cabem) {
  return std::max(MenorPossivel, std::floor(pontos * cabem / largura * 10) / 10);
}

// The widest piece that a free text is never cut within while it can help it: a word, or an
// item of a list written without blanks ("10,20,30").
double maiorPedaco(const QString& texto, const QFont& fonte) {
  double maior = 0;
  for (const QString& palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList itens = palavra.split(QLatin1Char(','));
    for (int i = 0; i < itens.size(); ++i)
      maior = std::max(maior, LarguraTextoMm(i + 1 < itens.size() ? itens[i] + QLatin1Char(',') : itens[i], fonte));
  }
  return maior;
}

// The longest start of `texto` that fits, ending at a blank where one does, else after a comma
// where one does; at least one character.
int corte(const QString& texto, const QFont& fonte, double largura) {
  int n = 1;
  while (n < texto.size() && cabe(texto.left(n + 1).trimmed(), fonte, largura)) ++n;
  if (n == texto.size() || texto[n] == QLatin1Char(' ')) return n;
  for (const QChar separador : {QLatin1Char(' '), QLatin1Char(',')})
    for (int i = n; i > 0; --i)
      if (texto[i - 1] == separador) return i;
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
  // A right-aligned text without a column of its own is its column.
  const bool suaColuna = celula.direita && celula.largura <= 0;
  celula.largura = coluna.fim - coluna.inicio;
  // A column squeezed to nothing by its neighbours leaves nothing to fit to.
  if (suaColuna || !celula.imagem.isEmpty() || celula.texto.isEmpty() || celula.largura <= 0) return {celula};
  const double cabem = celula.largura * Folga;
  const double natural = LarguraTextoMm(celula.texto, FonteCelula(celula));
  if (natural <= cabem) return {celula};
  // A number, a date or a code read in pieces is misread: it is never broken. A free text stays
  // on its line while a readable size lets it.
  const double umaLinha = reduzido(celula.pontos, natural, cabem);
  if (!celula.quebra || umaLinha >= std::min(MenorPontos, celula.pontos)) {
    celula.pontos = umaLinha;
    return {celula};
  }
  const double pedaco = maiorPedaco(celula.texto, FonteCelula(celula));
  if (pedaco > cabem)
    celula.pontos = std::max(std::min(MenorPontos, celula.pontos), reduzido(celula.pontos, pedaco, cabem));
  QList<Celula> partes;
  for (const QString& parte : quebraEmLinhas(celula.texto, FonteCelula(celula), celula.largura)) {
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
