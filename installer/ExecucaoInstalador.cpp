#include "installer/ExecucaoInstalador.h"

#include "core/AcessoBanco.h"
#include "core/gui/TfrmMensagem.h"
#include "installer/TfrmInstalacao.h"

ExecucaoInstalador::ExecucaoInstalador(const QString& programa)
    : mensagem_(std::make_unique<TfrmMensagem>()), janela_(std::make_unique<TfrmInstalacao>(programa)) {}

ExecucaoInstalador::~ExecucaoInstalador() {
  janela_.reset();
  mensagem_.reset();
  FechaLog();
}

void ExecucaoInstalador::exibe() { janela_->show(); }
