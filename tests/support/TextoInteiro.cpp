/*
 * Checks that a label's text can be read whole. LinhasDoRotulo lays out each paragraph with
 * QTextLayout at the label's content width to get line rectangles. AlcancavelNaJanela checks a
 * rectangle against every parent up to the window, letting a scroll area's view stand in when its
 * bars can reach all of the contents. LinhasCortadas describes each line that fails either check.
 */
#include "tests/support/TextoInteiro.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>

QList<QRect> LinhasDoRotulo(const QLabel& rotulo) {
  const int margem = rotulo.margin();
  // Text is laid out in the contents rectangle less the label's margin on each side.
  const QRect conteudo = rotulo.contentsRect().adjusted(margem, margem, -margem, -margem);
  const QFontMetrics fonte = rotulo.fontMetrics();
  QTextOption opcao;
  opcao.setWrapMode(rotulo.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
  QList<QRect> linhas;
  int y = conteudo.top();
  for (const QString& paragrafo : rotulo.text().split(u'\n')) {
    QTextLayout layout(paragrafo, rotulo.font());
    layout.setTextOption(opcao);
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
      linha.setLineWidth(conteudo.width());
      // Each rectangle takes the line's natural width, at least 1, and the font height. y advances
      // by line spacing and carries on across paragraphs.
      linhas << QRect(conteudo.left(), y, qMax(1, qCeil(linha.naturalTextWidth())), fonte.height());
      y += fonte.lineSpacing();
    }
    layout.endLayout();
  }
  return linhas;
}

bool AlcancavelNaJanela(QWidget& controle, const QRect& area) {
  QWidget* janela = controle.window();
  QWidget* visto = &controle;
  QRect alvo = area;
  for (QWidget* p = &controle; p && p != janela; p = p->parentWidget()) {
    auto* rolagem = qobject_cast<QScrollArea*>(p->parentWidget());
    // Only a parent that is the viewport of a scroll area holding a widget counts.
    if (!rolagem || rolagem->viewport() != p || !rolagem->widget()) continue;
    // Inside the scrolled contents, every part of which its scroll bars reach: then what must be
    // seen is the scroll area's view.
    const QWidget* conteudo = rolagem->widget();
    // This is how far the contents exceed the view in each direction. Each scroll bar must be
    // visible and reach that far, unless nothing lies beyond.
    const QSize alem = conteudo->size() - p->size();
    const auto alcanca = [](const QScrollBar* barra, int falta) {
      return falta <= 0 || (barra->isVisibleTo(barra->window()) && barra->maximum() >= falta);
    };
    if (!conteudo->rect().contains(QRect(controle.mapTo(conteudo, area.topLeft()), area.size())) ||
        !alcanca(rolagem->horizontalScrollBar(), alem.width()) || !alcanca(rolagem->verticalScrollBar(), alem.height()))
      return false;
    visto = p;
    alvo = p->rect();
    break;
  }
  // The area, or the scroll area's whole view in its place, in window coordinates must lie inside
  // each parent's rectangle on the way up.
  const QRect naJanela(visto->mapTo(janela, alvo.topLeft()), alvo.size());
  for (QWidget* p = visto; p && p != janela; p = p->parentWidget())
    if (!QRect(p->mapTo(janela, QPoint(0, 0)), p->size()).contains(naJanela)) return false;
  // Finally the rectangle must lie in the window, and the window's frame must fit on its screen.
  return janela->rect().contains(naJanela) && janela->screen()->geometry().contains(janela->frameGeometry());
}

QStringList LinhasCortadas(QLabel& rotulo) {
  QStringList cortadas;
  const QRect conteudo = rotulo.contentsRect();
  const QList<QRect> linhas = LinhasDoRotulo(rotulo);
  for (int i = 0; i < linhas.size(); ++i)
    if (!conteudo.contains(linhas[i]) || !AlcancavelNaJanela(rotulo, linhas[i]))
      cortadas << QStringLiteral("linha %1 de %2 em %3,%4 %5x%6; o rótulo tem %7x%8")
                      .arg(i + 1)
                      .arg(linhas.size())
                      .arg(linhas[i].x())
                      .arg(linhas[i].y())
                      .arg(linhas[i].width())
                      .arg(linhas[i].height())
                      .arg(conteudo.width())
                      .arg(conteudo.height());
  return cortadas;
}
