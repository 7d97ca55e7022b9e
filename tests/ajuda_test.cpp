// The help beside the programs: its page, its sections and how a control's context is found.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include "core/Programa.h"
#include "core/gui/Ajuda.h"
#include "core/platform/AbreNoSistema.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// Every help context the windows and controls carry, and the default topics of the windows.
constexpr int Contextos[] = {3000, 5000, 5010, 5017, 5025, 5030, 5040, 5060, 5065,
                             5080, 5090, 5120, 5125, 5170, 5200, 6000, 6100};

// The page shipped beside the programs holds a section for every context, and a link to it.
TEST(Ajuda, PaginaTemUmaSecaoPorContexto) {
  QFile pagina(QStringLiteral(PROGRAM_FOLDER "/e-Norva.html"));
  ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(pagina.readAll());
  for (int contexto : Contextos) {
    SCOPED_TRACE(contexto);
    const QString ancora = "contexto-" + QString::number(contexto);
    EXPECT_EQ(html.count("id=\"" + ancora + "\""), 1);
    EXPECT_TRUE(html.contains("href=\"#" + ancora + "\""));
  }
}

TEST(Ajuda, AbreAPaginaNoContextoOuNoTopicoPadrao) {
  ProgramaDesk programa;
  programa.escreve("e-Norva.html", "<html></html>");
  EnderecosAbertos::limpa();
  AbreAjuda(5090);
  AbreAjuda();
  AbreAjuda(-1);
  const QUrl pagina = QUrl::fromLocalFile(programa.pasta() + "e-Norva.html");
  QUrl secao = pagina;
  secao.setFragment("contexto-5090");
  EXPECT_EQ(EnderecosAbertos::lista(), (QList<QUrl>{secao, pagina, pagina}));
  EXPECT_TRUE(TextosPerguntados().isEmpty());
  EnderecosAbertos::limpa();
}

TEST(Ajuda, SemArquivoDeAjudaDizQueNaoAbriu) {
  ProgramaDesk programa;
  EnderecosAbertos::limpa();
  AbreAjuda(5000);
  EXPECT_TRUE(EnderecosAbertos::lista().isEmpty());
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Ajuda: Não foi possível abrir a ajuda:\r" + programa.pasta() + "e-Norva.html"});
}

// A control without a context takes that of its nearest parent within its window that has one
// above 0; a popup belongs to the control that opened it.
TEST(Ajuda, ContextoDoControleOuDoPaiMaisProximo) {
  QWidget janela;
  auto* painel = new QWidget(&janela);
  auto* grade = new QWidget(painel);
  auto* botao = new QWidget(painel);
  DefineContextoAjuda(painel, 0);
  DefineContextoAjuda(grade, 5010);
  EXPECT_EQ(ContextoAjuda(grade), 5010);
  EXPECT_EQ(ContextoAjuda(botao), 0);
  EXPECT_EQ(ContextoAjuda(nullptr), 0);
  DefineContextoAjuda(&janela, 5200);
  EXPECT_EQ(ContextoAjuda(botao), 5200);
  EXPECT_EQ(ContextoAjuda(grade), 5010);
  auto* dialogo = new QWidget(painel, Qt::Dialog);
  auto* lista = new QWidget(grade, Qt::Popup);
  EXPECT_EQ(ContextoAjuda(new QWidget(dialogo)), 0);
  EXPECT_EQ(ContextoAjuda(new QWidget(lista)), 5010);
}
}  // namespace
