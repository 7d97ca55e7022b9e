#pragma once
// The installer's run as its program entry makes it: the message box, then the main window,
// whose closing ends the run. Tests start the installer here too, so that they get what the
// program installs.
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

  TfrmInstalacao& janela() const { return *janela_; }
  void exibe();

 private:
  std::unique_ptr<TfrmMensagem> mensagem_;  // the window's start may already have something to say
  std::unique_ptr<TfrmInstalacao> janela_;
};
