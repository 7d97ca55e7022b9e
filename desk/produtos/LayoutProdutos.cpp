/*
 * Edits the product grid's column order and visibility in linhas_. FormCreate takes the grid's
 * columns, puts the fixed ones first and shown, and warns about a damaged saved section. The move
 * buttons and Marca never shift or hide a fixed line. SpeedButton2Click rewrites the section in
 * the configuration file and applies it to the grid only after the write succeeds, turning
 * resultado_ from 2 to 1.
 */
#include "desk/produtos/LayoutProdutos.h"

#include <QSet>
#include <algorithm>

#include "core/ArquivoIni.h"
#include "core/UMensagem.h"
#include "desk/comum/ArquivosDoPrograma.h"
#include "desk/produtos/ModeloProdutos.h"

namespace {
const QString Secao = QStringLiteral("LAYOUT");
const QString Titulo = QStringLiteral("Layout da lista de produtos");

bool mesmaSecao(const QString& nome) { return nome.compare(Secao, Qt::CaseInsensitive) == 0; }
}  // namespace

LayoutProdutos::LayoutProdutos(Grade& grade) : grade_(grade) {}

void LayoutProdutos::FormCreate() {
  resultado_ = 2;
  linhas_ = grade_.ColunasLayout();
  poeFixasNoInicio();
  ArquivoIni ini;
  // A file that cannot be loaded is not reported as damaged; only the fixed-column check can still
  // warn.
  QStringList danos = ini.carrega(ArquivoConfiguracao()) ? Danos(ini) : QStringList();
  if (fixasMovidas_) danos << QStringLiteral("colunas fixas fora do início ou ocultas");
  if (danos.isEmpty()) return;
  MostraMensagem(Titulo,
                 QStringLiteral("O layout gravado em PCaravela.ini está danificado:\r") + danos.join(u'\r') +
                     QStringLiteral("\rA lista abaixo mostra as colunas como estão; salve o layout para "
                                    "regravá-lo inteiro."),
                 mtWarning, mbOK);
}

// The fixed columns lead, in their own order, and are always shown.
void LayoutProdutos::poeFixasNoInicio() {
  fixasMovidas_ = false;
  // With ColunasFixas 2, the order 2,0,1 is flagged because position 0 holds column 2, and a
  // hidden column 0 is flagged too.
  for (int i = 0; i < ColunasFixas && i < linhas_.size(); ++i)
    fixasMovidas_ = fixasMovidas_ || linhas_[i].coluna != i || !linhas_[i].visivel;
  for (LinhaLayout& l : linhas_) {
    l.fixa = l.coluna < ColunasFixas;
    l.visivel = l.visivel || l.fixa;
  }
  // Fixed lines sort by identifier and all others share key 2, keeping their order: 2,0,1,3
  // becomes 0,1,2,3.
  std::stable_sort(linhas_.begin(), linhas_.end(), [](const LinhaLayout& a, const LinhaLayout& b) {
    return (a.fixa ? a.coluna : ColunasFixas) < (b.fixa ? b.coluna : ColunasFixas);
  });
}

QStringList LayoutProdutos::Danos(const ArquivoIni& ini) {
  QStringList danos;
  QSet<QString> nomeadas;
  bool naSecao = false;
  int secoes = 0;
  for (const QString& linha : ini.linhas()) {
    if (const std::optional<QString> s = ArquivoIni::secao(linha)) {
      naSecao = mesmaSecao(*s);
      // Only the second section adds a message, so three sections still give one.
      if (naSecao && ++secoes == 2) danos << QStringLiteral("seção [LAYOUT] repetida");
      continue;
    }
    // Blank lines and ";" comments inside the section are no damage.
    if (!naSecao || linha.trimmed().isEmpty() || linha.trimmed().startsWith(u';')) continue;
    const std::optional<ArquivoIni::Entrada> e = ArquivoIni::entrada(linha);
    // Names as the grid reads them at the start: exactly.
    const bool valida = e && ModeloProdutos::Coluna(e->chave) >= 0 &&
                        (e->valor == QLatin1String("S") || e->valor == QLatin1String("N"));
    // The || stops at an invalid line, so e->chave is read only when e exists.
    if (!valida || nomeadas.contains(e->chave)) danos << linha;
    // Even an invalid line's name is kept, so a later valid line with that name counts as
    // repeated.
    if (e) nomeadas.insert(e->chave);
  }
  return danos;
}

int LayoutProdutos::SpeedButton1Click(int linha) {
  if (linha < ColunasFixas + 1 || linha >= linhas_.size()) return linha;
  linhas_.swapItemsAt(linha, linha - 1);
  return linha - 1;
}

int LayoutProdutos::SpeedButton3Click(int linha) {
  // The last line cannot go down, and a fixed line stays where it is.
  if (linha < ColunasFixas || linha >= linhas_.size() - 1) return linha;
  linhas_.swapItemsAt(linha, linha + 1);
  return linha + 1;
}

void LayoutProdutos::Marca(int linha, bool visivel) {
  if (linha >= 0 && linha < linhas_.size() && !linhas_[linha].fixa) linhas_[linha].visivel = visivel;
}

QStringList LayoutProdutos::LinhasDaSecao(const QList<LinhaLayout>& linhas) {
  QStringList secao;
  for (const LinhaLayout& l : linhas)
    secao << ModeloProdutos::Campos().value(l.coluna) + (l.visivel ? QStringLiteral("=S") : QStringLiteral("=N"));
  return secao;
}

// Every section "LAYOUT" goes, so that no older one answers the next start.
bool LayoutProdutos::SpeedButton2Click() {
  const QString arquivo = ArquivoConfiguracao();
  const QStringList secao = LinhasDaSecao(linhas_);
  ArquivoIni ini;
  bool gravado = ini.carrega(arquivo);
  if (gravado) {
    while (ini.existeSecao(Secao)) ini.apagaSecao(Secao);
    for (const QString& linha : secao) ini.defineValor(Secao, linha.section(u'=', 0, 0), linha.section(u'=', 1));
    gravado = ini.grava(arquivo);
  }
  // A failed load or a failed write ends here, before AplicaLayout, so the grid keeps its layout.
  if (!gravado) {
    MostraMensagem(Titulo,
                   QStringLiteral("Não foi possível gravar o layout em ") + arquivo +
                       QStringLiteral(".\rO layout anterior foi mantido."),
                   mtError, mbOK);
    return false;
  }
  grade_.AplicaLayout(secao);
  resultado_ = 1;
  return true;
}
