/*
 * Owns the message window and, once inicia finds the tables free of the updater, the installer's
 * main window. The destructor drops the main window before the message window and closes the log
 * last.
 */
#include "installer/ExecucaoInstalador.h"

#include "core/AcessoBanco.h"
#include "core/AtualizacaoEmCurso.h"
#include "core/gui/TfrmMensagem.h"
#include "installer/Instalacao.h"
#include "installer/TfrmInstalacao.h"

ExecucaoInstalador::ExecucaoInstalador(const QString& programa)
    : mensagem_(std::make_unique<TfrmMensagem>()), programa_(programa) {}

// The window's creation opens the tables.
bool ExecucaoInstalador::inicia() {
  if (const AtualizacaoEmCurso atualizacao(Instalacao::PastaDados()); atualizacao.ocupaTabelas()) {
    atualizacao.entrega();
    return false;
  }
  janela_ = std::make_unique<TfrmInstalacao>(programa_);
  return true;
}

ExecucaoInstalador::~ExecucaoInstalador() {
  janela_.reset();
  mensagem_.reset();
  FechaLog();
}

// janela_ is set only by a successful inicia, so this must follow it.
void ExecucaoInstalador::exibe() { janela_->show(); }
