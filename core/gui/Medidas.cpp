#include "core/gui/Medidas.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QString>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <algorithm>

#include "core/Formatos.h"
#include "core/db/ModeloDados.h"

namespace {
// 8 pt MS Sans Serif: an average character about 5.5 pixels wide, a line 13 pixels high.
constexpr double LarguraMediaOriginal = 5.5;
constexpr int AlturaOriginal = 13;
// The style's margins around a cell's text (2 x 3 pixels), and room for the capitals at the
// start of the alphabet, wider than the average one.
constexpr int MargensDaCelula = 8;
// Room for a window's frame and title bar, which the window manager adds.
constexpr QSize MolduraDaJanela(16, 48);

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

int LarguraDoTitulo(const QWidget& janela) {
  QFont negrito = janela.font();
  negrito.setBold(true);
  const Qt::WindowFlags f = janela.windowFlags();
  const bool fecha = !(f & Qt::CustomizeWindowHint) || (f & Qt::WindowCloseButtonHint);
  const int botoes =
      (fecha ? 1 : 0) + (f & Qt::WindowMinimizeButtonHint ? 1 : 0) + (f & Qt::WindowMaximizeButtonHint ? 1 : 0);
  const int botao = janela.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &janela);
  return QFontMetrics(negrito).horizontalAdvance(janela.windowTitle()) + (1 + botoes) * botao;
}

int LarguraDaLista(const QTreeView& lista) {
  return lista.header()->length() + 2 * lista.frameWidth() +
         lista.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &lista);
}

QSize LimitadoATela(const QWidget& janela, QSize tamanho) {
  const QSize tela = janela.screen()->availableGeometry().size() - MolduraDaJanela;
  return tamanho.boundedTo(tela);
}

namespace {
// Until the window manager has framed a window, Qt places its client area where the window was
// put (QWidget::move once the native window exists, and any resize of the native window after),
// and the title bar lands above the corner. As the window shows, before the window manager maps
// it, its native window is told to place the frame there instead.
class MolduraAoMostrar : public QObject {
 public:
  static constexpr const char* Nome = "MolduraAoMostrar";

  MolduraAoMostrar(QWidget& janela, const QPoint& canto) : QObject(&janela), canto_(canto) {
    setObjectName(QLatin1String(Nome));
    janela.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Show && objeto == parent()) {
      auto* janela = static_cast<QWidget*>(objeto);
      if (QWindow* nativa = janela->windowHandle(); nativa && janela->frameGeometry() == janela->geometry()) {
        // A native window resized while hidden still has its old size here; Qt would place it
        // again by its client area when the sizes differ.
        nativa->resize(janela->size());
        nativa->setFramePosition(canto_);
      }
      deleteLater();
    }
    return false;
  }

 private:
  QPoint canto_;
};
}  // namespace

void PoeMolduraEm(QWidget& janela, const QPoint& canto) {
  janela.move(canto);
  if (janela.frameGeometry() != janela.geometry()) return;  // framed: Qt places the frame
  delete janela.findChild<QObject*>(QLatin1String(MolduraAoMostrar::Nome), Qt::FindDirectChildrenOnly);
  new MolduraAoMostrar(janela, canto);
}

void CentraNaTela(QWidget& janela) {
  const QRect livre = janela.screen()->availableGeometry();
  QSize moldura = janela.frameGeometry().size();
  if (moldura == janela.size()) moldura += MolduraDaJanela;  // not framed yet
  const QSize sobra = (livre.size() - moldura).expandedTo({0, 0});
  PoeMolduraEm(janela, livre.topLeft() + QPoint(sobra.width() / 2, sobra.height() / 2));
}

QSize TamanhoEmPixels(const QFontMetrics& fonte, QSize pixels) {
  return {LarguraEmPixels(fonte, pixels.width()), AlturaEmPixels(fonte, pixels.height())};
}

int CaracteresDoCampo(const QString& tabela, const QString& campo) {
  const DefinicaoTabela* t = TabelaDoModelo(tabela);
  const DefinicaoCampo* c = t ? t->campo(campo) : nullptr;
  if (!c) return 0;
  switch (c->tipo) {
    case TipoCampo::Data: return 10;
    case TipoCampo::Hora: return 8;
    case TipoCampo::DataHora: return 19;
    default: return tipoTexto(c->tipo) ? c->tamanho : 0;
  }
}

int CaracteresDoValor(const QString& formato) { return int(FormataFloat(formato, 9999999999.99).size()); }

void LarguraMinimaDaEdicao(QLineEdit& edicao, int caracteres) {
  // Qt keeps 2 pixels of margin on each side of a line edit's text, and 1 for the cursor.
  constexpr int MargemDoTexto = 2 * 2 + 1;
  const QMargins margens = edicao.textMargins();
  QStyleOptionFrame opcao;
  opcao.initFrom(&edicao);
  opcao.lineWidth = edicao.hasFrame() ? edicao.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, &edicao) : 0;
  const QSize texto(LarguraEmCaracteres(edicao.fontMetrics(), caracteres) + MargemDoTexto + margens.left() + margens.right(),
                    edicao.fontMetrics().height());
  edicao.setMinimumWidth(edicao.style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, texto, &edicao).width());
}
