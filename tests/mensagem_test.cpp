// The message box window driven through its controls, with the test seam switched off.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/SemJanela.h"
#include "core/UMensagem.h"
#include "core/gui/Medidas.h"
#include "core/gui/TfrmMensagem.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/ProgramaDesk.h"
#include "tests/support/TextoInteiro.h"

namespace {

// Esc presses Escape on the widget that has focus, or on the box itself when nothing has focus;
// Fecha closes the box without using any button.
enum class Acao { OK, Sim, Nao, Esc, Fecha };

// What the box showed while it waited.
struct Visto {
  bool pnlOK = false;
  bool pnlSimNao = false;
  int imagem = -1;
  QString titulo;
  QString texto;
};

class MensagemTest : public ::testing::Test {
 protected:
  // The test answers are switched off so that MostraMensagem shows the real box, and switched back
  // on afterwards for the other tests.
  void SetUp() override { RespostasMensagem::desativa(); }
  void TearDown() override { RespostasMensagem::ativa(); }

  template <typename T>
  static T* controle(TfrmMensagem& caixa, const char* nome) {
    auto* c = caixa.findChild<T*>(QString::fromLatin1(nome));
    // Names the missing control in the failure.
    EXPECT_NE(c, nullptr) << nome;
    return c;
  }

  static void age(TfrmMensagem& caixa, Acao acao) {
    switch (acao) {
      case Acao::OK: QTest::mouseClick(controle<QPushButton>(caixa, "btnOK"), Qt::LeftButton); break;
      case Acao::Sim: QTest::mouseClick(controle<QPushButton>(caixa, "btnSim"), Qt::LeftButton); break;
      case Acao::Nao: QTest::mouseClick(controle<QPushButton>(caixa, "btnNao"), Qt::LeftButton); break;
      case Acao::Esc: QTest::keyClick(caixa.focusWidget() ? caixa.focusWidget() : &caixa, Qt::Key_Escape); break;
      case Acao::Fecha: caixa.close(); break;
    }
  }

  // Fields are filled in Visto's order: both panels' visibility, the picture index, the title and
  // the label's text.
  static Visto anota(TfrmMensagem& caixa) {
    return {controle<QWidget>(caixa, "pnlOK")->isVisible(), controle<QWidget>(caixa, "pnlSimNao")->isVisible(),
            caixa.IndiceImagem(), caixa.windowTitle(), controle<QLabel>(caixa, "lblTexto")->text()};
  }

  // Asks through MostraMensagem and answers with `acao` once the box is up.
  static int pergunta(TfrmMensagem& caixa, int tipo, BotoesMensagem botoes, Acao acao, Visto* visto = nullptr,
                      const QString& texto = QStringLiteral("Texto")) {
    // A zero-delay timer runs once MostraMensagem's modal loop is running, so the box is already
    // shown when it is read and answered.
    QTimer::singleShot(0, &caixa, [&caixa, acao, visto] {
      if (visto) *visto = anota(caixa);
      age(caixa, acao);
    });
    return MostraMensagem(QStringLiteral("Título"), texto, tipo, botoes);
  }
};

TEST_F(MensagemTest, LayoutAtRest) {
  TfrmMensagem caixa;
  // The sizes of the first platform's pixels, grown with this platform's font.
  const QFontMetrics fonte = caixa.fontMetrics();
  // TamanhoEmPixels scales the 367×162 design size with the font's metrics; the test expects the
  // result never to be narrower than 367.
  const QSize tamanho = TamanhoEmPixels(fonte, {367, 162});
  EXPECT_EQ(caixa.size(), tamanho);
  EXPECT_GE(tamanho.width(), 367);
  EXPECT_EQ(controle<QLabel>(caixa, "lblTexto")->size(), TamanhoEmPixels(fonte, {303, 97}));
  EXPECT_EQ(controle<QLabel>(caixa, "Image1")->size(), QSize(32, 32));
  const int alturaPainel = AlturaEmPixels(fonte, 27);
  for (const char* nome : {"pnlOK", "pnlSimNao"}) {
    auto* painel = controle<QWidget>(caixa, nome);
    // Both button panels are AlturaEmPixels(fonte, 27) high, sit at the bottom of the box and span
    // its whole width.
    EXPECT_EQ(painel->geometry(), QRect(0, tamanho.height() - alturaPainel, tamanho.width(), alturaPainel)) << nome;
    EXPECT_TRUE(painel->isHidden()) << nome;
  }
  EXPECT_EQ(controle<QPushButton>(caixa, "btnSim")->text(), "&Sim");
  EXPECT_EQ(controle<QPushButton>(caixa, "btnNao")->text(), QString::fromUtf8("&Não"));
  // The box has no title-bar close button.
  EXPECT_FALSE(caixa.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(MensagemTest, ButtonsPanelsPicturesAndResults) {
  struct Caso {
    int tipo;
    BotoesMensagem botoes;
    Acao acao;
    int resultado;
    bool soOK;
    int imagem;
  };
  // Pictures by kind: mtWarning 0, mtInformation and mtConfirmation 1, mtError 2. Only mbOK alone
  // shows the OK panel; every other set shows the Yes/No panel, and Escape or closing gives
  // mrCancel.
  const Caso casos[] = {
      {mtWarning, mbOK, Acao::OK, mrOk, true, 0},
      {mtError, mbYes | mbNo, Acao::Sim, mrYes, false, 2},
      {mtInformation, mbOK | mbCancel, Acao::Nao, mrNo, false, 1},
      {mtConfirmation, mbYes | mbNo | mbCancel, Acao::Esc, mrCancel, false, 1},
      {mtConfirmation, mbOK, Acao::Esc, mrCancel, true, 1},
      {mtWarning, mbOK, Acao::Fecha, mrCancel, true, 0},
      {mtError, mbAbort | mbRetry | mbIgnore, Acao::Fecha, mrCancel, false, 2},
  };
  TfrmMensagem caixa;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " botoes " << c.botoes);
    Visto visto;
    EXPECT_EQ(pergunta(caixa, c.tipo, c.botoes, c.acao, &visto), c.resultado);
    EXPECT_EQ(visto.pnlOK, c.soOK);
    EXPECT_EQ(visto.pnlSimNao, !c.soOK);
    EXPECT_EQ(visto.imagem, c.imagem);
    // After each answer both panels and the box are hidden again, so the same box can be reused
    // for the next case.
    EXPECT_TRUE(controle<QWidget>(caixa, "pnlOK")->isHidden());
    EXPECT_TRUE(controle<QWidget>(caixa, "pnlSimNao")->isHidden());
    EXPECT_FALSE(caixa.isVisible());
  }
}

// mtCustom and the unknown kind 9 leave the picture of the previous question in place: 2 after
// mtError, 0 after mtWarning.
TEST_F(MensagemTest, KindOutsideTheFourKeepsTheLastPicture) {
  TfrmMensagem caixa;
  Visto visto;
  pergunta(caixa, mtError, mbOK, Acao::OK);
  pergunta(caixa, mtCustom, mbOK, Acao::OK, &visto);
  EXPECT_EQ(visto.imagem, 2);
  pergunta(caixa, mtWarning, mbOK, Acao::OK);
  pergunta(caixa, 9, mbOK, Acao::OK, &visto);
  EXPECT_EQ(visto.imagem, 0);
}

TEST_F(MensagemTest, CaptionAndTextWithCarriageReturns) {
  TfrmMensagem caixa;
  Visto visto;
  // Both a lone "\r" and "\r\n" reach the label as "\n".
  pergunta(caixa, mtInformation, mbOK, Acao::OK, &visto, QStringLiteral("Linha 1\rLinha 2\r\nLinha 3"));
  EXPECT_EQ(visto.titulo, QString::fromUtf8("Título"));
  EXPECT_EQ(visto.texto, "Linha 1\nLinha 2\nLinha 3");
}

// The start's text when the database cannot be opened, as the start writes it: a data folder whose
// connection file cannot be opened.
QString textoDoBancoQueNaoAbre() {
  ProgramaDesk programa;
  // conexao.db is made a directory path, so the start cannot open it as its connection file.
  EXPECT_TRUE(QDir().mkpath(programa.dados() + ".travas/conexao.db/ocupado"));
  // Switched on so that the start's message is recorded instead of shown.
  RespostasMensagem::ativa();
  {
    // The scope destroys the main window before the box is deleted.
    TfrmPrincipal principal;
    principal.FormCreate();
  }
  delete frmMensagem;  // the start's own box
  const QList<PerguntaMensagem> perguntas = RespostasMensagem::perguntas();
  RespostasMensagem::desativa();
  // Returns the text of the first recorded question, or an empty string when the start asked
  // nothing.
  return perguntas.isEmpty() ? QString() : perguntas.first().texto;
}

// Every line of a long text can be read: the box grows with it up to the screen, and its text
// scrolls beyond that.
TEST_F(MensagemTest, LongTextsAreReadWhole) {
  QStringList lojas;
  for (int i = 1; i <= 20; ++i) lojas << QStringLiteral("NORVA MATRIZ - %1 - DROGARIA E PERFUMARIA SAO JOAO DA BARRA").arg(1000 + i);
  QStringList muitas;
  for (int i = 1; i <= 120; ++i) muitas << QStringLiteral("Linha %1 da lista").arg(i);
  const struct {
    const char* nome;
    QString texto;
  } casos[] = {
      {"the database that does not open", textoDoBancoQueNaoAbre()},
      {"twenty stores",
       QStringLiteral("O arquivo de configuração não tem seção para as lojas abaixo, que ficaram como estavam:\r") +
           lojas.join(u'\r')},
      {"a list taller than the screen", muitas.join(u'\r')},
      {"a path wider than the box", QStringLiteral("Arquivo:\r/") + QString(30, u'x') + QStringLiteral("/") +
                                        QString(60, u'y') + QStringLiteral("/PCaravela.ini")},
  };
  // Makes sure the first case really holds the start's text and not an empty one.
  ASSERT_TRUE(casos[0].texto.contains(QStringLiteral("Feche todos os programas abertos e tente novamente")))
      << casos[0].texto.toStdString();
  TfrmMensagem caixa;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QStringList cortadas;
    QRect moldura;
    QTimer::singleShot(0, &caixa, [&] {
      // Lines the label could not show whole; the test expects none for any of the texts.
      cortadas = LinhasCortadas(*controle<QLabel>(caixa, "lblTexto"));
      moldura = caixa.frameGeometry();
      age(caixa, Acao::OK);
    });
    EXPECT_EQ(MostraMensagem(QStringLiteral("Título"), caso.texto, mtError, mbOK), mrOk);
    EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(u'\n').toStdString();
    // The whole frame, title bar included, has to fit within the screen's available area.
    EXPECT_TRUE(caixa.screen()->availableGeometry().contains(moldura))
        << moldura.x() << "," << moldura.y() << " " << moldura.width() << "x" << moldura.height();
  }
  // A short text finds the box as it was.
  pergunta(caixa, mtInformation, mbOK, Acao::OK);
  // The box gets back its resting size after the long texts.
  EXPECT_EQ(caixa.size(), TamanhoEmPixels(caixa.fontMetrics(), {367, 162}));
}

TEST_F(MensagemTest, ImageList1IsTheMaskedCopy) {
  for (bool mascarada : {false, true}) {
    // With the masked copy the corner pixel is transparent; without it the corner takes the
    // window's background colour.
    TfrmMensagem caixa(mascarada);
    pergunta(caixa, mtWarning, mbOK, Acao::OK);
    const QImage imagem = controle<QLabel>(caixa, "Image1")->pixmap().toImage();
    ASSERT_EQ(imagem.size(), QSize(32, 32));
    const QColor canto = imagem.pixelColor(0, 0);
    if (mascarada)
      EXPECT_EQ(canto.alpha(), 0);
    else
      EXPECT_EQ(canto.rgb(), caixa.palette().color(QPalette::Window).rgb());
  }
}

TEST_F(MensagemTest, SecondQuestionWhileOpenIsRefusedAndLeavesTheBoxAlone) {
  TfrmMensagem caixa;
  int interna = -1;
  Visto depois;
  QTimer::singleShot(0, &caixa, [&] {
    // The second question is asked while the first box is still open; it is refused with mrCancel,
    // and the box is read afterwards to show it still holds the first question.
    interna = MostraMensagem(QStringLiteral("Outra"), QStringLiteral("Outro texto"), mtError, mbYes | mbNo);
    depois = anota(caixa);
    age(caixa, Acao::OK);
  });
  EXPECT_EQ(MostraMensagem(QStringLiteral("Primeira"), QStringLiteral("Texto"), mtWarning, mbOK), mrOk);
  EXPECT_EQ(interna, mrCancel);
  EXPECT_EQ(depois.titulo, "Primeira");
  EXPECT_TRUE(depois.pnlOK);
  EXPECT_FALSE(depois.pnlSimNao);
  EXPECT_EQ(depois.imagem, 0);
}

TEST_F(MensagemTest, DestroyingTheBoxClearsTheGlobalAndTheShowing) {
  // Building the box sets the global frmMensagem to it; the QPointer is cleared once the box is
  // deleted.
  QPointer<TfrmMensagem> caixa = new TfrmMensagem;
  EXPECT_EQ(frmMensagem, caixa.data());
  delete caixa.data();
  EXPECT_EQ(frmMensagem, nullptr);
  EXPECT_FALSE(MensagemDisponivel());
  // With no box left, MostraMensagem throws ErroSemJanela.
  EXPECT_THROW(MostraMensagem(QStringLiteral("Sem caixa"), QStringLiteral("Texto"), mtWarning, mbOK), ErroSemJanela);
}

TEST_F(MensagemTest, TheTestSeamStillAnswersFirst) {
  TfrmMensagem caixa;
  RespostasMensagem::ativa();
  RespostasMensagem::enfileira(mrNo);
  // With the test answers on, the queued mrNo answers first and the question is recorded; the box
  // is never set up, so its picture index stays at -1.
  EXPECT_EQ(MostraMensagem(QStringLiteral("Título"), QStringLiteral("Texto"), mtConfirmation, mbYes | mbNo), mrNo);
  EXPECT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(caixa.IndiceImagem(), -1);
}

}  // namespace
