#pragma once
// The findings of an order's validation, and the user's answer whether the order stays selected
// for transmission. The checks live in ValidacaoPedido.
#include <QDialog>

#include "desk/pedidos/ValidacaoPedido.h"

class QToolButton;
class QTreeWidget;

class TfrmValidacaoPedido : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmValidacaoPedido(const AchadosValidacao& achados);

  QTreeWidget* lstvwQuantidadeMinima = nullptr;
  QTreeWidget* lstvwValorMinimo = nullptr;
  QTreeWidget* lstvwItensObrigatorios = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnCancelarClick();
  void reject() override;  // the close box and Esc: no answer

 private:
  // A list of findings, each column as wide as its field's longest value (in characters).
  QTreeWidget* criaLista(const char* nome, const char* titulo, const QStringList& colunas, const QList<int>& caracteres,
                         const QList<QStringList>& linhas);
};

// 6 when the order may stay selected (at once, without the window, when nothing was found), 7 when
// it is to be left out, 2 when the window was closed without an answer. A check that fails is
// logged and told, and gives 7.
int ValidaPedido(Database& Banco, int Ent1, double Ent2, double Numero);
