// The occurrence viewer: read-only, its two columns, opened on the newest entry.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QToolButton>

#include "desk/principal/TfrmLogs.h"
#include "tests/support/PastaInstalada.h"

namespace {

class Logs : public PastaInstalada {
 protected:
  // One entry per date, numbered on from the entries written before.
  void registra(const QList<QDateTime>& datas) {
    QList<Valores> linhas;
    for (const QDateTime& data : datas)
      linhas << Valores{{"DATA_DA_OCORRENCIA", data}, {"DESCRICAO", QStringLiteral("entrada %1").arg(++escritas_)}};
    insere(QStringLiteral("LOGS_DE_OCORRENCIA"), linhas);
  }
  // The tooltip shown when the mouse rests on a cell; empty when none.
  static QString dica(TfrmLogs& janela, int linha, int coluna) {
    QTableView& g = *grade(janela);
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint ponto = g.visualRect(g.model()->index(linha, coluna)).center();
    QHelpEvent evento(QEvent::ToolTip, ponto, g.viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(g.viewport(), &evento);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  static QTableView* grade(TfrmLogs& janela) { return janela.findChild<QTableView*>(QStringLiteral("bvDBGrid2")); }
  static QString selecionada(TfrmLogs& janela) {
    const QModelIndexList linhas = grade(janela)->selectionModel()->selectedRows(1);
    return linhas.size() == 1 ? linhas.first().data().toString() : QStringLiteral("<none>");
  }

 private:
  int escritas_ = 0;
};

TEST_F(Logs, ShowsDateAndDescriptionReadOnly) {
  registra({QDateTime::currentDateTime()});
  TfrmLogs janela(banco);
  EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Logs de ocorrências"));
  QAbstractItemModel* modelo = grade(janela)->model();
  ASSERT_EQ(modelo->columnCount(), 2);
  EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), "Data/Hora");
  EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
  EXPECT_EQ(grade(janela)->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grade(janela)->selectionBehavior(), QAbstractItemView::SelectRows);
}

// Entries dated by a clock that was ahead or moved back: the newest is the one written last.
TEST_F(Logs, OpensOnTheNewestEntryWhateverItsDate) {
  const QDateTime agora = QDateTime::currentDateTime();
  struct Caso {
    const char* nome;
    QList<QDateTime> datas;
    const char* esperada;
  };
  const Caso casos[] = {
      {"in date order", {agora.addDays(-2), agora.addDays(-1)}, "entrada 2"},
      {"clock was ahead", {agora.addDays(30), agora.addDays(-1)}, "entrada 4"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    registra(caso.datas);
    TfrmLogs janela(banco);
    EXPECT_EQ(selecionada(janela), caso.esperada);
  }
}

TEST_F(Logs, OpensOnTheNewestEntryBeyondTheFirstBatch) {
  QList<QDateTime> datas;
  for (int i = 0; i < ModeloGrade::Lote + 5; ++i) datas << QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(i);
  registra(datas);
  TfrmLogs janela(banco);
  EXPECT_EQ(selecionada(janela), QStringLiteral("entrada %1").arg(ModeloGrade::Lote + 5));
}

// A line as long as its field is cut at the window's size; its tooltip holds it whole, and a
// line that shows whole has none.
TEST_F(Logs, ALongLineIsReadWholeInItsTooltip) {
  QString longa;
  while (longa.size() < 250) longa += QStringLiteral("Falha ao importar o pacote 40_CPE00010010001234. ");
  longa.truncate(250);
  insere(QStringLiteral("LOGS_DE_OCORRENCIA"),
         {Valores{{"DATA_DA_OCORRENCIA", QDateTime::currentDateTime()}, {"DESCRICAO", longa}},
          Valores{{"DATA_DA_OCORRENCIA", QDateTime::currentDateTime()}, {"DESCRICAO", QStringLiteral("Backup")}}});
  TfrmLogs janela(banco);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  ASSERT_LT(grade(janela)->columnWidth(1), grade(janela)->fontMetrics().horizontalAdvance(longa));
  EXPECT_EQ(dica(janela, 0, 1), longa);
  EXPECT_EQ(dica(janela, 1, 1), QString());
}

TEST_F(Logs, AnEmptyLogOpensWithNothingSelectedAndCloses) {
  TfrmLogs janela(banco);
  EXPECT_EQ(grade(janela)->model()->rowCount(), 0);
  janela.open();
  QTest::mouseClick(janela.findChild<QToolButton*>(QStringLiteral("spdbtnCancelar")), Qt::LeftButton);
  EXPECT_FALSE(janela.isVisible());
}

}  // namespace
