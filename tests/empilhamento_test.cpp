// Boxes, prompts and pickers open above the window the user works in (a transient child of it,
// modal), always-on-top windows included, and no question of the start opens under the splash.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/SelecionaPasta.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/gui/CaixaPasta.h"
#include "core/gui/CaixaTexto.h"
#include "core/gui/TfrmMensagem.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/principal/TfrmSplash.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// How a window opened: the window it stacks above and its modality.
struct Aberta {
  QString nome;
  QWindow* acimaDe = nullptr;
  Qt::WindowModality modalidade = Qt::NonModal;
  bool splashVisivel = false;
};

Aberta anota(QWidget* janela) {
  if (!janela) return {};
  return {janela->objectName(), janela->windowHandle() ? janela->windowHandle()->transientParent() : nullptr,
          janela->windowModality(), frmSplash && frmSplash->isVisible()};
}

// The modal window on top once it shows, noted and closed.
void anotaEFechaAModal(Aberta& aberta) {
  QTimer::singleShot(0, [&aberta] {
    QWidget* modal = QApplication::activeModalWidget();
    aberta = anota(modal);
    if (auto* dialogo = qobject_cast<QDialog*>(modal)) dialogo->done(mrCancel);
  });
}

class Empilhamento : public ::testing::Test {
 protected:
  void SetUp() override {
    RespostasMensagem::desativa();
    RespostasTexto::desativa();
    RespostasPasta::desativa();
  }
  void TearDown() override {
    RespostasMensagem::ativa();
    RespostasTexto::ativa();
    RespostasPasta::ativa();
  }

  // A window the user works in, shown and active.
  static void ativa(QWidget& janela) {
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  }
};

// The box the quantity prompt raises opens over the prompt, which stays on top of everything:
// Enter must answer what the user sees.
TEST_F(Empilhamento, CaixaDoPromptDeQuantidadeFicaSobreElePorCima) {
  TfrmMensagem caixa;
  TfrmQtdeSolicitada prompt;
  QWidget principal;
  ativa(principal);
  Aberta vista;
  bool promptAtivo = false;
  QTimer::singleShot(0, [&] {
    promptAtivo = QTest::qWaitForWindowActive(&prompt);
    QTimer::singleShot(0, [&] {
      vista = anota(QApplication::activeModalWidget());
      QTest::mouseClick(caixa.findChild<QPushButton*>(QStringLiteral("btnSim")), Qt::LeftButton);
    });
    QTest::keyClicks(prompt.mskdtTexto, QStringLiteral("5"));
    QTest::keyClick(prompt.mskdtTexto, Qt::Key_Return);
  });
  double quantidade = 0;
  bool localizar = false, negociada = false;
  EXPECT_EQ(prompt.SolicitaQuantidade(QStringLiteral("DIPIRONA 500MG"), u'1', quantidade, localizar, negociada), mrOk);
  EXPECT_EQ(quantidade, 15);
  EXPECT_TRUE(promptAtivo);
  EXPECT_EQ(vista.nome, "frmMensagem");
  EXPECT_EQ(vista.acimaDe, prompt.windowHandle());
  EXPECT_EQ(vista.modalidade, Qt::ApplicationModal);
}

// Each way of asking, raised from the window the user works in, opens above that window.
TEST_F(Empilhamento, CaixaPromptESeletoresAbremSobreAJanelaAtiva) {
  ProgramaDesk programa;
  Database banco;
  banco.setPasta(programa.dados());
  banco.addPassword(SenhaSessao());
  TfrmMensagem caixa;
  CaixaTexto texto;
  CaixaPasta pasta;
  struct Caso {
    const char* nome;
    QString janela;
    std::function<void()> pergunta;
  } casos[] = {
      {"caixa de mensagem", "frmMensagem",
       [] { MostraMensagem(QStringLiteral("Título"), QStringLiteral("Texto"), mtConfirmation, mbYes | mbNo); }},
      {"pergunta de texto", "CaixaTexto", [] { PerguntaTexto(QStringLiteral("Senha"), QStringLiteral("Senha:"), {}); }},
      {"seletor de pasta", "CaixaPasta", [] { SelecionaPasta(QStringLiteral("Pasta")); }},
      {"seletor de loja", "frmSelecaoLoja",
       [&banco] {
         int ent1 = 0;
         double ent2 = 0;
         QString promocao, textoLoja;
         SelecionaLoja(banco, true, ent1, ent2, promocao, textoLoja);
       }},
  };
  for (bool sempreNoTopo : {false, true}) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(std::string(caso.nome) + (sempreNoTopo ? " sobre janela sempre no topo" : ""));
      QDialog dona(nullptr, sempreNoTopo ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Dialog);
      ativa(dona);
      Aberta vista;
      anotaEFechaAModal(vista);
      caso.pergunta();
      EXPECT_EQ(vista.nome, caso.janela);
      EXPECT_EQ(vista.acimaDe, dona.windowHandle());
      EXPECT_EQ(vista.modalidade, Qt::ApplicationModal);
    }
  }
}

// The splash stays on top of everything: the box hides it before it shows, and never stacks on it.
TEST_F(Empilhamento, SplashSaiAntesDaPergunta) {
  TfrmMensagem caixa;
  new TfrmSplash();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frmSplash));
  frmSplash->activateWindow();
  Aberta vista;
  anotaEFechaAModal(vista);
  MostraMensagem(QStringLiteral("Cadastro de produtos"),
                 QStringLiteral("O cadastro de produtos está vazio.\rDeseja atualizá-lo agora?"), mtConfirmation,
                 mbYes | mbNo);
  EXPECT_EQ(vista.nome, "frmMensagem");
  EXPECT_FALSE(vista.splashVisivel);
  EXPECT_NE(vista.acimaDe, frmSplash->windowHandle());
  delete frmSplash;
}
}  // namespace
