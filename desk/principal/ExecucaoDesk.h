#pragma once
// The run of the order desk as its program entry makes it: the splash, the text prompt (in place
// of the return-reason dialog; the returns window asks through it), the main window and its
// start-up, then the quantity prompt and the item promotion picker, all living until the run
// ends. Tests start the desk here too, so that they get what the program installs.
#include <QPointer>
#include <memory>

class CaixaTexto;
class TfrmPrincipal;

class ExecucaoDesk {
 public:
  static constexpr unsigned long EsperaSplashMs = 3000;

  ExecucaoDesk();
  // Every way out of the program ends here: the main window's destruction runs the end-of-run
  // rules (the markers, a requested restore), whether the user closed it, the update hand-off
  // ended the run, something else left the event loop or the start gave up.
  ~ExecucaoDesk();
  ExecucaoDesk(const ExecucaoDesk&) = delete;
  ExecucaoDesk& operator=(const ExecucaoDesk&) = delete;

  // False when the start gave up: the program ends without its event loop.
  bool inicia(unsigned long esperaSplashMs = EsperaSplashMs);
  // The main window on screen; its destruction, after its close, ends the event loop.
  void exibe();

  TfrmPrincipal* janela() const { return janela_; }

 private:
  std::unique_ptr<CaixaTexto> caixaTexto_;
  QPointer<TfrmPrincipal> janela_;
};
