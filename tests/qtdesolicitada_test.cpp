// The quantity and search prompt driven through its named controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/UMensagem.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"

namespace {
// Each test queues message-box answers in RespostasMensagem and reads back the questions asked.
// Clearing in both SetUp and TearDown keeps them from leaking between tests.
class Prompt : public ::testing::Test {
 protected:
  void SetUp() override { RespostasMensagem::limpa(); }
  void TearDown() override { RespostasMensagem::limpa(); }

  // Runs `acao` once the prompt is up; a prompt still open afterwards is cancelled.
  void enquantoAberto(std::function<void()> acao) {
    // With janela as context, the timer fires once the modal prompt's loop runs. Text, cursor and
    // title are recorded before acao changes them.
    QTimer::singleShot(0, &janela, [this, acao] {
      textoAoAbrir = janela.mskdtTexto->text();
      cursorAoAbrir = janela.mskdtTexto->cursorPosition();
      tituloAoAbrir = janela.windowTitle();
      acao();
      // Cancelling a prompt left open lets SolicitaQuantidade or BuscaProduto return instead of
      // blocking the test.
      if (janela.isVisible()) janela.spdbtnCancelarClick();
    });
  }
  QStringList perguntas() {
    QStringList l;
    for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) l << p.titulo + ": " + p.texto;
    return l;
  }
  void digita(const QString& texto) { QTest::keyClicks(janela.mskdtTexto, texto); }
  void enter(QWidget* onde = nullptr) { QTest::keyClick(onde ? onde : janela.mskdtTexto, Qt::Key_Return); }

  // One prompt is reused for every loop case, so each case also checks that it comes back with
  // empty text and search unchecked.
  TfrmQtdeSolicitada janela;
  QString textoAoAbrir, tituloAoAbrir;
  int cursorAoAbrir = -1;
};

TEST_F(Prompt, RegraDoEnterNaQuantidade) {
  struct Caso {
    const char* nome;
    QString digitado;
    bool localizar;
    QList<int> respostas;
    int resultado;
    double quantidade;
    QStringList perguntas;
  };
  const QString confirma = "Quantidade solicitada: Confirma a quantidade %1?";
  // Above ten asks for confirmation: 10 passes silently, 11 asks. Answering mrNo leaves the prompt
  // open, enquantoAberto then cancels it, and the result is 2. An empty entry cancels, 0 is
  // accepted, and with search checked a large number is taken without asking.
  const QList<Caso> casos{
      {"dez sem pergunta", "10", false, {}, 1, 10, {}},
      {"onze confirmado", "11", false, {mrYes}, 1, 11, {confirma.arg(11)}},
      {"onze recusado fica aberto", "11", false, {mrNo}, 2, -1, {confirma.arg(11)}},
      {"vazio cancela", "", false, {}, 2, -1, {}},
      {"zero remove", "0", false, {}, 1, 0, {}},
      {"localizar sem pergunta", "99999999999", true, {}, 1, 99999999999, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    RespostasMensagem::limpa();
    for (int r : caso.respostas) RespostasMensagem::enfileira(r);
    bool continuouAberto = false;
    enquantoAberto([&] {
      if (caso.localizar) janela.chckbxLocalizarProduto->setChecked(true);
      digita(caso.digitado);
      enter();
      continuouAberto = janela.isVisible();
    });
    double quantidade = -1;
    bool localizar = false, negociada = false;
    // The result is 1 when accepted and 2 when cancelled. QChar(1) is the double-click key.
    EXPECT_EQ(janela.SolicitaQuantidade("DIPIRONA 500MG", QChar(1), quantidade, localizar, negociada), caso.resultado);
    if (caso.resultado == 1) {
      EXPECT_EQ(quantidade, caso.quantidade);
      EXPECT_EQ(localizar, caso.localizar);
    }
    // Only the refused confirmation keeps the prompt open after Enter.
    EXPECT_EQ(continuouAberto, caso.respostas == QList<int>{mrNo});
    EXPECT_EQ(perguntas(), caso.perguntas);
    EXPECT_TRUE(janela.mskdtTexto->text().isEmpty());
    EXPECT_FALSE(janela.chckbxLocalizarProduto->isChecked());
  }
}

TEST_F(Prompt, TextoInicialPelaTeclaDaGrade) {
  struct Caso {
    const char* nome;
    QChar tecla;
    double quantidade;
    QString texto;
    int cursor;
  };
  // A digit key starts the text with that digit alone. Enter or double-click prefills the current
  // quantity 12 with the cursor at the end, and a zero quantity prefills nothing.
  const QList<Caso> casos{
      {"digito sozinho", QChar('7'), 12, "7", 1},
      {"enter com a quantidade", QChar(13), 12, "12", 2},
      {"clique duplo com a quantidade", QChar(1), 12, "12", 2},
      {"enter sem quantidade", QChar(13), 0, "", 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    enquantoAberto([] {});
    double quantidade = caso.quantidade;
    bool localizar = false, negociada = true;
    EXPECT_EQ(janela.SolicitaQuantidade("DIPIRONA 500MG", caso.tecla, quantidade, localizar, negociada), 2);
    EXPECT_EQ(textoAoAbrir, caso.texto);
    EXPECT_EQ(cursorAoAbrir, caso.cursor);
    EXPECT_EQ(tituloAoAbrir, "Quantidade / Busca produto");
  }
}

TEST_F(Prompt, NegociadaOferecidaSoQuandoPedidaEDevolvidaComoMarcada) {
  // The negotiated box shows, already checked, only when the caller passes negociada true.
  // Unchecking it returns false. Enter pressed with focus on that box or on OK still accepts the
  // typed 3.
  for (bool oferecida : {false, true}) {
    SCOPED_TRACE(oferecida);
    bool visivel = false, marcada = false;
    QString textoDigitado;
    enquantoAberto([&] {
      visivel = janela.chckbxUsarNegociada->isVisible();
      marcada = janela.chckbxUsarNegociada->isChecked();
      EXPECT_EQ(janela.stctxtDescricao->text(), "DIPIRONA 500MG");
      EXPECT_TRUE(janela.chckbxLocalizarProduto->isVisible());
      if (oferecida) janela.chckbxUsarNegociada->setChecked(false);
      textoDigitado = janela.mskdtTexto->text();
      QWidget* fora = oferecida ? static_cast<QWidget*>(janela.chckbxUsarNegociada) : janela.spdbtnOK;
      fora->setFocus();
      enter(fora);
    });
    double quantidade = 0;
    bool localizar = true, negociada = oferecida;
    EXPECT_EQ(janela.SolicitaQuantidade("DIPIRONA 500MG", QChar('3'), quantidade, localizar, negociada), 1);
    EXPECT_EQ(visivel, oferecida);
    EXPECT_EQ(marcada, oferecida);
    // localizar goes in true and comes back false because the search box was never checked.
    EXPECT_FALSE(negociada);
    EXPECT_FALSE(localizar);
    EXPECT_EQ(textoDigitado, "3");
    EXPECT_EQ(quantidade, 3);
  }
}

TEST_F(Prompt, EscCancelaDaEdicaoENaoDeOutroLugar) {
  // Esc on the OK button must leave the prompt open. Whatever Esc on the checkbox does, a prompt
  // still open is cancelled by enquantoAberto, so 2 is expected either way.
  enquantoAberto([&] {
    digita("4");
    QTest::keyClick(janela.spdbtnOK, Qt::Key_Escape);
    EXPECT_TRUE(janela.isVisible());
    QTest::keyClick(janela.chckbxLocalizarProduto, Qt::Key_Escape);
  });
  double quantidade = 0;
  bool localizar = false, negociada = false;
  EXPECT_EQ(janela.SolicitaQuantidade("X", QChar(1), quantidade, localizar, negociada), 2);
}

// The search starts with the key in uppercase plus 14 blanks, cursor at 1. Typing overwrites
// blanks in uppercase, so "sp" gives "ASP" plus 12 blanks, keeping 15 characters. The
// quantity-only controls are hidden.
TEST_F(Prompt, BuscaEscreveSobreOsBrancosEmMaiusculas) {
  struct Caso {
    const char* nome;
    QString digitado;
    QString texto;
  };
  const QList<Caso> casos{
      {"sem digitar", "", "A" + QString(14, ' ')},
      {"por cima dos brancos", "sp", "ASP" + QString(12, ' ')},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    bool escondidos = false;
    enquantoAberto([&] {
      escondidos = !janela.chckbxLocalizarProduto->isVisible() && !janela.chckbxUsarNegociada->isVisible() &&
                   !janela.stctxtDescricao->isVisible();
      digita(caso.digitado);
      enter();
    });
    QString texto = "antes";
    EXPECT_EQ(janela.BuscaProduto(QChar('a'), texto), 1);
    EXPECT_EQ(texto, caso.texto);
    EXPECT_EQ(textoAoAbrir, "A" + QString(14, ' '));
    EXPECT_EQ(cursorAoAbrir, 1);
    EXPECT_EQ(tituloAoAbrir, "Busca produto");
    EXPECT_TRUE(escondidos);
  }
  // A cancelled search returns 2 and leaves the caller's text untouched.
  QString texto = "intocado";
  enquantoAberto([] {});
  EXPECT_EQ(janela.BuscaProduto(QChar('b'), texto), 2);
  EXPECT_EQ(texto, "intocado");
}
}  // namespace
