#pragma once
// The installer's rules: the data folder it registers into, the configuration file it writes
// back, the checks of what the user entered, and the registration with the distributor through
// one transmission session, ending with the store's master data imported. The window
// (TfrmInstalacao) binds its controls to the two tables and asks the rest of Janela.
#include <QString>
#include <QStringList>

#include "core/db/Database.h"
#include "core/db/Table.h"
#include "installer/NotificacaoInstalacao.h"

class Instalacao {
 public:
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void HabilitaJanela(bool habilitada) = 0;  // off while the session runs
    // The update-messages window with the import's errors, modally.
    virtual void MostraMensagensImportacao(const QString& erros) = 0;
    virtual void MostraStatus(const QString& texto) = 0;
    virtual void tblCLIENTESAfterOpen() = 0;  // the button and the text follow the store's name
  };

  // What the registration takes from controls bound to no field.
  struct Entrada {
    QString telefone;  // the telephone edit's text, literals included
    bool compraCentralizada = false;
  };

  // `programa`: the installer's own file, whose name carries its edition letter.
  Instalacao(Janela& janela, const QString& programa);
  ~Instalacao();

  Database dtbsOffLine;
  Table tblPARAMETROS_DO_SISTEMA;
  Table tblCLIENTES;

  QString pastaPrograma() const { return pastaPrograma_; }
  QString pastaArquivos() const { return pastaArquivos_; }
  static QString ArquivoConfiguracao();  // PCaravela.ini beside the programs
  static QString PastaDadosPadrao();     // "Dados" beside the programs
  // The folder the start opens first: line 1 of the configuration file when it names a folder.
  static QString PastaDados();

  // Folders, the data folder and its tables; a data folder that cannot be opened is told and the
  // window opens all the same.
  void FormCreate();
  // Registration files removed, an unanswered store dropped, the configuration written back.
  void FormClose();
  // Line 1 of the configuration file becomes the data folder; the other lines stay.
  void GravaConfiguracao();

  // Steps after the focus has left the control being typed in.
  void spdbtnConectarClick(const Entrada& entrada);
  // The store code typed: passive transfers on.
  void tblCLIENTESCODIGO_DA_ENT_COMERCIAL_2Validate();
  // Puts the parameters row in edit mode unless it is being edited or inserted.
  void editaParametros();

  // The store's name has arrived.
  bool CadastroImportado() const;
  // A registration for this store code went out and its answer has not been imported yet.
  bool RegistroEnviado() const { return registroEnviado_ != 0; }

 private:
  bool abreBanco(const QString& pasta, QString& erro);
  DadosNotificacao dadosNotificacao(const Entrada& entrada) const;
  bool verifica(const Entrada& entrada);
  void registra(const Entrada& entrada, QStringList& lista);
  bool importaCadastro(qint64 loja);
  void descartaLojaSemFilial();
  qint64 codigoLoja() const;

  Janela& janela_;
  QString programa_;
  QString pastaPrograma_, pastaArquivos_;
  qint64 registroEnviado_ = 0;  // the store code of the registration awaiting its answer
};
