#pragma once
// The installer's window: the store's code, tax number, e-mail and telephone, the connection
// type and modem, the proxy and two intervals, bound to PARAMETROS_DO_SISTEMA and CLIENTES;
// "Conectar a NORVA" registers the store. Its rules live in Instalacao.
#include <QWidget>

#include "core/gui/FonteDados.h"
#include "installer/Instalacao.h"

class GrupoRadio;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

class TfrmInstalacao : public QWidget, public Instalacao::Janela {
  Q_OBJECT

 public:
  // `programa`: the installer's own file (its name carries the edition letter).
  explicit TfrmInstalacao(const QString& programa = {});
  ~TfrmInstalacao() override;  // FormDestroy

  Instalacao& regras() { return regras_; }

  QGroupBox* grpbxInformacoesCliente = nullptr;
  QLineEdit* DBEdit1 = nullptr;
  QLineEdit* DBEdit3 = nullptr;
  QLineEdit* dbdtCNPJCPF = nullptr;
  QLineEdit* mskdtTelefone = nullptr;
  QCheckBox* chckbxGrupoEconomico = nullptr;
  QLabel* stctxtInformacoes = nullptr;
  QGroupBox* grpbxProxyFTP = nullptr;
  QCheckBox* DBCheckBox1 = nullptr;
  QLineEdit *DBEdit5 = nullptr, *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr;
  QComboBox* dbcmbxTipoProxy = nullptr;
  GrupoRadio* rdgrpConexao = nullptr;
  QGroupBox* grpbxParametros = nullptr;
  QLineEdit* dbdtINTERVALO_LIMPEZA_DADOS = nullptr;
  QSpinBox* updownINTERVALO_LIMPEZA_DADOS = nullptr;
  QLineEdit* dbdtINTERVALO_CONEXAO = nullptr;
  QSpinBox* updwnINTERVALO_CONEXAO = nullptr;
  QWidget* pnlModem = nullptr;
  QComboBox* cmbxModem = nullptr;
  QLineEdit* edtParametrosConexao = nullptr;
  QWidget* pnlBotoes = nullptr;
  QPushButton* spdbtnFechar = nullptr;
  QPushButton* spdbtnConectar = nullptr;
  QPlainTextEdit* memHint = nullptr;
  QStatusBar* StatusBar1 = nullptr;

  // Instalacao::Janela
  void HabilitaJanela(bool habilitada) override;
  void MostraMensagensImportacao(const QString& erros) override;
  void MostraStatus(const QString& texto) override;
  void tblCLIENTESAfterOpen() override;

 public slots:
  void spdbtnConectarClick();
  void spdbtnFecharClick();
  void rdgrpConexaoChange();
  void cmbxModemChange();
  void dtsrcPARAMETROS_DO_SISTEMAStateChange();
  void updownINTERVALO_LIMPEZA_DADOSChangingEx(int valor);
  void updwnINTERVALO_CONEXAOChangingEx(int valor);
  void MostraHint(const QString& hint);

 protected:
  void closeEvent(QCloseEvent* evento) override;  // FormClose
  bool event(QEvent* evento) override;            // the hints under the mouse

 private:
  QWidget* criaCliente();
  QWidget* criaProxy();
  QWidget* criaParametros();
  QWidget* criaBotoes();
  void liga();  // the data controls to their fields
  void mostraTabelas();  // after the rules posted or moved the rows themselves
  void codigoDigitado();
  void guardaIntervalo(const QSpinBox* updown, const QString& campo, int valor);

  Instalacao regras_;
  FonteDados dtsrcPARAMETROS_DO_SISTEMA;
  FonteDados dtsrcCLIENTES;
  bool codigoEditado_ = false;  // the store code was typed since it last reached its field
};
