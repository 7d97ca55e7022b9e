// The text prompt: its test queue, and the window that presents it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include "core/PerguntaTexto.h"
#include "core/SemJanela.h"
#include "core/gui/CaixaTexto.h"
#include "tests/support/QtPrint.h"

// Queued answers are used in order and an empty queue answers as a cancel, std::nullopt for T3;
// every call is recorded with title, prompt, default and hidden flag, even the unanswered one.
TEST(PerguntaTexto, RespostasEnfileiradasEmOrdemENenhumaEhCancelar) {
  RespostasTexto::limpa();
  RespostasTexto::enfileira(QStringLiteral("abc"));
  RespostasTexto::enfileira(std::nullopt);
  EXPECT_EQ(PerguntaTexto("T1", "P1", "d1"), std::optional<QString>("abc"));
  EXPECT_EQ(PerguntaTexto("T2", "P2", "d2", true), std::nullopt);
  EXPECT_EQ(PerguntaTexto("T3", "P3", "d3"), std::nullopt);
  const QList<PedidoTexto> perguntas = RespostasTexto::perguntas();
  ASSERT_EQ(perguntas.size(), 3);
  EXPECT_EQ(perguntas[1].titulo, "T2");
  EXPECT_EQ(perguntas[1].prompt, "P2");
  EXPECT_EQ(perguntas[1].padrao, "d2");
  EXPECT_TRUE(perguntas[1].oculto);
  EXPECT_FALSE(perguntas[0].oculto);
}

// Switches the queue off so PerguntaTexto reaches a real dialog; TearDown switches it back for the
// other tests.
class CaixaTextoNaTela : public ::testing::Test {
 protected:
  void SetUp() override { RespostasTexto::desativa(); }
  void TearDown() override { RespostasTexto::ativa(); }

  // Acts on the prompt once it is shown, and tells what it showed.
  void quandoAparecer(std::function<void(QInputDialog&)> acao) {
    // Runs once the dialog's modal loop starts; a password echo mode is read as a hidden prompt.
    QTimer::singleShot(0, [this, acao] {
      auto* caixa = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!caixa) return;
      mostrado = {caixa->windowTitle(), caixa->labelText(), caixa->textValue(),
                  caixa->textEchoMode() == QLineEdit::Password};
      acao(*caixa);
    });
  }

  PedidoTexto mostrado;
};

TEST_F(CaixaTextoNaTela, MostraOPedidoEDevolveOTextoConfirmado) {
  // While caixa lives the prompt is shown as a QInputDialog; once it is destroyed, as in the next
  // test, the call throws.
  CaixaTexto caixa;
  quandoAparecer([](QInputDialog& d) {
    d.setTextValue("digitada");
    d.accept();
  });
  EXPECT_EQ(PerguntaTexto("Senha", "Informe a senha", "padrão", true), std::optional<QString>("digitada"));
  EXPECT_EQ(mostrado.titulo, "Senha");
  EXPECT_EQ(mostrado.prompt, "Informe a senha");
  EXPECT_EQ(mostrado.padrao, "padrão");
  EXPECT_TRUE(mostrado.oculto);

  // Reject gives std::nullopt; without the fourth argument the input is not hidden.
  quandoAparecer([](QInputDialog& d) { d.reject(); });
  EXPECT_EQ(PerguntaTexto("Quantidade", "Quantos?", "3"), std::nullopt);
  EXPECT_FALSE(mostrado.oculto);
}

// Neither a window nor the test queue: a program that never installed its prompt.
TEST_F(CaixaTextoNaTela, SemJanelaEhErroDoPrograma) {
  { CaixaTexto caixa; }
  // caixa was destroyed at the close of its block, so no prompt is installed.
  EXPECT_THROW(PerguntaTexto("T", "P", "d"), ErroSemJanela);
}
