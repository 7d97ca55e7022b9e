// The orders grid's rows: a marked row, the selected row and a selected marked row tell apart.
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "desk/comum/ModeloGrade.h"
#include "desk/pedidos/DesenhoPedidos.h"

namespace {
int distancia(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(DesenhoPedidos, LinhaMarcadaESelecionadaSeDistinguem) {
  QStandardItemModel modelo(3, 2);
  for (int linha = 0; linha < 3; ++linha)
    for (int coluna = 0; coluna < 2; ++coluna) modelo.setItem(linha, coluna, new QStandardItem(QStringLiteral("57")));
  modelo.setData(modelo.index(0, 0), true, ModeloGrade::PapelMarcada);
  modelo.setData(modelo.index(0, 1), true, ModeloGrade::PapelMarcada);
  QTableView grade;
  grade.setModel(&modelo);
  grade.setSelectionBehavior(QAbstractItemView::SelectRows);
  grade.setItemDelegate(new DesenhoPedidos(&grade));
  grade.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
  // Middle of a cell, and a point on its top edge.
  auto cor = [&](int linha, bool borda) {
    const QRect r = grade.visualRect(modelo.index(linha, 1));
    const QImage imagem = grade.viewport()->grab().toImage();
    return imagem.pixelColor(borda ? QPoint(r.center().x(), r.top()) : r.center() + QPoint(0, r.height() / 4));
  };

  grade.selectRow(1);
  const QColor marcada = cor(0, false), selecionada = cor(1, false);
  EXPECT_EQ(marcada, DesenhoPedidos::CorDesktop);
  EXPECT_GT(distancia(marcada, selecionada), 120) << selecionada.name().toStdString();
  EXPECT_GT(distancia(selecionada, cor(2, false)), 120);  // from a row neither marked nor selected
  EXPECT_EQ(cor(0, true), DesenhoPedidos::CorDesktop);

  grade.selectRow(0);
  EXPECT_EQ(cor(0, false), DesenhoPedidos::CorDesktop);
  EXPECT_GT(distancia(cor(0, true), DesenhoPedidos::CorDesktop), 120);
}
}  // namespace
