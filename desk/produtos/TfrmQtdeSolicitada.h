#pragma once
// The quantity and search prompt of the product grid. Its decisions live in QtdeSolicitada;
// one instance lives while the program runs and is shown once per question.
#include <QDialog>

#include "desk/produtos/QtdeSolicitada.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

class TfrmQtdeSolicitada : public QDialog {
  Q_OBJECT

 public:
  TfrmQtdeSolicitada();
  ~TfrmQtdeSolicitada() override;

  // 1 with the quantity typed and the two boxes; 2 when cancelled or the text is no number.
  int SolicitaQuantidade(const QString& Descricao, QChar Tecla, double& Quantidade, bool& LocalizarProduto,
                         bool& UsarNegociada);
  // 1 with the whole text of the edit, blanks included.
  int BuscaProduto(QChar Tecla, QString& Texto);

  QLabel* stctxtDescricao = nullptr;
  QLineEdit* mskdtTexto = nullptr;
  QCheckBox* chckbxLocalizarProduto = nullptr;
  QCheckBox* chckbxUsarNegociada = nullptr;
  QToolButton* spdbtnOK = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnOKClick();
  void spdbtnCancelarClick();
  void FormShow();
  void setVisible(bool visivel) override;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  void criaControles();
  void preparaEdit(QtdeSolicitada::Uso uso, const QtdeSolicitada::Texto& inicio);
  int mostra();
  void encerra();
  void mskdtTextoKeyPress();  // the Enter rule

  QtdeSolicitada::Uso uso_ = QtdeSolicitada::Uso::Quantidade;
  int cursor_ = 0;
};

extern TfrmQtdeSolicitada* frmQtdeSolicitada;
