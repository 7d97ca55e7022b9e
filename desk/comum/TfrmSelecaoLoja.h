#pragma once
// The store picker: the buying store of a new order (with the code of a negotiated promotion) or
// of a merchandise-return request. Its choice lives in SelecaoLoja.
#include <QDialog>

#include "desk/comum/ModeloGrade.h"
#include "desk/comum/SelecaoLoja.h"

class QLineEdit;
class QTableView;
class QToolButton;

class TfrmSelecaoLoja : public QDialog {
  Q_OBJECT

 public:
  TfrmSelecaoLoja(Database& banco, bool MostraPromocaoNegociada);
  ~TfrmSelecaoLoja() override;

  const LojaEscolhida& Escolha() const { return escolha_; }

  QTableView* gridLojas = nullptr;
  QWidget* pnlPromoNegociada = nullptr;
  QLineEdit* edtPromocaoNegociada = nullptr;
  QToolButton* spdbtnOK = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnOKClick();
  void spdbtnCancelarClick();
  void reject() override;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void criaControles();

  SelecaoLoja selecao_;
  ModeloGrade modelo_;
  bool mostraPromocao_;
  LojaEscolhida escolha_;
};

// Creates the picker, shows it and frees it: 1 with the chosen store, 2 when cancelled.
int SelecionaLoja(Database& Banco, bool MostraPromocaoNegociada, int& Ent1, double& Ent2, QString& PromocaoNegociada,
                  QString& Texto);
