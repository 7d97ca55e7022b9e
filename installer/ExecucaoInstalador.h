#pragma once
// The installer's run as its program entry makes it: the message box, then, unless the tables are
// the updater's, the main window, whose closing ends the run. Tests start the installer here too,
// so that they get what the program installs.
#include <QString>
#include <memory>

class TfrmInstalacao;
class TfrmMensagem;

class ExecucaoInstalador {
 public:
  // `programa`: the installer's own file (its name carries the edition letter).
  explicit ExecucaoInstalador(const QString& programa = {});
  ~ExecucaoInstalador();  // the windows, then the log
  ExecucaoInstalador(const ExecucaoInstalador&) = delete;
  ExecucaoInstalador& operator=(const ExecucaoInstalador&) = delete;

  // False when the updater has the tables: the user was told, and the program ends without its
  // window.
  bool inicia();
  TfrmInstalacao& janela() const { return *janela_; }
  void exibe();

 private:
  std::unique_ptr<TfrmMensagem> mensagem_;  // the window's start may already have something to say
  QString programa_;
  std::unique_ptr<TfrmInstalacao> janela_;
};
