/*
 * Draws a Relatorio's pages on A4 portrait with 10 mm margins through one template, desenha, which
 * serves both the PDF writer and the printer. Cell positions in millimetres become device pixels
 * through the device's logical vertical resolution. Each line of a page sits
 * Relatorio::AlturaLinhaMm below the one before it, and its text baseline lies BaseLinhaMm below
 * the line's top. MostraRelatorio either writes the configured PDF file, or opens a maximised
 * print preview whose paintRequested signal calls Imprime with the preview's own printer.
 */
#include "desk/relatorio/ImpressaoRelatorio.h"

#include <QAction>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <stdexcept>

#include "core/gui/JanelaAtiva.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/AjusteTexto.h"
#include "desk/relatorio/Relatorio.h"

namespace {
constexpr double MargemMm = 10;
constexpr double MmPorPolegada = 25.4;
// From the top of a line to the baseline of its text.
constexpr double BaseLinhaMm = 3.4;

QPageLayout layoutA4() {
  // With the margins set on the layout, the painter's origin is the margin's corner, so a cell's x
  // counts from the left margin, as the cells expect.
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(MargemMm, MargemMm, MargemMm, MargemMm),
                     QPageLayout::Millimeter);
}

void escolheFonte(QPainter& pintor, const Celula& celula) {
  const QFont& atual = pintor.font();
  // PreferNoShaping marks a font made by FonteCelula. When the painter already holds one of the
  // same size and weight, setFont is skipped, so runs of alike cells reuse it.
  if ((atual.styleStrategy() & QFont::PreferNoShaping) && atual.pointSizeF() == celula.pontos &&
      atual.bold() == celula.negrito)
    return;
  pintor.setFont(FonteCelula(celula));
}

// Within its column, its proportions kept.
void desenhaImagem(QPainter& pintor, const Celula& celula, double topoMm, double pixelsPorMm) {
  const QImage imagem(celula.imagem);
  if (imagem.isNull()) return;
  // The width follows the picture's proportions at alturaMm; for example, a 400×200 picture at 20
  // mm high is 40 mm wide.
  QSizeF tamanhoMm(celula.alturaMm * imagem.width() / imagem.height(), celula.alturaMm);
  if (celula.largura > 0 && tamanhoMm.width() > celula.largura)
    tamanhoMm.scale(celula.largura, celula.alturaMm, Qt::KeepAspectRatio);
  pintor.drawImage(QRectF(QPointF(celula.x, topoMm) * pixelsPorMm, tamanhoMm * pixelsPorMm), imagem);
}

void desenhaLinha(QPainter& pintor, const LinhaRelatorio& linha, double topoMm, double pixelsPorMm) {
  for (const Celula& celula : linha) {
    if (!celula.imagem.isEmpty()) {
      desenhaImagem(pintor, celula, topoMm, pixelsPorMm);
      continue;
    }
    escolheFonte(pintor, celula);
    const QFont& fonte = pintor.font();
    double x = celula.x * pixelsPorMm;
    // For a right-aligned cell, x is its right edge. The width is measured on the painter's own
    // device, so the text ends exactly where it is drawn.
    if (celula.direita) x -= QFontMetricsF(fonte, pintor.device()).horizontalAdvance(celula.texto);
    pintor.drawText(QPointF(x, (topoMm + BaseLinhaMm) * pixelsPorMm), celula.texto);
  }
}

// Qt opens its preview small, a whole page shrunk to a third, its print button in the toolbar's
// overflow on a small screen: it opens filling the screen instead, the page as wide as the window
// unless the report asks for the whole page.
void abreLegivel(QPrintPreviewDialog& visualizacao, bool paginaInteira) {
  const QWidget* ativa = JanelaAtiva();
  const QScreen* tela = ativa ? ativa->screen() : QGuiApplication::primaryScreen();
  // This size is what the window returns to when the user leaves the maximised state.
  visualizacao.resize(tela->availableSize() * 9 / 10);  // when the user leaves the maximised state
  visualizacao.setWindowState(visualizacao.windowState() | Qt::WindowMaximized);
  const auto ajuste = paginaInteira ? QStringLiteral("fitPageAction") : QStringLiteral("fitWidthAction");
  // The zoom actions are found by object name; if none has that name, the preview keeps Qt's
  // default zoom.
  if (auto* acao = visualizacao.findChild<QAction*>(ajuste)) acao->trigger();
}

template <typename Dispositivo>
void desenha(Relatorio& relatorio, Dispositivo& dispositivo) {
  dispositivo.setPageLayout(layoutA4());
  QPainter pintor;
  // For instance, a PDF file that cannot be written fails here, and nothing is drawn.
  if (!pintor.begin(&dispositivo)) throw std::runtime_error("Não foi possível abrir o destino do relatório");
  // The vertical resolution serves both axes; at the PDF's 300 dpi this is 300 / 25.4 ≈ 11.81
  // pixels per mm.
  const double pixelsPorMm = dispositivo.logicalDpiY() / MmPorPolegada;
  const auto& paginas = relatorio.paginas();
  for (int i = 0; i < paginas.size(); ++i) {
    // begin() already opened the first page, so a new page starts before each page after the
    // first.
    if (i > 0) dispositivo.newPage();
    for (int l = 0; l < paginas[i].size(); ++l)
      desenhaLinha(pintor, paginas[i][l], l * Relatorio::AlturaLinhaMm, pixelsPorMm);
  }
  pintor.end();
}
}  // namespace

void GravaPdf(Relatorio& relatorio, const QString& arquivo) {
  QPdfWriter pdf(arquivo);
  pdf.setTitle(relatorio.titulo());
  pdf.setResolution(300);
  desenha(relatorio, pdf);
}

void Imprime(Relatorio& relatorio, QPrinter& impressora) {
  impressora.setDocName(relatorio.titulo());
  desenha(relatorio, impressora);
}

void MostraRelatorio(Relatorio& relatorio) {
  // A non-empty file name means the printers are being simulated; the report goes into that file
  // without a preview.
  if (!Impressoras::arquivoPdf().isEmpty()) {
    GravaPdf(relatorio, Impressoras::arquivoPdf());
    return;
  }
  QPrinter impressora(QPrinter::HighResolution);
  QPrintPreviewDialog visualizacao(&impressora);
  visualizacao.setWindowTitle(relatorio.titulo());
  abreLegivel(visualizacao, relatorio.paginaInteira);
  // relatorio is captured by reference. The dialog is a local of this function, so its signal
  // cannot fire after the function returns.
  QObject::connect(&visualizacao, &QPrintPreviewDialog::paintRequested,
                   [&relatorio](QPrinter* destino) { Imprime(relatorio, *destino); });
  ExibeModal(visualizacao);
}
