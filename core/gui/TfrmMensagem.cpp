/*
 * Implements the message box: constructing it points frmMensagem at it and registers its Mostra as
 * the message presenter, and destroying it undoes both only while it is still the registered box.
 * Mostra sets the title and text and resizes the box to fit them through ajustaAoTexto. It then
 * picks the icon for the message type, shows either the OK panel or the Sim/Não panel, and runs
 * the box modally above the active window. Buttons end the dialog with their mr result, while Esc
 * and the close box end it with mrCancel. Sizes are the first platform's pixels, scaled by the
 * font through Medidas.
 */
#include "core/gui/TfrmMensagem.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"

TfrmMensagem* frmMensagem = nullptr;

namespace {
// Positions in the list built by criaImagens, whose drawing order must match these values.
enum Imagem { imgAviso = 0, imgInformacao = 1, imgErro = 2 };
constexpr int kLado = 32;
constexpr int kAlturaPainel = 27;
// The box and its text at rest, in the first platform's pixels.
constexpr QSize kTamanho(367, 162);
constexpr QSize kTamanhoTexto(303, 97);

// Each icon is drawn in kLado × kLado coordinates, 32 pixels square.
void desenhaAviso(QPainter& p) {
  QPainterPath triangulo;
  triangulo.moveTo(16, 2);
  triangulo.lineTo(30.5, 29);
  triangulo.lineTo(1.5, 29);
  triangulo.closeSubpath();
  p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
  p.setBrush(QColor(0xff, 0xd0, 0x20));
  p.drawPath(triangulo);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
  p.drawEllipse(QRectF(14.5, 23, 3, 3));
}

void desenhaInformacao(QPainter& p) {
  p.setPen(QPen(QColor(0x10, 0x40, 0x90), 1.5));
  p.setBrush(QColor(0x30, 0x70, 0xd0));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(14, 7, 4, 4));
  p.drawRoundedRect(QRectF(14, 13, 4, 12), 1.5, 1.5);
}

void desenhaErro(QPainter& p) {
  p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1.5));
  p.setBrush(QColor(0xd8, 0x20, 0x20));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
  p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

// ImageList2 draws on the form's face colour; ImageList1 is the masked copy (transparent).
QList<QPixmap> criaImagens(const QColor& fundo) {
  QList<QPixmap> lista;
  // The order here (warning, information, error) is the order that imagemDoTipo's indices rely on.
  for (auto desenha : {desenhaAviso, desenhaInformacao, desenhaErro}) {
    QPixmap imagem(kLado, kLado);
    imagem.fill(fundo);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    desenha(p);
    lista << imagem;
  }
  return lista;
}

// Confirmation shares the information icon. Any other type gives -1, and Mostra then keeps
// whatever icon was shown before.
int imagemDoTipo(int tipo) {
  switch (tipo) {
    case mtWarning: return imgAviso;
    case mtError: return imgErro;
    case mtInformation:
    case mtConfirmation: return imgInformacao;
    default: return -1;
  }
}

// Callers break lines with a carriage return alone, which a label does not break on.
QString comQuebrasDeLinha(QString texto) {
  // "\r\n" is replaced first, so a CRLF pair becomes one line break instead of two.
  return texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
}  // namespace

TfrmMensagem::TfrmMensagem(bool usaImageList1)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmMensagem"));
  setFixedSize(TamanhoEmPixels(fontMetrics(), kTamanho));
  criaControles();
  imagens = criaImagens(usaImageList1 ? QColor(Qt::transparent) : palette().color(QPalette::Window));
  frmMensagem = this;
  // The presenter captures this, so the destructor must unregister it before the box goes away.
  DefineApresentadorMensagem([this](const PerguntaMensagem& pergunta) { return Mostra(pergunta); });
}

TfrmMensagem::~TfrmMensagem() {
  // A newer box may have replaced this one as the registered box. Destroying the older box then
  // leaves the newer registration untouched.
  if (frmMensagem != this) return;
  frmMensagem = nullptr;
  DefineApresentadorMensagem({});
}

void TfrmMensagem::criaControles() {
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 8, kLado, kLado);
  Image1->setScaledContents(true);

  // The text starts 9 pixels right of the icon. right() is x + width - 1, so 8 + 32 - 1 + 9 gives
  // x = 48.
  const QRect lugar({Image1->geometry().right() + 9, 8}, TamanhoEmPixels(fontMetrics(), kTamanhoTexto));
  scrbxTexto = new QScrollArea(this);
  scrbxTexto->setObjectName(QStringLiteral("scrbxTexto"));
  scrbxTexto->setFrameShape(QFrame::NoFrame);
  scrbxTexto->setGeometry(lugar);
  // Created without a parent; setWidget hands its ownership to the scroll area.
  lblTexto = new QLabel;
  lblTexto->setObjectName(QStringLiteral("lblTexto"));
  lblTexto->resize(lugar.size());
  lblTexto->setTextFormat(Qt::PlainText);
  lblTexto->setWordWrap(true);
  lblTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scrbxTexto->setWidget(lblTexto);

  const int alturaPainel = AlturaEmPixels(fontMetrics(), kAlturaPainel);
  // Relies on setFixedSize having run first in the constructor, since the strip is placed at the
  // bottom of the box's height.
  const QRect faixa(0, height() - alturaPainel, width(), alturaPainel);
  pnlOK = new QWidget(this);
  pnlOK->setObjectName(QStringLiteral("pnlOK"));
  pnlOK->setGeometry(faixa);
  // Both panels start hidden, and Mostra shows exactly one of them.
  pnlOK->hide();
  btnOK = criaBotao(pnlOK, QStringLiteral("btnOK"), QStringLiteral("OK"), 146, mrOk);

  pnlSimNao = new QWidget(this);
  pnlSimNao->setObjectName(QStringLiteral("pnlSimNao"));
  pnlSimNao->setGeometry(faixa);
  pnlSimNao->hide();
  btnSim = criaBotao(pnlSimNao, QStringLiteral("btnSim"), QStringLiteral("&Sim"), 105, mrYes);
  btnNao = criaBotao(pnlSimNao, QStringLiteral("btnNao"), QStringLiteral("&Não"), 187, mrNo);
}

QPushButton* TfrmMensagem::criaBotao(QWidget* painel, const QString& nome, const QString& texto, int x,
                                     int resultado) {
  auto* botao = new QPushButton(texto, painel);
  botao->setObjectName(nome);
  botao->setGeometry(QRect({LarguraEmPixels(fontMetrics(), x), 1}, TamanhoEmPixels(fontMetrics(), {75, 25})));
  // Keeps each button's x at rest size, so posicionaBotoes can shift it by half of the box's
  // growth.
  botao->setProperty("xEmRepouso", botao->x());
  connect(botao, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
  return botao;
}

// The box grows with its text up to the screen, and is as wide as its longest word (a file's
// path); beyond the screen the text scrolls.
void TfrmMensagem::ajustaAoTexto() {
  const QFontMetrics fonte = lblTexto->fontMetrics();
  const QSize repouso = TamanhoEmPixels(fonte, kTamanhoTexto);
  // Whatever surrounds the text (icon, margins, button strip) stays fixed; only the text area
  // grows.
  const QSize volta = TamanhoEmPixels(fonte, kTamanho) - repouso;  // what the box holds around its text
  const QSize espaco = LimitadoATela(*this, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}) - volta;
  const int barra = scrbxTexto->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrbxTexto);
  int palavra = 0;
  for (const QString& p : lblTexto->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    palavra = qMax(palavra, fonte.horizontalAdvance(p));
  // The widest word plus the label's own margins, never less than the width at rest. A long path
  // therefore widens the box instead of breaking.
  const int largura = qMax(repouso.width(), palavra + lblTexto->width() - lblTexto->contentsRect().width());
  const int altura = qMax(repouso.height(), lblTexto->heightForWidth(largura));
  // Each scroll bar, when there is one, takes room from the other direction.
  bool deLado = false, paraBaixo = false;
  // Two passes settle the interplay between the bars. If only the height overflows, the first pass
  // adds a vertical bar; the second then checks whether that bar's width pushes the text past the
  // screen and needs a horizontal bar too.
  for (int vez = 0; vez < 2; ++vez) {
    deLado = largura + (paraBaixo ? barra : 0) > espaco.width();
    paraBaixo = altura + (deLado ? barra : 0) > espaco.height();
  }
  scrbxTexto->setHorizontalScrollBarPolicy(deLado ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  scrbxTexto->setVerticalScrollBarPolicy(paraBaixo ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The view makes room for any bars, is capped at the screen space, and is never smaller than at
  // rest.
  const QSize vista =
      QSize(largura + (paraBaixo ? barra : 0), altura + (deLado ? barra : 0)).boundedTo(espaco).expandedTo(repouso);
  lblTexto->resize(largura, altura);
  scrbxTexto->resize(vista);
  // Resets both scroll bars, so every message starts at its top-left corner.
  scrbxTexto->verticalScrollBar()->setValue(0);
  scrbxTexto->horizontalScrollBar()->setValue(0);
  // The box is the view plus its fixed surroundings, and setFixedSize keeps the user from resizing
  // it.
  setFixedSize(vista + volta);
  posicionaBotoes();
  CentraNaTela(*this);
}

// The panels along the bottom, their buttons centred as at rest.
void TfrmMensagem::posicionaBotoes() {
  const int alturaPainel = AlturaEmPixels(fontMetrics(), kAlturaPainel);
  // Half of the box's growth. A box 100 pixels wider than at rest moves each button 50 pixels
  // right, keeping the buttons centred.
  const int desvio = (width() - TamanhoEmPixels(fontMetrics(), kTamanho).width()) / 2;
  for (QWidget* painel : {pnlOK, pnlSimNao}) painel->setGeometry(0, height() - alturaPainel, width(), alturaPainel);
  for (QPushButton* botao : {btnOK, btnSim, btnNao}) botao->move(botao->property("xEmRepouso").toInt() + desvio, botao->y());
}

int TfrmMensagem::Mostra(const PerguntaMensagem& pergunta) {
  // A second question while one is open would take over the open box: it is refused instead.
  if (isVisible()) return mrCancel;
  setWindowTitle(pergunta.titulo);
  lblTexto->setText(comQuebrasDeLinha(pergunta.texto));
  ajustaAoTexto();
  // Runs after ajustaAoTexto; the icon's place does not depend on the box's size.
  if (const int indice = imagemDoTipo(pergunta.tipo); indice >= 0) {
    indiceImagem = indice;
    Image1->setPixmap(imagens.at(indice));
  }
  const bool soOK = pergunta.botoes == mbOK;
  pnlOK->setVisible(soOK);
  pnlSimNao->setVisible(!soOK);
  (soOK ? btnOK : btnSim)->setFocus();
  const int resultado = ExibeModal(*this);
  // Hides both panels, so neither is left visible when the box is next shown.
  pnlOK->hide();
  pnlSimNao->hide();
  return resultado;
}

int TfrmMensagem::IndiceImagem() const { return indiceImagem; }

// Esc and the close box both end here.
void TfrmMensagem::reject() { done(mrCancel); }
