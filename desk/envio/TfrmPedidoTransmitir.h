#pragma once
// The management-system order-file picker: per store, the order files to send for invoicing and
// those to import as desk orders. Its choices live in ListaPedidos.
#include <QDialog>

#include "desk/comum/ListaLojas.h"
#include "desk/envio/ListaPedidos.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

class TfrmPedidoTransmitir : public QDialog {
  Q_OBJECT

 public:
  TfrmPedidoTransmitir(Database& banco, const QList<EntradaLoja>& lojas, int lojaAtual, const QStringList& PedidosFaturar,
                       const QStringList& PedidosImportar);
  ~TfrmPedidoTransmitir() override;

  const ListaPedidos& Escolhas() const { return regras_; }

  QComboBox* cmbxCliente = nullptr;
  QLineEdit* DBEdit1 = nullptr;
  QListWidget* chcklstbxPedidosEnviar = nullptr;
  QListWidget* chcklstbxPedidosImportar = nullptr;
  QToolButton* spdbtnOK = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void cmbxClienteChange();
  void spdbtnOKClick();
  void spdbtnCancelarClick();

 private:
  void criaControles();
  QWidget* criaLista(const QString& titulo, const char* nome, QListWidget*& lista);

  ListaPedidos regras_;
};

// With OK, both lists take the choices of every store visited; otherwise they stay as they were.
void SelecionaArquivosPedidos(Database& banco, const QList<EntradaLoja>& lojas, int lojaAtual, QStringList& PedidosFaturar,
                              QStringList& PedidosImportar);
