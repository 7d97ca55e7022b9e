// Every window of the four programs, opened with rows and fields as long as the data model
// allows, on a screen of 1024x768 and one of 1366x768: every text a user reads (label, wrapped
// label, button, check box, group caption, the value inside each input, combo entry, memo, tab,
// menu title and opened menu entry, grid header and cell, tree and list entry, chart legend,
// status panel and message, window title) shows whole in width and height, measured with the
// window's own fonts and the style's margins, stands out from the background it is drawn on in
// the window's picture, and no control lies over another; a cut cell of a free-text column
// shows its whole text in a tooltip. Every control lies inside its window and the window inside
// the screen. The windows opened are compared with the window classes of the source tree, so
// that a new window cannot be left out.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/SelecionaPasta.h"
#include "core/UMensagem.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "core/gui/CaixaPasta.h"
#include "core/gui/CaixaTexto.h"
#include "core/gui/DelegadoTextoInteiro.h"
#include "core/gui/IdiomaQt.h"
#include "core/gui/Medidas.h"
#include "core/gui/TfrmMensagem.h"
#include "core/gui/TfrmMensagens.h"
#include "core/gui/TfrmProgresso.h"
#include "core/platform/DiscadorSimulado.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/TfrmAguarde.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/configuracao/TfrmArquivoLojas.h"
#include "desk/configuracao/TfrmParametrosSistema.h"
#include "desk/devolucoes/TfrmDevolucoes.h"
#include "desk/envio/TfrmPedidoTransmitir.h"
#include "desk/envio/TfrmTransmissaoMensagens.h"
#include "desk/notas/TfrmBoletoBancario.h"
#include "desk/notas/TfrmEspelhoNF.h"
#include "desk/notas/TfrmEstatisticasOL.h"
#include "desk/notas/TfrmTitPag.h"
#include "desk/pedidos/GradesPedidos.h"
#include "desk/pedidos/TfrmAplicarPromoNegoc.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "desk/pedidos/TfrmValidacaoPedido.h"
#include "desk/principal/TfrmAbout.h"
#include "desk/principal/TfrmLogs.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/principal/TfrmSplash.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmLayout.h"
#include "desk/produtos/TfrmPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"
#include "desk/relatorio/TfrmSelecaoDados.h"
#include "installer/TfrmInstalacao.h"
#include "structure_tool/UEstruturaTabelas.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/TfrmComunicacao.h"

namespace {
// The texts as the user reads them: "&" marks the mnemonic, "&&" is an "&".
QString semMnemonico(QString texto) {
  texto.replace(QLatin1String("&&"), QString(QChar(1)));
  texto.remove(u'&');
  return texto.replace(QChar(1), u'&');
}

int larguraDoTexto(const QFontMetrics& fonte, const QString& texto) {
  int largura = 0;
  for (const QString& linha : texto.split(u'\n')) largura = qMax(largura, fonte.horizontalAdvance(linha));
  return largura;
}

// What a control needs against what it has, with the style's margins.
struct Medida {
  QString texto;
  int precisa = 0, tem = 0;
  QRect area = {};  // where the text is drawn, when it is read from the window's picture
};

std::optional<Medida> rotulo(const QLabel& l) {
  if (l.text().isEmpty() || !l.pixmap().isNull() || l.textFormat() == Qt::RichText ||
      (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text())))
    return std::nullopt;
  const QString texto = l.buddy() ? semMnemonico(l.text()) : l.text();
  int recuo = l.indent();
  if (recuo < 0) recuo = l.frameWidth() > 0 ? l.fontMetrics().horizontalAdvance(u'x') / 2 : 0;
  const int tem = l.contentsRect().width() - 2 * l.margin() - recuo;
  if (!l.wordWrap()) return Medida{texto, larguraDoTexto(l.fontMetrics(), texto), tem};
  // A wrapped text must at least have room for each of its words.
  int palavra = 0;
  for (const QString& p : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    palavra = qMax(palavra, l.fontMetrics().horizontalAdvance(p));
  return Medida{texto, palavra, tem};
}

std::optional<Medida> botao(const QAbstractButton& b) {
  if (b.text().isEmpty()) return std::nullopt;
  const QString texto = semMnemonico(b.text());
  const QSize conteudo(larguraDoTexto(b.fontMetrics(), texto) +
                           (b.icon().isNull() ? 0 : b.iconSize().width() + 4),
                       b.fontMetrics().height());
  QSize precisa;
  if (auto* p = qobject_cast<const QPushButton*>(&b)) {
    // The style's margins around the text; its least width of a button is no text's need.
    const int margens = p->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p) +
                        2 * p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p);
    precisa = QSize(conteudo.width() + margens, 0);
  } else if (auto* t = qobject_cast<const QToolButton*>(&b)) {
    QStyleOptionToolButton opcao;
    opcao.initFrom(t);
    opcao.text = texto;
    opcao.toolButtonStyle = t->toolButtonStyle();
    precisa = t->style()->sizeFromContents(QStyle::CT_ToolButton, &opcao, conteudo, t);
  } else {
    QStyleOptionButton opcao;
    opcao.initFrom(&b);
    opcao.text = texto;
    const QStyle::ContentsType tipo =
        qobject_cast<const QCheckBox*>(&b) ? QStyle::CT_CheckBox : QStyle::CT_RadioButton;
    precisa = b.style()->sizeFromContents(tipo, &opcao, conteudo, &b);
  }
  return Medida{texto, precisa.width(), b.width()};
}

std::optional<Medida> grupo(const QGroupBox& g) {
  if (g.title().isEmpty()) return std::nullopt;
  QStyleOptionGroupBox opcao;
  opcao.initFrom(&g);
  opcao.text = semMnemonico(g.title());
  opcao.subControls = QStyle::SC_GroupBoxLabel | (g.isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
  opcao.lineWidth = 1;
  opcao.textAlignment = g.alignment();
  const QRect r = g.style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxLabel, &g);
  return Medida{opcao.text, r.left() + larguraDoTexto(g.fontMetrics(), opcao.text), g.width()};
}

// The value inside a line edit, the inner editor of spin boxes, date pickers and editable
// combos too; a password's dots are not read.
std::optional<Medida> edicao(const QLineEdit& e) {
  if (e.displayText().isEmpty() || e.echoMode() != QLineEdit::Normal) return std::nullopt;
  // Qt keeps 2 pixels each side of the text, and 1 for the cursor.
  const QMargins margens = e.textMargins();
  QSize conteudo(larguraDoTexto(e.fontMetrics(), e.displayText()) + 2 * 2 + 1 + margens.left() + margens.right(),
                 e.fontMetrics().height());
  if (e.hasFrame()) {
    QStyleOptionFrame opcao;
    opcao.initFrom(&e);
    opcao.lineWidth = e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, &e);
    conteudo = e.style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, conteudo, &e);
  }
  return Medida{e.displayText(), conteudo.width(), e.width()};
}

// Every entry of a combo box, as it shows when chosen; the worst one. A store list wraps its
// entry on its lines.
std::optional<Medida> entradas(const QComboBox& c) {
  if (c.isEditable()) return std::nullopt;  // its editor is measured as a line edit
  const auto* lojas = qobject_cast<const CaixaDeLojas*>(&c);
  std::optional<Medida> pior;
  for (int i = 0; i < c.count(); ++i) {
    const QString texto = c.itemText(i);
    Medida m{texto, 0, c.width()};
    if (lojas) {
      const QRect area = lojas->areaDoTexto();
      const bool cabe = area.height() >= CaixaDeLojas::Linhas * c.fontMetrics().lineSpacing() &&
                        lojas->cabe(texto, area.width());
      m = Medida{texto, cabe ? area.width() : area.width() + 1, area.width()};
    } else {
      // As the combo box sizes itself for its entries.
      QStyleOptionComboBox opcao;
      opcao.initFrom(&c);
      opcao.currentText = texto;
      m.precisa = c.style()
                      ->sizeFromContents(QStyle::CT_ComboBox, &opcao,
                                         QSize(c.fontMetrics().boundingRect(texto).width(), c.fontMetrics().height()), &c)
                      .width();
    }
    if (!pior || m.precisa - m.tem > pior->precisa - pior->tem) pior = m;
  }
  return pior;
}

// A memo that wraps its lines shows each word whole on a line (or breaks a longer one when it
// may break anywhere), one line at least in its height; one that does not wrap shows each line.
std::optional<Medida> memo(const QAbstractScrollArea& m, const QString& texto, bool quebra, QTextOption::WrapMode modo) {
  if (texto.isEmpty()) return std::nullopt;
  const QFontMetrics& fonte = m.fontMetrics();
  if (m.viewport()->height() < fonte.height()) return Medida{texto, fonte.height(), m.viewport()->height()};
  if (quebra && (modo == QTextOption::WrapAnywhere || modo == QTextOption::WrapAtWordBoundaryOrAnywhere))
    return std::nullopt;
  int precisa = 0;
  const QStringList partes = quebra ? texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                    : texto.split(u'\n');
  for (const QString& p : partes) precisa = qMax(precisa, fonte.horizontalAdvance(p));
  // The document's own margin, 4 pixels each side by default.
  return Medida{texto, precisa + 2 * 4, m.viewport()->width()};
}

// Each tab's text against the room its tab leaves for text: the text's own width, not the
// style's need, which a style sheet can narrow with the tab.
QList<Medida> abas(const QTabBar& barra) {
  QList<Medida> medidas;
  for (int i = 0; i < barra.count(); ++i) {
    if (!barra.isTabVisible(i)) continue;
    QStyleOptionTab opcao;
    opcao.initFrom(&barra);
    opcao.shape = barra.shape();
    opcao.text = semMnemonico(barra.tabText(i));
    opcao.rect = barra.tabRect(i);
    if (i == barra.currentIndex()) opcao.state |= QStyle::State_Selected;
    const QRect texto = barra.style()->subElementRect(QStyle::SE_TabBarTabText, &opcao, &barra);
    // A tab beyond the bar's end is out of view.
    const int tem = qMin(texto.right(), barra.width() - 1) - texto.left() + 1;
    medidas << Medida{opcao.text, larguraDoTexto(barra.fontMetrics(), opcao.text), tem, texto};
  }
  return medidas;
}

// The menu bar's titles: each in its own place, none moved out to the overflow button.
QList<Medida> menus(const QMenuBar& barra) {
  QList<Medida> medidas;
  for (QAction* a : barra.actions()) {
    if (!a->isVisible() || a->isSeparator() || a->text().isEmpty()) continue;
    const QString texto = semMnemonico(a->text());
    const QRect r = barra.actionGeometry(a);
    const int tem = r.isValid() && barra.rect().contains(r) ? r.width() : 0;
    medidas << Medida{texto, barra.fontMetrics().horizontalAdvance(texto), tem, r};
  }
  return medidas;
}

// The message a status bar shows in its own face, between the margins it keeps and its grip.
std::optional<Medida> mensagem(const QStatusBar& barra) {
  const QString texto = barra.currentMessage();
  if (texto.isEmpty()) return std::nullopt;
  const int pega = barra.isSizeGripEnabled() ? barra.style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, &barra) : 0;
  return Medida{texto, barra.fontMetrics().horizontalAdvance(texto) + 2 * 2, barra.width() - pega};
}

// A line of text needs the font's height: labels (one per line of text, or as many as its words
// take at its width when it wraps them), buttons, inputs.
std::optional<Medida> altura(const QWidget& w) {
  QString texto;
  if (auto* l = qobject_cast<const QLabel*>(&w); l && l->pixmap().isNull()) {
    texto = l->text();
    const bool rico = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto));
    if (l->wordWrap() && rico) return std::nullopt;
    const QRect area = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    const QFontMetrics& fonte = l->fontMetrics();
    const int precisa = l->wordWrap()
                            ? fonte.boundingRect(QRect(0, 0, area.width(), 1 << 20), Qt::TextWordWrap | l->alignment(), texto).height()
                            : int(texto.count(u'\n') + 1) * fonte.height();
    if (texto.isEmpty() || area.height() >= precisa) return std::nullopt;
    return Medida{texto + QStringLiteral(" (altura)"), precisa, area.height()};
  }
  if (auto* b = qobject_cast<const QAbstractButton*>(&w)) texto = b->text();
  else if (auto* e = qobject_cast<const QLineEdit*>(&w)) texto = e->displayText();
  else if (auto* c = qobject_cast<const QComboBox*>(&w)) texto = c->currentText();
  if (texto.isEmpty() || w.height() >= w.fontMetrics().height()) return std::nullopt;
  return Medida{texto + QStringLiteral(" (altura)"), w.fontMetrics().height(), w.height()};
}

// The title bar reads the whole title, in bold, beside the window's icon and its buttons.
std::optional<Medida> titulo(const QWidget& janela) {
  if (janela.windowTitle().isEmpty()) return std::nullopt;
  QFont negrito = janela.font();
  negrito.setBold(true);
  const Qt::WindowFlags f = janela.windowFlags();
  if (f & Qt::FramelessWindowHint) return std::nullopt;
  const bool fecha = !(f & Qt::CustomizeWindowHint) || (f & Qt::WindowCloseButtonHint);
  const int botoes =
      (fecha ? 1 : 0) + (f & Qt::WindowMinimizeButtonHint ? 1 : 0) + (f & Qt::WindowMaximizeButtonHint ? 1 : 0);
  const int botao = janela.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &janela);
  return Medida{janela.windowTitle() + QStringLiteral(" (título)"),
                QFontMetrics(negrito).horizontalAdvance(janela.windowTitle()) + (1 + botoes) * botao,
                janela.frameGeometry().width()};
}

QString nomeDe(const QWidget& w) {
  return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

// What a cell needs, as its delegate sizes its text, check box and icon.
int precisaDaCelula(const QAbstractItemView& vista, const QModelIndex& indice) {
  QStyleOptionViewItem opcao;
  opcao.initFrom(&vista);
  opcao.widget = &vista;
  opcao.font = vista.font();
  const int icone = vista.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &vista);
  opcao.decorationSize = vista.iconSize().isValid() ? vista.iconSize() : QSize(icone, icone);
  return vista.itemDelegateForIndex(indice)->sizeHint(opcao, indice).width();
}

// The columns a view shows, each with the width its cells have: a grid's or a tree's column (the
// first one less its indentation), a list's whole width.
QList<QPair<int, int>> colunasVisiveis(const QAbstractItemView& vista) {
  QList<QPair<int, int>> colunas;
  if (auto* l = qobject_cast<const QListView*>(&vista)) return {{l->modelColumn(), l->viewport()->width()}};
  for (int c = 0; c < vista.model()->columnCount(); ++c) {
    if (auto* g = qobject_cast<const QTableView*>(&vista); g && !g->isColumnHidden(c))
      colunas.append({c, g->columnWidth(c)});
    if (auto* a = qobject_cast<const QTreeView*>(&vista); a && !a->isColumnHidden(c))
      colunas.append({c, a->columnWidth(c) - (c == 0 && a->rootIsDecorated() ? a->indentation() : 0)});
  }
  return colunas;
}

// The part of a control the user sees now, in the window's coordinates: what its parents leave of it.
QRect areaVisivel(const QWidget& w, const QWidget& janela) {
  QRect visivel(w.mapTo(&janela, QPoint(0, 0)), w.size());
  for (const QWidget* p = w.parentWidget(); p && p != &janela; p = p->parentWidget())
    visivel &= QRect(p->mapTo(&janela, QPoint(0, 0)), p->size());
  return visivel & janela.rect();
}

// The window as it is drawn, to tell a text from the background it is drawn on.
struct Quadro {
  QWidget& janela;
  QImage imagem = janela.grab().toImage();

  // Whether the text drawn in `area` of `w` stands out: the commonest colour there is taken for
  // the background, and some pixel must differ from it in luminance as a faint text still does.
  bool legivel(const QWidget& w, const QRect& area) const {
    const QRect r = QRect(w.mapTo(&janela, area.topLeft()), area.size()) & areaVisivel(w, janela) & imagem.rect();
    if (r.isEmpty()) return true;
    QHash<QRgb, int> cores;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ++cores[imagem.pixel(x, y)];
    QRgb fundo = cores.constBegin().key();
    for (auto it = cores.constBegin(); it != cores.constEnd(); ++it)
      if (it.value() > cores.value(fundo)) fundo = it.key();
    double contraste = 1;
    for (auto it = cores.constBegin(); it != cores.constEnd(); ++it) {
      const double a = luminancia(it.key()), b = luminancia(fundo);
      contraste = qMax(contraste, (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05));
    }
    return contraste >= ContrasteMinimo;
  }
  static double luminancia(QRgb cor) {
    const auto canal = [](int v) {
      const double c = v / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(cor)) + 0.7152 * canal(qGreen(cor)) + 0.0722 * canal(qBlue(cor));
  }
  // Below what the style's grey of a disabled text has against its face.
  static constexpr double ContrasteMinimo = 1.3;
};

// Where a control draws its text, in its own coordinates; none for a control without one.
QRect areaDoTexto(const QWidget& w) {
  const QStyle& estilo = *w.style();
  const auto texto = [&](const QRect& onde, int alinhamento, const QString& t) {
    return t.isEmpty() ? QRect() : estilo.itemTextRect(w.fontMetrics(), onde, alinhamento, w.isEnabled(), t);
  };
  if (auto* l = qobject_cast<const QLabel*>(&w)) {
    if (!l->pixmap().isNull()) return {};
    const int m = l->margin();
    return texto(l->contentsRect().marginsRemoved(QMargins(m, m, m, m)),
                 int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
  }
  if (auto* c = qobject_cast<const QCheckBox*>(&w)) {
    QStyleOptionButton opcao;
    opcao.initFrom(c);
    return texto(estilo.subElementRect(QStyle::SE_CheckBoxContents, &opcao, c), Qt::AlignLeft | Qt::AlignVCenter,
                 semMnemonico(c->text()));
  }
  if (auto* r = qobject_cast<const QRadioButton*>(&w)) {
    QStyleOptionButton opcao;
    opcao.initFrom(r);
    return texto(estilo.subElementRect(QStyle::SE_RadioButtonContents, &opcao, r), Qt::AlignLeft | Qt::AlignVCenter,
                 semMnemonico(r->text()));
  }
  if (auto* b = qobject_cast<const QAbstractButton*>(&w)) return texto(b->rect(), Qt::AlignCenter, semMnemonico(b->text()));
  if (auto* e = qobject_cast<const QLineEdit*>(&w)) {
    if (e->echoMode() != QLineEdit::Normal) return {};
    QStyleOptionFrame opcao;
    opcao.initFrom(e);
    const QRect dentro = estilo.subElementRect(QStyle::SE_LineEditContents, &opcao, e).marginsRemoved(e->textMargins());
    return texto(dentro.adjusted(2, 0, -2, 0), int(e->alignment()), e->displayText());
  }
  if (auto* c = qobject_cast<const QComboBox*>(&w); c && !c->isEditable()) {
    QStyleOptionComboBox opcao;
    opcao.initFrom(c);
    return texto(estilo.subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c),
                 Qt::AlignLeft | Qt::AlignVCenter, c->currentText());
  }
  return {};
}

// A cut cell of a free-text column shows its whole text as a tooltip where it is hovered.
bool mostraDica(QAbstractItemView& vista, const QModelIndex& indice, const QString& valor) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel")) w->hide();
  const QPoint centro = vista.visualRect(indice).center();
  QHelpEvent ajuda(QEvent::ToolTip, centro, vista.viewport()->mapToGlobal(centro));
  QApplication::sendEvent(vista.viewport(), &ajuda);
  const bool mostra = QToolTip::isVisible() && QToolTip::text() == valor;
  QToolTip::hideText();
  return mostra;
}

// Each cell's text against its column (grids and trees) or the list's width, and its row against
// the text's height, in the rows the view shows; only a column of free text may be cut, when it
// says its whole text in a tooltip. Each text stands out from its cell.
QStringList cortesDeCelulas(QAbstractItemView& vista, const Quadro& quadro) {
  QStringList lista;
  const QAbstractItemModel* modelo = vista.model();
  if (!modelo) return lista;
  for (const auto& [c, tem] : colunasVisiveis(vista)) {
    const bool dica = qobject_cast<const DelegadoTextoInteiro*>(vista.itemDelegateForColumn(c));
    for (int l = 0; l < qMin(modelo->rowCount(vista.rootIndex()), 50); ++l) {
      const QModelIndex indice = modelo->index(l, c, vista.rootIndex());
      const QString valor = indice.data().toString();
      const QRect celula = vista.visualRect(indice);
      if (valor.isEmpty() || celula.height() <= 0) continue;
      const QString onde = QStringLiteral("%1 coluna \"%2\" linha %3 \"%4\"")
                               .arg(nomeDe(vista), modelo->headerData(c, Qt::Horizontal).toString())
                               .arg(l)
                               .arg(valor);
      const int precisa = precisaDaCelula(vista, indice);
      if (precisa > tem && !dica)
        lista << QStringLiteral("%1: precisa de %2 px, tem %3").arg(onde).arg(precisa).arg(tem);
      else if (precisa > tem && !mostraDica(vista, indice, valor))
        lista << onde + QStringLiteral(": cortado, sem o texto inteiro na dica");
      const QVariant fonte = indice.data(Qt::FontRole);
      const QFont letra = fonte.canConvert<QFont>() ? fonte.value<QFont>().resolve(vista.font()) : vista.font();
      const int altura = QFontMetrics(letra).height() * int(valor.count(u'\n') + 1);
      if (celula.height() < altura)
        lista << QStringLiteral("%1 (altura da linha): precisa de %2 px, tem %3").arg(onde).arg(altura).arg(celula.height());
      // Within the grid's lines, wherever the cell's drawing puts its text; a cell partly scrolled
      // out of view may show none of it.
      if (vista.viewport()->rect().contains(celula) && !quadro.legivel(*vista.viewport(), celula.adjusted(1, 1, -2, -2)))
        lista << onde + QStringLiteral(": texto da cor do fundo");
    }
  }
  return lista;
}

// Each mark of a chart's legend is drawn whole inside the legend's area the user sees.
QStringList cortesDaLegenda(const QChartView& vista) {
  QStringList lista;
  const QLegend* legenda = vista.chart()->legend();
  if (!legenda->isVisible()) return lista;
  const QRectF area = legenda->sceneBoundingRect() & vista.mapToScene(vista.viewport()->rect()).boundingRect();
  QList<const QGraphicsTextItem*> textos;
  QList<QGraphicsItem*> itens = legenda->childItems();
  while (!itens.isEmpty()) {
    QGraphicsItem* item = itens.takeFirst();
    if (!item->isVisible()) continue;
    itens << item->childItems();
    if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(item)) textos << t;
  }
  for (QLegendMarker* marca : legenda->markers()) {
    if (!marca->isVisible()) continue;
    const QString texto = QTextDocumentFragment::fromHtml(marca->label()).toPlainText().simplified();
    const bool inteira = std::any_of(textos.begin(), textos.end(), [&](const QGraphicsTextItem* t) {
      const qreal margem = t->document()->documentMargin();
      return t->toPlainText().simplified() == texto &&
             area.contains(t->sceneBoundingRect().marginsRemoved(QMarginsF(margem, margem, margem, margem)));
    });
    if (!inteira) lista << QStringLiteral("%1 legenda \"%2\": cortada ou fora da vista").arg(nomeDe(vista), texto);
  }
  return lista;
}

// Each menu of the window, opened: every entry whole inside the menu, the menu inside the screen.
QStringList cortesDeMenus(QWidget& janela) {
  QStringList lista;
  for (QMenu* menu : janela.findChildren<QMenu*>()) {
    if (!menu->menuAction()->isVisible() || menu->actions().isEmpty()) continue;
    menu->popup(janela.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    if (!menu->screen()->geometry().contains(menu->frameGeometry()))
      lista << QStringLiteral("%1: fora da tela").arg(nomeDe(*menu));
    for (QAction* a : menu->actions()) {
      if (!a->isVisible() || a->isSeparator() || a->text().isEmpty()) continue;
      const QStringList partes = semMnemonico(a->text()).split(u'\t');
      const QString atalho = partes.size() > 1 ? partes[1] : a->shortcut().toString(QKeySequence::NativeText);
      const QFontMetrics& fonte = menu->fontMetrics();
      const QRect r = menu->actionGeometry(a);
      const int tem = r.isValid() && menu->rect().contains(r) ? r.width() : 0;
      const int precisa = fonte.horizontalAdvance(partes[0]) + (atalho.isEmpty() ? 0 : fonte.horizontalAdvance(u' ' + atalho));
      if (precisa > tem)
        lista << QStringLiteral("%1 \"%2\": precisa de %3 px, tem %4").arg(nomeDe(*menu), partes[0]).arg(precisa).arg(tem);
    }
    menu->hide();
  }
  return lista;
}

// Whether a control lies inside its window: what lies inside a scroll area is reached by scrolling.
bool dentroDaJanela(const QWidget& w, const QWidget& janela) {
  for (const QWidget* p = w.parentWidget(); p && p != &janela; p = p->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      return true;
  return areaVisivel(w, janela) == QRect(w.mapTo(&janela, QPoint(0, 0)), w.size());
}

// Controls that share some of the window: one is drawn over the other.
QStringList cobertos(const QWidget& janela, const QList<const QWidget*>& controles) {
  QStringList lista;
  QList<QRect> areas;
  for (const QWidget* w : controles) areas << areaVisivel(*w, janela);
  for (int i = 0; i < controles.size(); ++i)
    for (int j = i + 1; j < controles.size(); ++j) {
      const QWidget &a = *controles[i], &b = *controles[j];
      const QRect comum = areas[i] & areas[j];
      if (!comum.isEmpty() && !a.isAncestorOf(&b) && !b.isAncestorOf(&a))
        lista << QStringLiteral("%1 e %2: um sobre o outro em %3x%4 px")
                     .arg(nomeDe(a), nomeDe(b))
                     .arg(comum.width())
                     .arg(comum.height());
    }
  return lista;
}

// The cuts of one window, "control: text (needs N px, has M)".
QStringList cortes(QWidget& janela) {
  QStringList lista;
  const Quadro quadro{janela};
  auto anota = [&](const QWidget& w, const std::optional<Medida>& m) {
    if (m && m->precisa > m->tem)
      lista << QStringLiteral("%1 \"%2\": precisa de %3 px, tem %4").arg(nomeDe(w), m->texto).arg(m->precisa).arg(m->tem);
    else if (m && !quadro.legivel(w, m->area))
      lista << QStringLiteral("%1 \"%2\": texto da cor do fundo").arg(nomeDe(w), m->texto);
  };
  const QRect tela = janela.screen()->geometry();
  if (!tela.contains(janela.frameGeometry()))
    lista << QStringLiteral("janela fora da tela %1x%2: ocupa %3,%4 %5x%6")
                 .arg(tela.width())
                 .arg(tela.height())
                 .arg(janela.frameGeometry().x())
                 .arg(janela.frameGeometry().y())
                 .arg(janela.frameGeometry().width())
                 .arg(janela.frameGeometry().height());
  anota(janela, titulo(janela));
  QList<QPointer<QWidget>> controles;
  const QList<QWidget*> filhos = janela.findChildren<QWidget*>();
  // Hovering cells and opening menus runs events, which may delete a passing child (a popup's).
  for (const QPointer<QWidget> vivo : QList<QPointer<QWidget>>(filhos.begin(), filhos.end())) {
    QWidget* w = vivo.data();
    if (!w || !w->isVisibleTo(&janela)) continue;
    // A cell's editor and a combo's popup are not the window's controls.
    if (qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) continue;
    if (w->window() != &janela) continue;
    const int antes = lista.size();
    bool controle = true;
    if (auto* l = qobject_cast<QLabel*>(w)) anota(*l, rotulo(*l));
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                                                         !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
      anota(*b, botao(*b));
    else if (auto* g = qobject_cast<QGroupBox*>(w)) anota(*g, grupo(*g));
    else if (auto* e = qobject_cast<QLineEdit*>(w)) anota(*e, edicao(*e));
    else if (auto* c = qobject_cast<QComboBox*>(w)) anota(*c, entradas(*c));
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
      anota(*p, memo(*p, p->toPlainText(), p->lineWrapMode() != QPlainTextEdit::NoWrap, p->wordWrapMode()));
    else if (auto* t = qobject_cast<QTextEdit*>(w))
      anota(*t, memo(*t, t->toPlainText(), t->lineWrapMode() != QTextEdit::NoWrap, t->wordWrapMode()));
    else if (auto* a = qobject_cast<QTabBar*>(w)) for (const Medida& m : abas(*a)) anota(*a, m);
    else if (auto* m = qobject_cast<QMenuBar*>(w)) for (const Medida& x : menus(*m)) anota(*m, x);
    else if (auto* b = qobject_cast<QStatusBar*>(w)) anota(*b, mensagem(*b));
    else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
      const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      QString algum;
      for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s)) continue;
        const QString texto = h->model()->headerData(s, Qt::Horizontal).toString();
        if (texto.isEmpty()) continue;
        anota(*h->parentWidget(), Medida{texto, larguraDoTexto(h->fontMetrics(), texto) + 2 * margem, h->sectionSize(s)});
        algum = texto;
      }
      if (!algum.isEmpty())
        anota(*h->parentWidget(), Medida{algum + QStringLiteral(" (altura)"), h->fontMetrics().height(), h->height()});
    } else if (auto* g = qobject_cast<QChartView*>(w)) lista << cortesDaLegenda(*g);
    else if (qobject_cast<QTableView*>(w) || qobject_cast<QTreeView*>(w) || qobject_cast<QListView*>(w))
      lista << cortesDeCelulas(*static_cast<QAbstractItemView*>(w), quadro);
    else controle = qobject_cast<QAbstractSpinBox*>(w) != nullptr;
    if (controle && lista.size() == antes) anota(*w, altura(*w));
    if (controle && lista.size() == antes && !dentroDaJanela(*w, janela))
      lista << QStringLiteral("%1: fora da janela").arg(nomeDe(*w));
    if (controle && lista.size() == antes && !quadro.legivel(*w, areaDoTexto(*w)))
      lista << QStringLiteral("%1: texto da cor do fundo").arg(nomeDe(*w));
    if (controle && !qobject_cast<QHeaderView*>(w)) controles << w;
  }
  QList<const QWidget*> restantes;
  for (const QPointer<QWidget>& w : controles)
    if (w) restantes << w.data();
  return lista << cobertos(janela, restantes) << cortesDeMenus(janela);
}

// The window classes of the four programs, by the names their first platform gave them.
std::set<std::string> classesDeJanela() {
  std::set<std::string> classes;
  const QRegularExpression declaracao(QStringLiteral("^class (T(?:frm|Form)\\w*) : public Q"),
                                      QRegularExpression::MultilineOption);
  for (const char* pasta : {"core", "desk", "transmission", "installer", "updater", "structure_tool"}) {
    QDirIterator it(QStringLiteral(SOURCE_DIR "/") + QLatin1String(pasta), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile arquivo(it.next());
      if (!arquivo.open(QIODevice::ReadOnly)) continue;
      auto achados = declaracao.globalMatch(QString::fromUtf8(arquivo.readAll()));
      while (achados.hasNext()) classes.insert(achados.next().captured(1).toStdString());
    }
  }
  return classes;
}

// A text of capitals as long as its field, as names and descriptions are kept.
QString texto(int caracteres) {
  QString t;
  while (t.size() < caracteres) t += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return t.left(caracteres);
}

// The two screens, as the offscreen platform is told to lay them out.
struct Tela {
  int largura, altura;
};
constexpr Tela Telas[] = {{1024, 768}, {1366, 768}};
const char* const VariavelTela = "TEXTOSCABEM_TELA";

class TextosCabem : public ::testing::Test {
 protected:
  void SetUp() override {
    // Run by TextosCabemNasTelas, once per screen.
    if (qEnvironmentVariableIsEmpty(VariavelTela)) GTEST_SKIP() << "medido em cada tela por TextosCabemNasTelas";
    const QSize tela = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()), qEnvironmentVariable(VariavelTela));
    // As every program starts: Qt's own texts in Portuguese.
    static const bool idioma = CarregaIdiomaQt();
    ASSERT_TRUE(idioma);
    banco.setPasta(programa.dados());
    banco.addPassword(SenhaSessao());
    preencheLinhas();
    // One modem, its name as long as the options keep it.
    auto discador = std::make_unique<DiscadorSimulado>();
    discador->defineDispositivos(
        {{texto(CaracteresDoCampo(QStringLiteral("PARAMETROS_DO_SISTEMA"), QStringLiteral("MODEM"))), "modem"}});
    Discador::instala(std::move(discador));
  }
  void TearDown() override { Discador::instala(nullptr); }
  // Rows as long as their fields allow: every text field of the data model at its size, dates
  // and times at their widest; numbers, which the model does not bound, at the widest the
  // distributor's files carry (amounts of invoices, their items and bills in 12 digits of
  // hundredths), and keys that tie the rows to a store and an order.
  void preencheLinhas() {
    const double valor = 9999999999.99;
    const QDateTime quando(QDate(2026, 12, 28), QTime(23, 58, 58));
    insere(QStringLiteral("DISTRIBUIDORAS"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002}});
    insere(QStringLiteral("CLIENTES"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                                        {"CODIGO_DA_ENT_COMERCIAL_2", 9999999},
                                        {"CNPJ", "88888888888888"},
                                        {"LICENCA_SECRET_DE_SAUDE", 8888888888.0},
                                        {"SALDO_FINAL", -999999999.99},
                                        {"CODIGO_ANTIGO", 88888888.0},
                                        {"UF", "RJ"},
                                        {"OPTANTE_SIMPLES", "S"},
                                        {"NUMERO_DO_PEDIDO", 88888888888.0}});
    insere(QStringLiteral("ROTAS_DE_ENTREGA"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002}, {"CODIGO_DA_ENT_COMERCIAL_2", 9999999}});
    const QList<QPair<const char*, QVariant>> chave{{"CODIGO_DA_ENT_COMERCIAL_1", ProgramaDesk::Filial},
                                                    {"CODIGO_DA_ENT_COMERCIAL_2", ProgramaDesk::Loja},
                                                    {"NUMERO_DO_PEDIDO", 88888888888.0}};
    insere(QStringLiteral("PEDIDOS_DE_VENDA"), chave + QList<QPair<const char*, QVariant>>{
                                                           {"QUANTIDADE_ITENS", 9999},
                                                           {"UNIDADES_ITENS", 999999},
                                                           {"VALOR_TOTAL_DO_PEDIDO", 9999999.99},
                                                           {"VALOR_LIQUIDO_DO_PEDIDO", 9999999.99},
                                                           {"VALOR_TOTAL_ATENDIDO", 9999999.99},
                                                           {"NUMERO_DO_PEDIDO_NORVA", "888888888888"}});
    insere(QStringLiteral("STATUS_EM_PEDIDOS"), chave);
    // The first store's order of today, for the report selection's list.
    const QDateTime hoje(QDate::currentDate(), QTime(23, 58, 58));
    insere(QStringLiteral("PEDIDOS_DE_VENDA"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                                                {"CODIGO_DA_ENT_COMERCIAL_2", 9999999},
                                                {"NUMERO_DO_PEDIDO", 88888888888.0},
                                                {"DATA_GERACAO_DO_PEDIDO", hoje},
                                                {"QUANTIDADE_ITENS", 9999},
                                                {"UNIDADES_ITENS", 999999},
                                                {"VALOR_TOTAL_DO_PEDIDO", 9999999.99}});
    insere(QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"),
           chave + QList<QPair<const char*, QVariant>>{{"CODIGO_DO_PRODUTO", 888888},
                                                       {"QUANTIDADE_SOLICITADA", 99999},
                                                       {"QUANTIDADE_ATENDIDA", 99999},
                                                       {"PRECO_TOTAL_ITEM_SOLICITA", 999999.99},
                                                       {"PRECO_TOTAL_ITEM_ATENDIDO", 999999.99},
                                                       {"DESCONTO_FINANCEIRO", 99.99},
                                                       {"DESCONTO_CLIENTE", 99.99},
                                                       {"DESCONTO_PROMOCAO_SOLIC", 99.99},
                                                       {"DESCONTO_PROMOCAO_ATEND", 99.99}});
    insere(QStringLiteral("PROMOCOES"), {{"CODIGO_DO_CLIENTE", 9999999},
                                         {"CODIGO_DA_PROMOCAO", "888888"},
                                         {"QUANTIDADE_MINIMA_PROMOC", 9999},
                                         {"NUMERO_MINIMO_ITENS", 9999},
                                         {"VALOR_MINIMO_PROMOCAO", 999999.99}});
    for (int produto = 888880; produto < 888890; ++produto)
      insere(QStringLiteral("ITENS_PROMOCAO"), {{"CODIGO_DO_CLIENTE", 9999999},
                                                {"CODIGO_DA_PROMOCAO", "888888"},
                                                {"CODIGO_DO_PRODUTO", produto},
                                                {"PERCENTUAL_DE_DESCONTO", 99.99},
                                                {"QUANTIDADE_MINIMA", 9999},
                                                {"VALOR_MINIMO", 999999.99}});
    insere(QStringLiteral("LOGS_DE_OCORRENCIA"), {});
    insere(QStringLiteral("MENSAGENS_ENVIO"), {{"CODIGO_DA_ENT_COMERCIAL_2", 9999999}, {"MENSAGEM_ENVIADA", "S"}});
    insere(QStringLiteral("MENSAGENS_RECEBIMENTO"), {{"CODIGO_DA_ENT_COMERCIAL_2", 9999999}});
    insere(QStringLiteral("TITULOS_PAGAR"), {{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                                             {"CODIGO_DA_ENT_COMERCIAL_2", 9999999},
                                             {"NUMERO_BASE_TITULO", 9999999999.0},
                                             {"SERIE_DO_TITULO", 999.0},
                                             {"TIPO_DE_TITULO", 99.0},
                                             {"VALOR_DO_TITULO", valor}});
    // A store's invoice with its item, batch and bill, the product it names, a return request
    // of that item: the invoice browser, the returns window, the statistics and the product grid.
    // The issue day is today, as the returns window shows only the last days' invoices.
    using Valores = QList<QPair<const char*, QVariant>>;
    const Valores nota{{"CODIGO_DA_ENT_COMERCIAL_1", 2002},
                       {"CODIGO_DA_ENT_COMERCIAL_2", 9999999},
                       {"CODIGO_REDUZIDO", 999},
                       {"NUMERO_NOTA_FISCAL_SAIDA", 88888888.0},
                       {"DATA_EMISSAO_NF_SAIDA", QDateTime(QDate::currentDate(), QTime())}};
    const Valores item = nota + Valores{{"CODIGO_DO_PRODUTO", 888888}};
    insere(QStringLiteral("NOTAS_FISCAIS"), nota, valor);
    // Invoices of more programs, each of the longest name, for the statistics' legend.
    for (int i = 1; i < 12; ++i)
      insere(QStringLiteral("NOTAS_FISCAIS"),
             nota + Valores{{"NUMERO_NOTA_FISCAL_SAIDA", 88888888.0 + i},
                            {"NOME_PROGRAMA_OL", texto(58) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))}},
             valor);
    insere(QStringLiteral("ITENS_DA_NOTA_FISCAL"),
           item + Valores{{"QUANTIDADE", 99999},
                          {"PERCENTUAL_REPASSE_ITEM", 99.99},
                          {"PERCENTUAL_DESCONTO_PRECO", 99.99},
                          {"PERCENTUAL_DESCONTO_ITEM", 99.99},
                          {"PERCENTUAL_DESC_PADRAO", 99.99},
                          {"PERCENTUAL_DESC_PROMOC", 99.99},
                          {"ALIQUOTA_ICMS", 99.99},
                          {"PERCENTUAL_IPI", 99.99}},
           valor);
    insere(QStringLiteral("LOTES_DO_PRODUTO"),
           item + Valores{{"SEQUENCIA", 9999}, {"QUANTIDADE", 99999}});
    insere(QStringLiteral("TITULOS_NOTA_FISCAL"),
           nota + Valores{{"NUMERO_BASE_TITULO", 9999999999.0},
                          {"SEQUENCIA_DO_TITULO", 99},
                          {"PRAZO", 999},
                          {"SERIE_DO_TITULO", 999.0}},
           valor);
    const Valores produto{{"CODIGO_DO_PRODUTO", 888888},      {"GRUPO_DO_PRODUTO", 9999},
                          {"QUANTIDADE_NA_EMBALAGEM", 9999},  {"QUANTIDADE_UNITARIA", 99999},
                          {"CODIGO_DO_LABORATORIO", 9999},    {"PRAZO_DEVOLUCAO", 999},
                          {"PERCENTUAL_DE_ICMS", 99.99}};
    for (const char* tabela : {"PRODUTOS", "PRODUTOSRJ"}) insere(QLatin1String(tabela), produto, 999999.99);
    const QPair<const char*, QVariant> solicitacao{"SOLICITACAO", 9999999999.0};
    insere(QStringLiteral("DEVOLUCAO"), {solicitacao,
                                         {"CODIGO_DA_ENT_COMERCIAL_2", 9999999},
                                         {"SOLICITACAO_NORVA", 9999999999.0},
                                         {"CODIGO_DEVOLUCAO", 999},
                                         {"IDENTIFICADOR_EDI", 9999999999.0}},
           valor);
    insere(QStringLiteral("ITENS_DA_NOTA_DEVOLUCAO"),
           Valores{solicitacao} + item +
               Valores{{"QUANTIDADE_DEVOL", 99999},
                       {"ALIQUOTA_ICMS", 99.99},
                       {"PERC_REPASSE", 99.99},
                       {"PERC_DESCONTO_PRECO", 99.99},
                       {"PERC_DESCONTO_ITEM", 99.99},
                       {"PERC_DESCONTO_PADRAO", 99.99},
                       {"PERC_DESCONTO_PROMOC", 99.99},
                       {"CODIGO_DEVOLUCAO", 999}},
           valor);
    completa(QStringLiteral("PARAMETROS_DO_SISTEMA"), {{"TIPO_DE_CONEXAO", "M"},
                                                       {"INTERVALO_LIMPEZA_DADOS", 100},
                                                       {"INTERVALO_CONEXAO", 100},
                                                       {"INTERVALO_BACKUP", 100},
                                                       {"PROXY_PORTA", 65535.0}});
  }

  // One row: every field at its longest by the data model, each number at `numeros` when
  // given, then the values given.
  void insere(const QString& tabela, const QList<QPair<const char*, QVariant>>& valores, const QVariant& numeros = {}) {
    Table t(banco, tabela);
    t.open();
    t.append();
    preenche(t, valores, numeros);
  }
  // The table's one row, as `insere` fills a new one.
  void completa(const QString& tabela, const QList<QPair<const char*, QVariant>>& valores) {
    Table t(banco, tabela);
    t.open();
    ASSERT_EQ(t.recordCount(), 1) << tabela.toStdString();
    t.edit();
    preenche(t, valores);
  }
  void preenche(Table& t, const QList<QPair<const char*, QVariant>>& valores, const QVariant& numeros = {}) {
    const DefinicaoTabela* definicao = TabelaDoModelo(t.tableName());
    ASSERT_NE(definicao, nullptr) << t.tableName().toStdString();
    const QDateTime quando(QDate(2026, 12, 28), QTime(23, 58, 58));
    for (const DefinicaoCampo& c : definicao->campos) {
      Field& f = t.fieldByName(c.nome);
      if (tipoTexto(c.tipo)) f.setAsString(texto(c.tamanho));
      else if (tipoDataHora(c.tipo)) f.setAsDateTime(quando);
      else if (c.tipo == TipoCampo::Logico) f.setAsBoolean(true);
      else if (c.tipo == TipoCampo::Numero && numeros.isValid()) f.setAsFloat(numeros.toDouble());
    }
    for (const auto& [campo, valor] : valores) {
      Field& f = t.fieldByName(QLatin1String(campo));
      if (valor.typeId() == QMetaType::QDateTime)
        f.setAsDateTime(valor.toDateTime());
      else if (valor.typeId() == QMetaType::Double)
        f.setAsFloat(valor.toDouble());
      else if (valor.typeId() == QMetaType::Int)
        f.setAsInteger(valor.toInt());
      else
        f.setAsString(valor.toString());
    }
    t.post();
    SalvaTabela(t);
  }

  QList<EntradaLoja> lojas() const {
    return {{texto(60) + QStringLiteral(" - 9999999 - ") + texto(60), 9999999},
            {QStringLiteral("NORVA MATRIZ - 1234 - DROGARIA CENTRAL"), ProgramaDesk::Loja}};
  }

  void mostraMaximizada(QWidget& janela) {
    janela.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QCoreApplication::processEvents();
  }
  // Measures a window that stands on its own, shown at its size.
  void mede(QWidget& janela) {
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QCoreApplication::processEvents();
    confere(janela);
  }
  // Measures the modal window that `abre` shows, then closes it.
  void medeModal(const std::function<void()>& abre, const std::function<void(QWidget&)>& tambem = {}) {
    bool vista = false;
    QTimer::singleShot(0, [&] {
      QWidget* janela = QApplication::activeModalWidget();
      ASSERT_NE(janela, nullptr);
      vista = true;
      QCoreApplication::processEvents();
      confere(*janela);
      if (tambem) tambem(*janela);
      if (auto* dialogo = qobject_cast<QDialog*>(janela)) dialogo->done(mrCancel);
    });
    abre();
    EXPECT_TRUE(vista);
  }
  void confere(QWidget& janela) {
    QString classe = QString::fromLatin1(janela.metaObject()->className());
    // Qt's dialogs that show the system's prompts go by the prompt's name.
    if (classe.startsWith(u'Q')) classe = janela.objectName();
    else abertas.insert(classe.toStdString());
    for (const QString& corte : cortes(janela)) ADD_FAILURE() << (classe + QStringLiteral(": ") + corte).toStdString();
  }

  ProgramaDesk programa;
  Database banco;
  std::set<std::string> abertas;
};

TEST_F(TextosCabem, TodasAsJanelasMostramSeusTextosInteiros) {
  TfrmMensagem caixa;
  RespostasMensagem::desativa();
  medeModal([] {
    MostraMensagem(QStringLiteral("Quantidade solicitada"), QStringLiteral("Confirma a quantidade 99999999999999?"),
                   mtConfirmation, mbYes | mbNo);
  });
  // A list of twenty lines, as the lists told in one message are: the longest table names.
  QStringList linhas;
  for (const DefinicaoTabela& tabela : ModeloDados()) linhas << tabela.nome + QStringLiteral(".DB");
  std::sort(linhas.begin(), linhas.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  linhas = linhas.mid(0, 20);
  medeModal([&linhas] {
    MostraMensagem(QStringLiteral("Arquivo de lojas"), QStringLiteral("Tabelas:\r") + linhas.join(u'\r'), mtInformation,
                   mbOK);
  });
  RespostasMensagem::ativa();
  {
    TfrmProgresso progresso;
    mede(progresso);
  }
  {
    auto* mensagens = TfrmMensagens::Mostra(QStringLiteral("Pacote importado"));
    mede(*mensagens);
    delete mensagens;
  }

  // The desk opens maximized, on its orders page too.
  TfrmPrincipal principal;
  AbrePrincipal(principal, programa.dados());
  principal.cmbxCliente->setCurrentIndex(0);
  principal.stsbrStatusPainel1->setText(QStringLiteral("Existem novas mensagens"));
  mostraMaximizada(principal);
  confere(principal);
  principal.pgcntrlPrincipal->setCurrentIndex(1);
  QCoreApplication::processEvents();
  for (QTableView* grade : {principal.gridPedidos, principal.gridPedStatus, principal.gridPEDITENS})
    EXPECT_GT(grade->model()->rowCount(), 0) << grade->objectName().toStdString();
  // The status texts read whole without scrolling.
  EXPECT_EQ(principal.gridPedStatus->horizontalScrollBar()->maximum(), 0);
  confere(principal);
  principal.pgcntrlPrincipal->setCurrentIndex(0);

  {
    TfrmSplash splash;
    mede(splash);
  }
  {
    TfrmAguarde aguarde;
    aguarde.MostraAguarde(QStringLiteral("Aguarde, consultando os dados..."));
    mede(aguarde);
  }
  {
    TfrmQtdeSolicitada prompt;
    medeModal([&prompt] {
      double quantidade = 99999999999999;
      bool localizar = false, negociada = true;
      prompt.SolicitaQuantidade(texto(40), u'\r', quantidade, localizar, negociada);
    });
    medeModal([&prompt] {
      QString busca;
      prompt.BuscaProduto(u'M', busca);
    });
  }
  medeModal([this] {
    int ent1 = 0;
    double ent2 = 0;
    QString promocao, textoLoja;
    SelecionaLoja(banco, true, ent1, ent2, promocao, textoLoja);
  }, [this](QWidget& janela) {
    // The negotiated promotion's code typed at its longest.
    auto* promocao = janela.findChild<QLineEdit*>(QStringLiteral("edtPromocaoNegociada"));
    ASSERT_NE(promocao, nullptr);
    QTest::keyClicks(promocao, texto(CaracteresDoCampo(QStringLiteral("PROMOCOES"), QStringLiteral("CODIGO_DA_PROMOCAO"))));
    confere(janela);
  });
  {
    // The store's promotions in force, at their longest, on one of their products.
    QStringList itens, ativas;
    ASSERT_EQ(CarregaPromocoesVigentes(banco, itens, ativas, 9999999), QString());
    TfrmItensEPromocoes promocoes;
    medeModal([&] {
      QString promocao, desconto;
      promocoes.SelecionaPromocao(QStringLiteral("888888"), texto(40), promocao, desconto, itens, ativas);
    }, [](QWidget& janela) {
      EXPECT_GT(static_cast<TfrmItensEPromocoes&>(janela).ListView1->topLevelItemCount(), 1);
    });
  }
  {
    // The return reason, as much of it as a user reads at once, and a folder of the store's files.
    RespostasTexto::desativa();
    RespostasPasta::desativa();
    CaixaTexto motivo;
    medeModal([] {
      PerguntaTexto(QStringLiteral("Devolução de mercadoria"), QStringLiteral("Informe o motivo para devolução"),
                    texto(50));
    });
    CaixaPasta pasta;
    const auto abrePasta = [this] { SelecionaPasta(QStringLiteral("Localizar a pasta"), programa.pasta()); };
    medeModal(abrePasta, [this](QWidget& janela) {
      // Its list, which it reads after it shows, in Portuguese whatever the machine's language:
      // the folders' kind and dates.
      auto* lista = janela.findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(lista, nullptr);
      QTRY_VERIFY_WITH_TIMEOUT(lista->model()->rowCount(lista->rootIndex()) > 0, 2000);
      QCoreApplication::processEvents();
      confere(janela);
      const QModelIndex primeira = lista->model()->index(0, 0, lista->rootIndex());
      EXPECT_EQ(primeira.siblingAtColumn(2).data().toString(), QStringLiteral("Pasta"));
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}"))
                      .match(primeira.siblingAtColumn(3).data().toString())
                      .hasMatch())
          << primeira.siblingAtColumn(3).data().toString().toStdString();
    });
    RespostasTexto::ativa();
    RespostasPasta::ativa();
  }
  {
    // On the store whose fields are at their longest, the last one.
    TfrmArquivoLojas cadastro(banco);
    cadastro.nbLast->click();
    mede(cadastro);
    // The value shown is the whole value: the CNPJ with its mask is longer than its field.
    auto* cnpj = cadastro.findChild<QLineEdit*>(QStringLiteral("dbdtCNPJ"));
    ASSERT_NE(cnpj, nullptr);
    EXPECT_EQ(cnpj->text(), QStringLiteral("88.888.888/8888-88"));
  }
  for (auto* janela : std::initializer_list<QWidget*>{
           new TfrmAbout, new TfrmAplicarPromoNegoc, new TfrmLogs(banco),
           new TfrmParametrosSistema(banco), new TfrmBoletoBancario, new TfrmDupPed(principal.dados()),
           new TfrmLayout(*principal.paginaProdutos),
           // The findings as their fields read: the minimums as the promotion file gives them, the
           // order's quantity and the item total of the longest quantity at the longest price.
           new TfrmValidacaoPedido({{{texto(7), "888888", texto(40), "999999", "99999999"}},
                                    {{texto(7), "888888", texto(40), "999999999999,99", "99998999000,01"}},
                                    {{texto(7), "888888", texto(40)}}}),
           new TfrmSelecaoDados(banco, lojas()), new TfrmEstatisticasOL(banco, lojas()),
           new TfrmTitPag(banco, lojas()), new TfrmTransmissaoMensagens(banco, lojas()),
           new TfrmPromocoes(banco, lojas(), 9999999, 0)}) {
    std::unique_ptr<QWidget> dona(janela);
    mede(*janela);
  }
  {
    // The store's order folder (after the store file editor has shown the longest one) holds
    // files named as long as the mask that picks them.
    const QString pasta = programa.pasta() + QStringLiteral("Pedidos/");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const int nome = CaracteresDoCampo(QStringLiteral("CLIENTES"), QStringLiteral("MASCARA_PEDIDOS"));
    for (const QString& arquivo : {texto(nome - 4), texto(nome - 5) + u'9'}) {
      QFile pedido(pasta + arquivo + QStringLiteral(".PED"));
      ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
    }
    Table clientes(banco, QStringLiteral("CLIENTES"));
    clientes.open();
    ASSERT_TRUE(clientes.findKey({2002, 9999999}));
    clientes.edit();
    clientes.fieldByName(QStringLiteral("DIRETORIO_PEDIDOS")).setAsString(pasta);
    clientes.fieldByName(QStringLiteral("MASCARA_PEDIDOS")).setAsString(QStringLiteral("*.PED"));
    clientes.post();
    SalvaTabela(clientes);
    TfrmPedidoTransmitir pedidos(banco, lojas(), 9999999, {}, {});
    mede(pedidos);
    EXPECT_EQ(pedidos.chcklstbxPedidosEnviar->count(), 2);
  }
  // The grids over the invoice, its item and the return request show their rows, the returns
  // window on both its pages.
  {
    TfrmEspelhoNF espelho(banco, lojas());
    mede(espelho);
    for (QTableView* grade : {espelho.bvDBGrid1, espelho.bvDBGrid2})
      EXPECT_GT(grade->model()->rowCount(), 0) << grade->objectName().toStdString();
  }
  {
    TfrmDevolucoes devolucoes(banco, lojas());
    mede(devolucoes);
    devolucoes.pgcntrlDevolucoes->setCurrentWidget(devolucoes.tbshtDevolucoes);
    QCoreApplication::processEvents();
    confere(devolucoes);
    for (QTableView* grade : {devolucoes.bvDBGrid1, devolucoes.bvDBGrid2, devolucoes.bvDBGrid3, devolucoes.bvDBGrid4})
      EXPECT_GT(grade->model()->rowCount(), 0) << grade->objectName().toStdString();
  }
  {
    EstadoTransmissao estado;
    TfrmComunicacao comunicacao(banco, estado);
    comunicacao.MostraArquivo(QStringLiteral("40_CCA0001001000123420261228.ZIP"));
    // The lines about uploads in doubt that wait for the distributor's answer.
    for (const char* linha : {"O envio anterior do pedido (0001234-99999999999) ficou em dúvida",
                              "e não está mais no servidor: o pedido aguarda o retorno da NORVA",
                              "O envio do pedido (0001234-99999999999) de 28/12/2026 23:59",
                              "ficou em dúvida e a NORVA não respondeu a ele em um dia:",
                              "confirme com a NORVA se ela o recebeu antes de enviá-lo de novo",
                              "ficou em dúvida e não está mais no servidor: aguarda a resposta",
                              "ficou em dúvida e a NORVA não respondeu a ele em um dia: vai de novo",
                              "o envio ficou em dúvida e a NORVA respondeu a ele com",
                              "40_CTS0001001000123428122026235959.ZIP"})
      comunicacao.AdicionaLinha(QString::fromUtf8(linha));
    mede(comunicacao);
  }
  {
    // The store's code, tax number and telephone typed at their longest; the options' fields are.
    TfrmInstalacao instalacao(programa.pasta() + QStringLiteral("PSetupLojasC"));
    instalacao.show();
    instalacao.MostraHint(instalacao.statusTip());
    for (const auto& [edicao, valor] : {std::pair{instalacao.DBEdit1, "9999999"},
                                        std::pair{instalacao.dbdtCNPJCPF, "88888888888888"},
                                        std::pair{instalacao.mskdtTelefone, "9999999999"}}) {
      edicao->selectAll();
      QTest::keyClicks(edicao, QLatin1String(valor));
    }
    mede(instalacao);
    EXPECT_EQ(instalacao.cmbxModem->count(), 1);
    EXPECT_EQ(instalacao.mskdtTelefone->text(), QStringLiteral("(99)9999-9999"));
    EXPECT_TRUE(instalacao.StatusBar1->currentMessage().startsWith(QStringLiteral("Banco de dados instalado em ")));
  }
  {
    // The tables of the data folder, listed by its button.
    TForm1 moldura;
    moldura.show();
    auto* botao = moldura.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(botao, nullptr);
    botao->click();
    mede(moldura);
    auto* tabelas = moldura.findChild<QListWidget*>(QStringLiteral("lstbxTabelas"));
    ASSERT_NE(tabelas, nullptr);
    EXPECT_GT(tabelas->count(), 10);
  }

  medeModal([this] {
    int ent1 = 0;
    double ent2 = 0;
    QString promocao, textoLoja;
    SelecionaLoja(banco, false, ent1, ent2, promocao, textoLoja);
  });

  // The updater shows the message box alone, measured above.
  const std::set<std::string> fonte = classesDeJanela();
  EXPECT_EQ(abertas, fonte);
  QStringList nomes;
  for (const std::string& n : abertas) nomes << QString::fromStdString(n);
  std::printf("Janelas abertas (%d): %s\n", int(nomes.size()), qPrintable(nomes.join(u' ')));
}

// The test finds what it claims: one control or column narrowed at a time is reported.
TEST_F(TextosCabem, UmControleEstreitadoEhApontado) {
  TfrmPrincipal principal;
  AbrePrincipal(principal, programa.dados());
  principal.stsbrStatusPainel1->setText(QStringLiteral("Existem novas mensagens"));
  mostraMaximizada(principal);
  TfrmTitPag titulos(banco, lojas());
  TfrmValidacaoPedido validacao({{{texto(7), "888888", texto(40), "999999", "99999999"}}, {}, {}});
  TfrmSelecaoDados selecao(banco, lojas());
  TfrmParametrosSistema opcoes(banco);
  TfrmLogs logs(banco);
  TfrmDevolucoes devolucoes(banco, lojas());
  TfrmEstatisticasOL estatisticas(banco, lojas());
  for (QWidget* janela : std::initializer_list<QWidget*>{&titulos, &validacao, &selecao, &opcoes, &logs, &devolucoes,
                                                         &estatisticas}) {
    mede(*janela);
    ASSERT_TRUE(cortes(*janela).isEmpty()) << janela->objectName().toStdString();
  }
  ASSERT_TRUE(cortes(principal).isEmpty());

  QLabel* rotulo = nullptr;
  for (QLabel* l : principal.findChildren<QLabel*>())
    if (!rotulo && l->isVisibleTo(&principal) && l->text().size() > 4) rotulo = l;
  ASSERT_NE(rotulo, nullptr);
  auto* data = titulos.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
  ASSERT_NE(data, nullptr);
  ASSERT_GT(selecao.chcklstRegistros->count(), 0);
  ASSERT_GT(logs.bvDBGrid2->model()->rowCount(), 0);
  ASSERT_TRUE(opcoes.cmbxModem->isVisibleTo(&opcoes));
  ASSERT_EQ(opcoes.cmbxModem->count(), 1);
  QLabel* nota = nullptr;
  for (QLabel* l : validacao.findChildren<QLabel*>())
    if (l->wordWrap()) nota = l;
  ASSERT_NE(nota, nullptr);
  QLabel* vizinho = nullptr;
  for (QLabel* l : data->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (!vizinho && l->isVisibleTo(&titulos)) vizinho = l;
  ASSERT_NE(vizinho, nullptr);
  QLabel* apagado = nullptr;
  for (QLabel* l : opcoes.findChildren<QLabel*>())
    if (!apagado && l->isVisibleTo(&opcoes) && !l->text().isEmpty()) apagado = l;
  ASSERT_NE(apagado, nullptr);
  // The log's description, longer than its column, says itself in a tooltip: unless tooltips are off.
  struct SemDica : QObject {
    bool eventFilter(QObject*, QEvent* evento) override { return evento->type() == QEvent::ToolTip; }
  } semDica;
  const QFontMetrics fonte = principal.fontMetrics();
  const struct {
    const char* nome;
    QWidget& janela;
    std::function<void()> estreita;
    QString apontado;
  } casos[] = {
      {"um rotulo a 30 px", principal, [&] { rotulo->setFixedWidth(30); }, rotulo->text()},
      {"a lista de lojas a 60 px", principal, [&] { principal.cmbxCliente->setFixedWidth(60); },
       QStringLiteral("cmbxCliente")},
      {"um seletor de data a 40 px", titulos, [&] { data->setFixedWidth(40); }, data->text()},
      {"uma coluna da grade de pedidos a 8 caracteres", principal,
       [&] {
         principal.pgcntrlPrincipal->setCurrentIndex(1);
         principal.gridPedidos->setColumnWidth(0, LarguraEmCaracteres(principal.gridPedidos->fontMetrics(), 8));
       },
       QStringLiteral("gridPedidos coluna \"Pedido\"")},
      {"o painel de status a 60 px", principal, [&] { principal.stsbrStatusPainel1->setFixedWidth(60); },
       QStringLiteral("Existem novas mensagens")},
      {"as abas a 30 px por uma folha de estilo", devolucoes,
       [&] { devolucoes.pgcntrlDevolucoes->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 30px; }")); },
       semMnemonico(devolucoes.pgcntrlDevolucoes->tabText(0))},
      {"uma coluna de uma lista de achados a 8 caracteres", validacao,
       [&] { validacao.lstvwQuantidadeMinima->setColumnWidth(2, LarguraEmCaracteres(fonte, 8)); },
       QStringLiteral("lstvwQuantidadeMinima coluna \"Descrição\"")},
      {"a lista de registros a 100 px", selecao, [&] { selecao.chcklstRegistros->setFixedWidth(100); },
       QStringLiteral("chcklstRegistros")},
      {"a lista de modems a 80 px", opcoes, [&] { opcoes.cmbxModem->setFixedWidth(80); }, QStringLiteral("cmbxModem")},
      {"a coluna de data e hora do log a 8 caracteres", logs,
       [&] { logs.bvDBGrid2->setColumnWidth(0, LarguraEmCaracteres(fonte, 8)); },
       QStringLiteral("bvDBGrid2 coluna \"Data/Hora\"")},
      {"um rotulo que quebra linhas a uma linha de altura", validacao,
       [&] { nota->setFixedHeight(nota->fontMetrics().height()); }, nota->text() + QStringLiteral(" (altura)")},
      {"o menu Arquivo a 40 px", principal, [&] { principal.mnArquivo->setFixedWidth(40); },
       QStringLiteral("mnArquivo \"")},
      {"a legenda do grafico a 150 px de altura", estatisticas,
       [&] {
         estatisticas.dbchrtOL->chart()->legend()->show();
         estatisticas.dbchrtOL->setFixedHeight(150);
       },
       QStringLiteral("dbchrtOL legenda")},
      {"as linhas da grade de pedidos a 6 px", principal,
       [&] {
         principal.gridPedidos->verticalHeader()->setMinimumSectionSize(1);
         principal.gridPedidos->setRowHeight(0, 6);
       },
       QStringLiteral("(altura da linha)")},
      {"um rotulo sobre o seletor de data", titulos, [&] { vizinho->move(data->pos()); },
       QStringLiteral("um sobre o outro")},
      {"um rotulo na cor do fundo da janela", opcoes,
       [&] {
         QPalette cores = apagado->palette();
         cores.setColor(QPalette::WindowText, opcoes.palette().color(QPalette::Window));
         apagado->setPalette(cores);
         apagado->update();
       },
       QStringLiteral("texto da cor do fundo")},
      {"a descricao do log sem a dica", logs, [&] { logs.bvDBGrid2->viewport()->installEventFilter(&semDica); },
       QStringLiteral("sem o texto inteiro na dica")},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    caso.estreita();
    QCoreApplication::processEvents();
    const QStringList achados = cortes(caso.janela);
    EXPECT_TRUE(achados.join(u'\n').contains(caso.apontado)) << achados.join(u'\n').toStdString();
  }
}

// Each screen is its own run of this program on an offscreen screen of that size.
TEST(TextosCabemNasTelas, CadaJanelaEmCadaTela) {
  if (!qEnvironmentVariableIsEmpty(VariavelTela)) GTEST_SKIP();
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  // The folder picker shows the program folder's path: the same few characters whatever TMPDIR holds.
  const PastaCurta temporaria;
  std::vector<std::unique_ptr<QProcess>> filhos;
  for (const Tela& tela : Telas) {
    const QString nome = QStringLiteral("%1x%2").arg(tela.largura).arg(tela.altura);
    QFile configuracao(pasta.filePath(nome + QStringLiteral(".json")));
    ASSERT_TRUE(configuracao.open(QIODevice::WriteOnly));
    configuracao.write(QStringLiteral(R"({"screens": [{"name": "Tela", "x": 0, "y": 0, "width": %1, "height": %2,
                                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(tela.largura)
                           .arg(tela.altura)
                           .toUtf8());
    configuracao.close();
    auto& filho = filhos.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QLatin1String(VariavelTela), nome);
    ambiente.insert(QStringLiteral("TMPDIR"), temporaria.pasta());
    filho->setProcessEnvironment(ambiente);
    filho->setProcessChannelMode(QProcess::MergedChannels);
    filho->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + configuracao.fileName(),
                  QStringLiteral("--gtest_filter=TextosCabem.*")});
  }
  for (std::size_t i = 0; i < filhos.size(); ++i) {
    QProcess& filho = *filhos[i];
    SCOPED_TRACE(QStringLiteral("tela %1x%2").arg(Telas[i].largura).arg(Telas[i].altura).toStdString());
    ASSERT_TRUE(filho.waitForFinished(240000));
    const QByteArray saida = filho.readAll();
    std::printf("--- tela %dx%d ---\n%s\n", Telas[i].largura, Telas[i].altura, saida.constData());
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filho.exitCode(), 0);
    EXPECT_FALSE(saida.contains("[  SKIPPED ]"));
  }
}
}  // namespace
