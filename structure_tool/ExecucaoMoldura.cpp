/*
 * Runs the structure tool's start-up: it creates the message box and the password prompt, then
 * creates the window only when no update in progress holds the tables. exibe must follow a true
 * inicia.
 */
#include "structure_tool/ExecucaoMoldura.h"

#include "core/AtualizacaoEmCurso.h"
#include "core/gui/CaixaTexto.h"
#include "core/gui/TfrmMensagem.h"
#include "structure_tool/UEstruturaTabelas.h"

ExecucaoMoldura::ExecucaoMoldura()
    : mensagem_(std::make_unique<TfrmMensagem>()), senha_(std::make_unique<CaixaTexto>()) {}

bool ExecucaoMoldura::inicia() {
  // The update check covers the same data folder the window opens.
  if (const AtualizacaoEmCurso atualizacao(TForm1::PastaDados()); atualizacao.ocupaTabelas()) {
    // The window is never created here, so exibe must not be called after this false return.
    atualizacao.entrega();
    return false;
  }
  janela_ = std::make_unique<TForm1>();
  return true;
}

ExecucaoMoldura::~ExecucaoMoldura() = default;

void ExecucaoMoldura::exibe() { janela_->show(); }
