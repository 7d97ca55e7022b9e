#pragma once
// The orders page of the main window: the orders of the selected store, and the status rows and
// items of the order under the orders cursor. The grids' rows live in GradesPedidos; the orders
// grid follows the order table's cursor and moves it when the user picks another row.
#include <QWidget>
#include <functional>

#include "desk/pedidos/GradesPedidos.h"

class DadosPrincipal;
class QTableView;

class PaginaPedidos : public QWidget {
  Q_OBJECT

 public:
  explicit PaginaPedidos(DadosPrincipal& dados, QWidget* pai = nullptr);

  GradesPedidos& grades() { return grades_; }

  QTableView* gridPedidos = nullptr;
  QTableView* gridPedStatus = nullptr;
  QTableView* gridPEDITENS = nullptr;

  // Runs the page's work on the order table under the main window's error handling.
  std::function<void(const std::function<void()>&)> protege = [](const std::function<void()>& acao) { acao(); };

  // After the orders changed: every grid read again, the orders grid on the order under the cursor.
  void AtualizaGrades();
  // After the orders cursor moved.
  void AcompanhaCursor();
  // Off while another window moves through the orders; switched on, the grids read again.
  void LigaGrades(bool ligadas);

 signals:
  // Every key pressed in the orders grid; F6 (marking) is the grid's alone.
  void teclaPedidos(int Key);

 protected:
  // The orders grid's keys. A filter of the page's own: while the page is destroyed, the grids
  // it deletes reach the plain widget's filter, never this one.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QTableView* criaGrade(QWidget* pai, const char* nome, ModeloGrade& modelo);
  bool gridPedidosTecla(QEvent* evento);
  void mostraPedidoNaGrade();

  DadosPrincipal& dados_;
  GradesPedidos grades_;
  bool mostrandoPedido_ = false;  // the orders grid follows the cursor, not the other way round
  bool gradesLigadas_ = true;
};
