// The report's print preview on the screen of a common pharmacy PC, 1024x768: this program brings
// its own main so that the offscreen platform starts with that screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "core/UMensagem.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/ImpressaoRelatorio.h"
#include "desk/relatorio/Relatorio.h"
#include "tests/support/TelaOffscreen.h"

namespace {
constexpr QSize Tela(1024, 768);

struct Visto {
  QRect janela, disponivel;
  QPrintPreviewWidget::ZoomMode modo = QPrintPreviewWidget::CustomZoom;
  double zoom = 0;
  bool botaoImprimir = false;  // shown in the toolbar, not in its overflow
  bool sobra = true;           // the toolbar's overflow button shown
};

// What the preview shows once it stands on the screen; it is closed then.
Visto olha() {
  Visto visto;
  auto* janela = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
  if (!janela) return visto;
  auto* previa = janela->findChild<QPrintPreviewWidget*>();
  auto* barra = janela->findChild<QToolBar*>();
  QAction* imprimir = nullptr;
  for (QAction* acao : barra->actions())
    if (acao->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) imprimir = acao;
  if (!QTest::qWaitFor([&] { return janela->isVisible(); })) return visto;
  QTest::qWait(100);  // the screen's size reaches the layouts
  visto.janela = janela->frameGeometry();
  visto.disponivel = janela->screen()->availableGeometry();
  visto.modo = previa->zoomMode();
  visto.zoom = previa->zoomFactor();
  const QWidget* botao = imprimir ? barra->widgetForAction(imprimir) : nullptr;
  visto.botaoImprimir = botao && botao->isVisible() && barra->rect().contains(botao->geometry());
  const auto* extensao = barra->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  visto.sobra = extensao && extensao->isVisible();
  janela->reject();
  return visto;
}
}  // namespace

TEST(VisualizacaoRelatorio, AbreNaTelaTodaComAPaginaLegivelEOBotaoDeImprimir) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), Tela);
  Impressoras::usaSistema();
  struct Caso {
    const char* nome;
    bool paginaInteira;
    QPrintPreviewWidget::ZoomMode modo;
    double zoomMinimo;
  };
  // The returns authorisation opens with its whole page in view; the other reports as wide as the
  // window, their 7 pt text at least as large as on paper.
  for (const Caso& c : {Caso{"largura", false, QPrintPreviewWidget::FitToWidth, 1.0},
                        Caso{"pagina inteira", true, QPrintPreviewWidget::FitInView, 0.5}}) {
    SCOPED_TRACE(c.nome);
    Relatorio relatorio(QStringLiteral("NORVA - Pedidos de venda"));
    relatorio.paginaInteira = c.paginaInteira;
    relatorio.cabecalho = [data = relatorio.data()](int pagina) {
      return CabecalhoPagina(data, QStringLiteral("PEDIDOS DE COMPRA"), pagina);
    };
    Visto visto;
    QTimer::singleShot(0, [&] { visto = olha(); });
    MostraRelatorio(relatorio);
    SCOPED_TRACE(QStringLiteral("janela %1x%2 em %3,%4")
                     .arg(visto.janela.width())
                     .arg(visto.janela.height())
                     .arg(visto.janela.x())
                     .arg(visto.janela.y())
                     .toStdString());
    EXPECT_TRUE(visto.disponivel.contains(visto.janela)) << "within the screen";
    EXPECT_GE(visto.janela.width(), visto.disponivel.width() * 9 / 10);
    EXPECT_GE(visto.janela.height(), visto.disponivel.height() * 9 / 10);
    EXPECT_EQ(visto.modo, c.modo);
    EXPECT_GE(visto.zoom, c.zoomMinimo);
    EXPECT_TRUE(visto.botaoImprimir);
    EXPECT_FALSE(visto.sobra) << "every button of the toolbar in view";
  }
}

int main(int argc, char** argv) { return ExecutaTestesNaTela(argc, argv, Tela); }
