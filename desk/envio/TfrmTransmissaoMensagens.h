#pragma once
// The messages window: per store, the messages written here and those received, the text of the
// one selected, and a new message written and stored for the next transmission. Its rules live
// in TransmissaoMensagens.
#include <QDialog>

#include "desk/comum/ListaLojas.h"
#include "desk/comum/ModeloGrade.h"
#include "desk/envio/TransmissaoMensagens.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

class TfrmTransmissaoMensagens : public QDialog {
  Q_OBJECT

 public:
  // The main window's store list; the window opens on its first store.
  TfrmTransmissaoMensagens(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);
  ~TfrmTransmissaoMensagens() override;

  // The menu's one call: creates the window, shows it modally and frees it; its errors end it quietly.
  static void AbreMensagens(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);

  TransmissaoMensagens& regras() { return regras_; }

  QComboBox* cmbxCliente = nullptr;
  QTableView* bvDBGrid1 = nullptr;
  QTableView* bvDBGrid2 = nullptr;
  QPlainTextEdit* DBMemo3 = nullptr;
  QComboBox* dbcmbxTipo = nullptr;
  QLineEdit* dbdtContato = nullptr;
  QCheckBox* dbchckbxRetornoEmail = nullptr;
  QToolButton* spdbtnCriarMensagem = nullptr;
  QToolButton* spdbtnSalvarMensagem = nullptr;
  QToolButton* spdbtnCancelar = nullptr;
  QPushButton* btnSair = nullptr;

 public slots:
  void cmbxClienteChange();
  void bvDBGrid1Enter();
  void bvDBGrid2Enter();
  void spdbtnCriarMensagemClick();
  void spdbtnSalvarMensagemClick();
  void spdbtnCancelarClick();
  void btnSairClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void done(int resultado) override;

 private:
  void criaControles();
  QWidget* criaLista(const char* titulo, QTableView*& grade, const char* nome, ModeloGrade& modelo);
  QWidget* criaEdicao();
  QWidget* criaRodape();
  // The footer follows the new message: only "Criar" without one, only "Salvar" and "Cancelar" with it.
  void tblMENSAGENS_ENVIOAfterInsert();
  void tblMENSAGENS_ENVIOAfterPost();
  // The edit area shows the new message, else the message written that is selected; the memo
  // shows the received one instead once that list was entered.
  void mostraEdicao();
  void guardaEdicao();
  QString textoDaLinha(DataSet& lista, const QTableView& grade, const char* campo);
  static void vaiPara(QTableView& grade, int linha);

  TransmissaoMensagens regras_;
  ModeloGrade enviadas_, recebidas_;
  bool memoNasRecebidas_ = false;
  bool mostrando_ = false;  // the edit area is being filled, not edited
};
