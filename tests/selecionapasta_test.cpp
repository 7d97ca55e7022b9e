// The folder picker: its test queue, and the window that presents it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "core/SelecionaPasta.h"
#include "core/SemJanela.h"
#include "core/gui/CaixaPasta.h"
#include "tests/support/QtPrint.h"

TEST(SelecionaPasta, RespostasEnfileiradasEmOrdemENenhumaEhCancelar) {
  RespostasPasta::limpa();
  RespostasPasta::enfileira(QStringLiteral("/dados/pedidos"));
  RespostasPasta::enfileira(std::nullopt);
  EXPECT_EQ(SelecionaPasta("T1", "/inicio"), std::optional<QString>("/dados/pedidos"));
  EXPECT_EQ(SelecionaPasta("T2"), std::nullopt);
  EXPECT_EQ(SelecionaPasta("T3"), std::nullopt);
  const QList<PedidoPasta> perguntas = RespostasPasta::perguntas();
  ASSERT_EQ(perguntas.size(), 3);
  EXPECT_EQ(perguntas[0].titulo, "T1");
  EXPECT_EQ(perguntas[0].inicial, "/inicio");
  RespostasPasta::limpa();
}

TEST(SelecionaPasta, NaTelaDevolveAPastaEscolhidaOuNadaAoCancelar) {
  RespostasPasta::desativa();
  QTemporaryDir dir;
  {
    CaixaPasta caixa;
    QTimer::singleShot(0, [&] {
      auto* janela = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      janela->selectFile(dir.path());
      QMetaObject::invokeMethod(janela, "accept");
    });
    const std::optional<QString> escolhida = SelecionaPasta("Pasta", dir.path());
    ASSERT_TRUE(escolhida.has_value());
    EXPECT_EQ(QDir(*escolhida).canonicalPath(), QDir(dir.path()).canonicalPath());
    QTimer::singleShot(0, [] {
      if (auto* janela = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) janela->reject();
    });
    EXPECT_EQ(SelecionaPasta("Pasta"), std::nullopt);
  }
  EXPECT_THROW(SelecionaPasta("Sem janela"), ErroSemJanela);
  RespostasPasta::ativa();
}
