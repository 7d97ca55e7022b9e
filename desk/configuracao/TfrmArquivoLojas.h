#pragma once
// The store file editor: one store of CLIENTES at a time, its connection account, its exchange
// with its own management system and its update dates editable, the rest shown. Its rules live
// in ArquivoLojas; the controls are bound to the current row of CLIENTES.
#include <QDialog>
#include <memory>

#include "desk/comum/ModeloGrade.h"
#include "desk/configuracao/ArquivoLojas.h"

class CaixaPasta;
class FonteDados;
class NavegadorRegistro;
class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;

class TfrmArquivoLojas : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmArquivoLojas(Database& banco);
  ~TfrmArquivoLojas() override;

  ArquivoLojas& regras() { return regras_; }

  QTableView* gridRotas = nullptr;
  QCheckBox* chckbxOPTANTE_SIMPLES = nullptr;
  QCheckBox* chckbxENVIAR_E_RECEBER_ARQUIVOS = nullptr;
  NavegadorRegistro* DBNavigator1 = nullptr;
  QToolButton *nbFirst = nullptr, *nbPrior = nullptr, *nbNext = nullptr, *nbLast = nullptr;
  QToolButton *nbEdit = nullptr, *nbPost = nullptr, *nbCancel = nullptr, *nbRefresh = nullptr;
  QToolButton* spdbtnSalvarConfig = nullptr;
  QToolButton* spdbtnLerConfig = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

  QLineEdit* edicao(const QString& campo) const;  // the control "dbdt" + field

 public slots:
  void spdbtnPEDIDOSClick();
  void spdbtnSalvarConfigClick();
  void spdbtnLerConfigClick();
  void spdbtnCancelarClick();
  void FormShow();  // shows the current row in the controls

 private:
  QWidget* criaCabecalho();
  QWidget* criaConexao();
  QWidget* criaGerencial();
  QWidget* criaBotoes();
  // An edit as wide as the field's longest value: `caracteres`, else the data model's size.
  QLineEdit* liga(QWidget* pai, const QString& campo, bool editavel, const QString& formato = {}, int caracteres = 0);
  QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& hint = {});
  // Runs a rule of the window with what the user typed in the row first, then shows the row.
  template <typename Acao>
  void regra(Acao acao);

  ArquivoLojas regras_;
  ModeloGrade rotas_;
  FonteDados* dtsrcCLIENTES;
  std::unique_ptr<CaixaPasta> caixaPasta_;  // the folder picker while the editor is open
};
