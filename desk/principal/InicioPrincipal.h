#pragma once
// The life of the main window without the window: the start-up (folders, restore, configuration
// file, database, validation after an unclean shutdown, first tables, stores), the close
// confirmation, the closing backup and the marker files, the handler of errors nobody caught and
// the two requests of the menu "&Banco de dados".
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>

class AtualizacaoEmCurso;
class DadosPrincipal;
class ErroBanco;
class Table;

class InicioPrincipal {
 public:
  // What the start-up and the close ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void CriaAguarde() = 0;  // the wait window, when it does not exist
    virtual void MostraAguarde(const QString& texto) = 0;
    virtual void EscondeAguarde() = 0;
    virtual void LiberaAguarde() = 0;
    virtual void CriaMensagem() = 0;  // the message box window
    virtual void LiberaMensagem() = 0;
    virtual void EscondeSplash() = 0;
    virtual void ReexibeSplash() = 0;
    virtual void LiberaSplash() = 0;
    virtual void PosicionaNoCanto() = 0;
    virtual void ExibePaineisPrincipais(bool visiveis) = 0;  // orders and products
    virtual void AplicaLayout(const QStringList& linhas) = 0;  // product-grid columns, "FIELD=S|N"
    virtual void DefineConectado(bool conectado) = 0;
    virtual void HabilitaOpcoesProdutos(bool habilitado) = 0;
    virtual void HabilitaTimer(bool habilitado) = 0;
    virtual void SelecionaPrimeiraLoja() = 0;  // fills the store list and switches to its first entry
    virtual void ExibePaginaProdutos() = 0;
    virtual void RepintaProdutos() = 0;
    virtual void Maximiza() = 0;
  };

  InicioPrincipal(DadosPrincipal& dados, Janela& janela);

  // The whole start-up; may run again after the installer.
  void FormCreate();
  // The program ends without its event loop: the database could not be opened, an update is
  // being applied, or the validation found a table that another program holds.
  bool Encerrando() const;

  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();

  // Every error that no handler caught.
  void ApplicationEvents1Exception(std::exception_ptr erro);

  void mnArqBDRestauraClick();
  void mnArqBDValidaClick();

  // The answer, by its code, to an engine error while the first tables open.
  void RespondeErroPrimeirasTabelas(const ErroBanco& erro);

 private:
  void restauraSolicitado();
  void restauraBackup(const QString& linhaDoLog);
  void aplicaLayout();
  void leConfiguracao();
  void definePastaDados();
  void abreBanco();
  QList<Table*> primeirasTabelas();
  void abrePrimeirasTabelas();
  void aguardaAtualizacao(const AtualizacaoEmCurso& atualizacao);
  void reabrePrimeirasTabelas();
  void abreLojas();
  void abreTabelasDaJanela();
  void validaBanco();
  void reconfiguraBanco();
  void executaInstalador(const QString& titulo, const QString& texto);
  void registra(const QString& texto);
  void ligaLog();

  DadosPrincipal& dados_;
  Janela& janela_;
  bool primeira_ = true;
  bool encerrando_ = false;
  bool logLigado_ = false;
  QStringList logPendente_;  // lines written before the log could be bound
};
