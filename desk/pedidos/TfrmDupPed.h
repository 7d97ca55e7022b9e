#pragma once
// The order duplication window: the main window's orders, and the confirmation of the one to
// copy. Its choice lives in DupPed.
#include <QDialog>

#include "desk/pedidos/DupPed.h"

class QTableView;
class QToolButton;

class TfrmDupPed : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDupPed(DadosPrincipal& dados);

  const ChavePedido& Escolhido() const { return regras_.Escolhido(); }

  QTableView* gridPedidos = nullptr;
  QToolButton* spdbtnDuplicar = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnDuplicarClick();
  void spdbtnCancelarClick();

 private:
  void criaControles();

  DupPed regras_;
};

// Shows the window; the confirmed order's key, or zeros when the user closed it without one.
void SelecionaPedidoDuplicar(DadosPrincipal& dados, int& Ent1, qint64& Ent2, qint64& Numero);
