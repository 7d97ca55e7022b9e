#pragma once
// "Títulos a pagar": a store's bills to pay with the invoice instalments of the current bill, and
// the bank slip of a bill with a series. The main window's menu creates it with its store list,
// shows it modally and frees it.
#include <QDialog>
#include <QList>

#include "desk/comum/ListaLojas.h"
#include "desk/notas/TitulosPagar.h"

class BarraFechar;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QTableView;
class QToolButton;

class TfrmTitPag : public QDialog, private TitulosPagar::Janela {
  Q_OBJECT

 public:
  TfrmTitPag(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);
  ~TfrmTitPag() override;

  TitulosPagar& regras() { return regras_; }

  QComboBox* cmbxCliente = nullptr;
  QRadioButton* rdbtnDataEmissao = nullptr;
  QRadioButton* rdbtnDataVencimento = nullptr;
  QRadioButton* rdbtnEmissaoTodas = nullptr;
  QRadioButton* rdbtnEmissaoSomente = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QTableView* bvDBGrid1 = nullptr;
  QTableView* bvDBGrid2 = nullptr;
  BarraFechar* pnlBotoes = nullptr;
  QToolButton* spdbtnVisBloqueto = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void cmbxClienteChange();
  void rdbtnEmissaoTodasClick();
  void rdbtnEmissaoSomenteClick();
  void DateTimePicker1Enter();
  void DateTimePicker1Change();
  void spdbtnVisBloquetoClick();
  void spdbtnCancelarClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void FormCreate(const QList<EntradaLoja>& lojas);
  QWidget* criaSelecao();
  QWidget* criaGrades();
  void criaBotoes();
  void mostraPrimeiroTitulo();
  // TitulosPagar::Janela
  void HabilitaBloqueto(bool habilitado) override;

  TitulosPagar regras_;
};

extern TfrmTitPag* frmTitPag;
