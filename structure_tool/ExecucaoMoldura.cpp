#include "structure_tool/ExecucaoMoldura.h"

#include "core/gui/CaixaTexto.h"
#include "core/gui/TfrmMensagem.h"
#include "structure_tool/UEstruturaTabelas.h"

ExecucaoMoldura::ExecucaoMoldura()
    : mensagem_(std::make_unique<TfrmMensagem>()),
      senha_(std::make_unique<CaixaTexto>()),
      janela_(std::make_unique<TForm1>()) {}

ExecucaoMoldura::~ExecucaoMoldura() = default;

void ExecucaoMoldura::exibe() { janela_->show(); }
