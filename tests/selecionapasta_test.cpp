// The folder picker: its test queue, and the window that presents it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "core/SelecionaPasta.h"
#include "core/SemJanela.h"
#include "core/gui/CaixaPasta.h"
#include "tests/support/QtPrint.h"

// Each SelecionaPasta call takes the next queued answer in order. A queued nullopt answers as
// cancel, and a call made with the queue empty also gets nullopt, as T3 shows. Every call is
// recorded with its title and start folder, three here. limpa at the end keeps this queue and
// record out of later tests.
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
  // After desativa, SelecionaPasta opens a real QFileDialog while a CaixaPasta exists. Once the
  // block ends the box is gone and the same call throws ErroSemJanela. ativa brings the answer
  // queue back for the other tests.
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
    // Both paths are compared in canonical form, so a different spelling of the same folder still
    // matches.
    EXPECT_EQ(QDir(*escolhida).canonicalPath(), QDir(dir.path()).canonicalPath());
    // The second dialog is rejected, which SelecionaPasta reports as nullopt.
    QTimer::singleShot(0, [] {
      if (auto* janela = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) janela->reject();
    });
    EXPECT_EQ(SelecionaPasta("Pasta"), std::nullopt);
  }
  EXPECT_THROW(SelecionaPasta("Sem janela"), ErroSemJanela);
  RespostasPasta::ativa();
}

namespace {
// The list's columns that are cut: out of the list's view, or narrower than their title or their
// cells.
QStringList colunasCortadas(const QTreeView& lista) {
  QStringList cortadas;
  const QHeaderView& colunas = *lista.header();
  for (int c = 0; c < colunas.count(); ++c) {
    // Hidden columns are skipped, since they cannot be cut.
    if (colunas.isSectionHidden(c)) continue;
    const QString titulo = lista.model()->headerData(c, Qt::Horizontal).toString();
    const int inicio = colunas.sectionViewportPosition(c);
    // A column is out of view when its left edge lies left of the viewport or its right edge
    // passes the viewport's width.
    if (inicio < 0 || inicio + colunas.sectionSize(c) > lista.viewport()->width())
      cortadas << QStringLiteral("%1: fora da vista").arg(titulo);
    // A column is narrow when the wider of the header's size hint (its title) and the widest
    // cell's size hint exceeds the column's actual width.
    if (qMax(colunas.sectionSizeHint(c), static_cast<const QAbstractItemView&>(lista).sizeHintForColumn(c)) > colunas.sectionSize(c))
      cortadas << QStringLiteral("%1: estreita").arg(titulo);
  }
  return cortadas;
}
}  // namespace

// Four subfolders give the list rows to measure. The file model fills while the event loop runs,
// so the check waits up to 5 s for the four rows and then up to 2 s for no cut column. cortadas
// starts as "não abriu" so the test fails if the lambda never ran. The dialog's frame must also
// fit in the primary screen's available area.
TEST(SelecionaPasta, ColunasInteirasAoAbrirEAoListar) {
  RespostasPasta::desativa();
  QTemporaryDir dir;
  for (const char* pasta : {"Arquivos", "Backup", "Dados", "NFe"}) ASSERT_TRUE(QDir(dir.path()).mkdir(pasta));
  QStringList cortadas = {QStringLiteral("não abriu")};
  int linhas = 0;
  QRect moldura;
  {
    CaixaPasta caixa;
    QTimer::singleShot(0, [&] {
      auto* janela = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      auto* lista = janela->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(lista, nullptr);
      QTest::qWaitFor([&] { return lista->model()->rowCount(lista->rootIndex()) == 4; }, 5000);
      linhas = lista->model()->rowCount(lista->rootIndex());
      QTest::qWaitFor([&] { return colunasCortadas(*lista).isEmpty(); }, 2000);
      cortadas = colunasCortadas(*lista);
      moldura = janela->frameGeometry();
      janela->reject();
    });
    SelecionaPasta(QStringLiteral("Localizar a pasta"), dir.path());
  }
  RespostasPasta::ativa();
  EXPECT_EQ(linhas, 4);
  EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(u'\n').toStdString();
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(moldura));
}
