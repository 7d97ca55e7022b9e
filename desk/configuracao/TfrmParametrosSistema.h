#pragma once
// The system options: the one row of PARAMETROS_DO_SISTEMA bound to the controls, edited with the
// navigator and saved by "Fecha&r". Its rules live in ParametrosSistema.
#include <QDialog>

#include "core/db/DataSet.h"
#include "desk/configuracao/ParametrosSistema.h"

class FonteDados;
class GrupoRadio;
class NavegadorRegistro;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

class TfrmParametrosSistema : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmParametrosSistema(Database& banco, QWidget* pai = nullptr);
  ~TfrmParametrosSistema() override;

  // Shows the window modally and frees it; its modal result. A table that cannot be opened is
  // the caller's to handle.
  static int Mostra(Database& banco, QWidget* pai);

  ParametrosSistema& regras() { return regras_; }

  GrupoRadio* dbrdgrpConexao = nullptr;
  QComboBox* cmbxModem = nullptr;
  QLineEdit* edtParametrosConexao = nullptr;
  QSpinBox* updownINTERVALO_LIMPEZA_DADOS = nullptr;
  QSpinBox* updwnINTERVALO_CONEXAO = nullptr;
  QSpinBox* updwnINTERVALO_BACKUP = nullptr;
  QCheckBox* dbchckbxFTP_PASSIVO = nullptr;
  NavegadorRegistro* DBNavigator1 = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void dbrdgrpConexaoChange();
  void cmbxModemChange();
  void tblPARAMETROS_DO_SISTEMAAfterEdit();
  void tblPARAMETROS_DO_SISTEMAAfterPost();
  void updwnINTERVALO_BACKUPChangingEx(int valor);
  void updwnINTERVALO_CONEXAOChangingEx(int valor);
  void updownINTERVALO_LIMPEZA_DADOSChangingEx(int valor);
  void spdbtnCancelarClick();
  void reject() override;  // the close box and Esc: a pending edit is not saved

 private:
  void FormCreate();
  QWidget* criaConexao();
  QGroupBox* criaIntervalo(const char* titulo, const char* campo, QSpinBox*& upDown, const char* nomeUpDown,
                           const char* unidade, const char* rotuloUltimo, const char* campoUltimo);
  QGroupBox* criaProxy();
  QWidget* criaBotoes();
  QLineEdit* edicao(QWidget* pai, const char* campo, bool editavel = true);
  void estadoMudou(DataSetState estado);
  void mudaIntervalo(const char* campo, int valor);
  void posicionaUpDowns();
  void mostraModemGravado();

  ParametrosSistema regras_;
  FonteDados* dtsrcPARAMETROS_DO_SISTEMA;
};
