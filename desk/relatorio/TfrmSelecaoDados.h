#pragma once
// The report selection: the report kind, the days and the store pick the invoices or orders that
// the user checks for the report. Its rules live in SelecaoDados.
#include <QDialog>
#include <QList>

#include "desk/comum/ListaLojas.h"
#include "desk/relatorio/SelecaoDados.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QToolButton;

class TfrmSelecaoDados : public QDialog {
  Q_OBJECT

 public:
  // `lojas`: a copy of the main window's store list.
  TfrmSelecaoDados(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);

  SelecaoDados& selecao() { return selecao_; }

  QGroupBox* rdgrpRelatorio = nullptr;
  QDateEdit* dtmpckrInicial = nullptr;
  QDateEdit* dtmpckrFinal = nullptr;
  QComboBox* cmbxCliente = nullptr;
  QListWidget* chcklstRegistros = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void FormCreate(const QList<EntradaLoja>& lojas);
  void cmbxClienteChange();
  void dtmpckrInicialChange();
  void dtmpckrFinalChange();
  void rdgrpRelatorioClick();
  void SpeedButton1Click();
  void spdbtnCancelarClick();

 private:
  void criaControles();
  QGroupBox* criaRelatorio();
  QGroupBox* criaDatas();
  QGroupBox* criaLoja();
  void leDatas();
  void mostraDatas();
  void mostraRegistros();

  SelecaoDados selecao_;
  QButtonGroup* relatorios_ = nullptr;
};
