#pragma once
// The table-structure tool's run as its program entry makes it: the message box, the password
// prompt of a protected table, and, unless the tables are the updater's, the one window. Tests
// start the tool here too, so that they get what the program installs.
#include <memory>

class CaixaTexto;
class TForm1;
class TfrmMensagem;

class ExecucaoMoldura {
 public:
  ExecucaoMoldura();
  ~ExecucaoMoldura();
  ExecucaoMoldura(const ExecucaoMoldura&) = delete;
  ExecucaoMoldura& operator=(const ExecucaoMoldura&) = delete;

  // False when the updater has the tables: the user was told, and the program ends without its
  // window.
  bool inicia();
  TForm1& janela() const { return *janela_; }
  void exibe();

 private:
  std::unique_ptr<TfrmMensagem> mensagem_;
  std::unique_ptr<CaixaTexto> senha_;
  std::unique_ptr<TForm1> janela_;
};
