#pragma once
// No exception leaves a control's slot: a refusal is shown in the message box as the platform
// showed it, and the caller learns that the action did not happen.
#include <exception>

#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"

template <typename Acao>
bool ProtegeAcao(Acao&& acao) {
  try {
    acao();
    return true;
  } catch (const std::exception& e) {
    MostraMensagem(QString(), TextoDaFalha(e), mtError, mbOK);
    return false;
  }
}
