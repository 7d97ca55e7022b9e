#pragma once
// The dialog that asks for a negotiated promotion's code and the items of the order it goes on.
#include <QDialog>

#include "desk/comum/AplicaPromoNegoc.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QToolButton;

class TfrmAplicarPromoNegoc : public QDialog {
  Q_OBJECT

 public:
  TfrmAplicarPromoNegoc();

  QString Codigo() const;
  ModoPromocaoNegociada Modo() const;

  QGroupBox* rdgrpPromocaoNegociada = nullptr;
  QButtonGroup* opcoes = nullptr;  // the group's radio items, by their index
  QLineEdit* edtPromocaoNegociada = nullptr;
  QToolButton* spdbtnOK = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnOKClick();
  void spdbtnCancelarClick();
};

// 1 for OK, 2 for "Fecha&r" or the close box; the code and the scope are set either way.
int SolicitaPromocaoNegociada(QString& Codigo, ModoPromocaoNegociada& Modo);
