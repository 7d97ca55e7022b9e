#pragma once
// The promotions browser: read-only, one store at a time, its promotions in force and for the
// chosen one its conditions and items. Its rules live in Promocoes.
#include <QDialog>

#include "desk/comum/ListaLojas.h"
#include "desk/comum/ModeloGrade.h"
#include "desk/produtos/Promocoes.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;

class TfrmPromocoes : public QDialog {
  Q_OBJECT

 public:
  // The main window's store list with its selected store, and the position in its promotion list
  // (0, its head entry, or -1: none chosen).
  TfrmPromocoes(Database& banco, const QList<EntradaLoja>& lojas, int lojaSelecionada, int posicaoPromocao,
                QWidget* pai = nullptr);

  QComboBox* cmbxCliente = nullptr;
  QComboBox* cmbxPromocoes = nullptr;
  QLineEdit* dbedtCONDICAO_COMERCIALIZACAO = nullptr;
  QLineEdit* dbedtDATA_INICIAL_DA_PROMOCAO = nullptr;
  QLineEdit* dbedtDATA_FINAL_DA_PROMOCAO = nullptr;
  QLineEdit* dbedtNUMERO_MINIMO_ITENS = nullptr;
  QLineEdit* dbedtVALOR_MINIMO_PROMOCAO = nullptr;
  QLineEdit* dbedtQUANTIDADE_MINIMA_PROMOC = nullptr;
  QPlainTextEdit* dbmmREGRA_DA_PROMOCAO = nullptr;
  QTableView* bvDBGrid1 = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void cmbxClienteChange();
  void cmbxPromocoesChange();
  void spdbtnCancelarClick();

 private:
  void criaControles();
  QWidget* criaCampos();
  QWidget* criaNavegador();
  void vaiPara(int linha);

  Promocoes promocoes_;
  ModeloGrade modelo_;
};
