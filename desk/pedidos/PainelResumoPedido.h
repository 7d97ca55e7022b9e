#pragma once
// The current order's summary above the product grid: its number, gross and net values, items,
// units and status.
#include <QWidget>

#include "desk/pedidos/PedidosPrincipal.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;

class PainelResumoPedido : public QWidget {
  Q_OBJECT

 public:
  explicit PainelResumoPedido(QWidget* pai = nullptr);

  // The order type is shown beside the store list, not here.
  void MostraResumo(const ResumoPedido& resumo);

  QLineEdit* dbdtPedidoNumero = nullptr;
  QLabel* stctxtValorBruto = nullptr;
  QLabel* stctxtValorLiquido = nullptr;
  QLabel* stctxtItens = nullptr;
  QLabel* stctxtUnidades = nullptr;
  QLabel* stctxtStatusPedido = nullptr;

 private:
  void rotulo(const char* texto);
  QLabel* valor(const char* nome, int caracteres);
  QHBoxLayout* linha_ = nullptr;  // the line the controls are added to
};
