/*
 * Builds the orders page: the orders and status grids side by side in a splitter above the items
 * grid, each bound to a model of GradesPedidos. The orders grid and the order table's cursor
 * follow each other. A row the user picks sets the table's record number, and mostraPedidoNaGrade
 * sets the grid's row from that record number. mostrandoPedido_ stops the second from feeding back
 * into the first. Keys pressed in the orders grid pass through the page's event filter and go out
 * as teclaPedidos.
 */
#include "desk/pedidos/PaginaPedidos.h"

#include <QKeyEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "core/gui/Ajuda.h"
#include "desk/comum/Controles.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/pedidos/DesenhoPedidos.h"

PaginaPedidos::PaginaPedidos(DadosPrincipal& dados, QWidget* pai) : QWidget(pai), dados_(dados), grades_(dados) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* vertical = new QSplitter(Qt::Vertical, this);
  auto* horizontal = new QSplitter(Qt::Horizontal, vertical);
  gridPedidos = criaGrade(horizontal, "gridPedidos", grades_.Pedidos());
  gridPedStatus = criaGrade(horizontal, "gridPedStatus", grades_.Status());
  // The status texts read whole; the orders grid takes the rest of the width and scrolls.
  gridPedStatus->setMinimumWidth(ModeloGrade::LarguraDasColunas(*gridPedStatus));
  // On a resize all the extra width goes to the orders grid; the status grid stays at its minimum.
  horizontal->setStretchFactor(0, 1);
  horizontal->setStretchFactor(1, 0);
  gridPEDITENS = criaGrade(vertical, "gridPEDITENS", grades_.Itens());
  layout->addWidget(vertical);
  gridPedidos->setItemDelegate(new DesenhoPedidos(gridPedidos));
  connect(gridPedidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& atual) {
            if (mostrandoPedido_ || !atual.isValid()) return;
            // recNo counts from 1 and grid rows from 0, so row 0 is record 1. protege sends any
            // failure of the move to the window's error handling.
            protege([&] { dados_.tblPEDIDOS_DE_VENDA.setRecNo(atual.row() + 1); });
          });
  gridPedidos->installEventFilter(this);
}

bool PaginaPedidos::eventFilter(QObject* objeto, QEvent* evento) {
  // Only the orders grid is filtered here; any other object goes to the base filter.
  if (objeto == gridPedidos) return gridPedidosTecla(evento);
  return QWidget::eventFilter(objeto, evento);
}

QTableView* PaginaPedidos::criaGrade(QWidget* pai, const char* nome, ModeloGrade& modelo) {
  auto* grade = nomeia(new QTableView(pai), nome);
  modelo.LigaGrade(*grade);
  DefineContextoAjuda(grade, 5010);
  return grade;
}

// F6 is the grid's alone: claimed before any shortcut of the window, and not passed on, so one
// press marks or unmarks once.
bool PaginaPedidos::gridPedidosTecla(QEvent* evento) {
  // ShortcutOverride comes before the window's shortcuts are matched. Accepting it for F6 makes Qt
  // deliver F6 to the grid as a plain KeyPress instead of firing a shortcut.
  if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride) return false;
  auto* tecla = static_cast<QKeyEvent*>(evento);
  const bool f6 = tecla->key() == Qt::Key_F6;
  if (evento->type() == QEvent::ShortcutOverride) {
    if (f6) tecla->accept();
    return f6;
  }
  // Every key is emitted, F6 included. Only F6 is consumed; other keys return false and still
  // reach the grid, so arrows keep moving the row.
  emit teclaPedidos(tecla->key());
  return f6;
}

void PaginaPedidos::AtualizaGrades() {
  grades_.Recarrega();
  mostraPedidoNaGrade();
}

void PaginaPedidos::AcompanhaCursor() {
  // Cursor moves are ignored while the grids are off; switching them on reloads everything.
  if (!gradesLigadas_) return;
  grades_.RecarregaDetalhes();
  mostraPedidoNaGrade();
}

void PaginaPedidos::LigaGrades(bool ligadas) {
  gradesLigadas_ = ligadas;
  if (ligadas) AtualizaGrades();
}

void PaginaPedidos::mostraPedidoNaGrade() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  if (!pedidos.active() || pedidos.isEmpty()) return;
  ModeloGrade& modelo = grades_.Pedidos();
  const int linha = pedidos.recNo() - 1;
  while (linha >= modelo.rowCount() && modelo.canFetchMore({})) modelo.fetchMore({});
  // The flag makes the currentRowChanged handler skip writing this row back to the table cursor.
  mostrandoPedido_ = true;
  gridPedidos->setCurrentIndex(modelo.index(linha, 0));
  mostrandoPedido_ = false;
}
