#include "core/AtualizacaoEmCurso.h"

#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/TravaTabela.h"
#include "core/platform/ProgramasIrmaos.h"

namespace {
// The updater holds its own program's name for the whole of its run.
bool atualizadorEmExecucao() {
  try {
    const TravaTabela execucao(Atualizador(), false);
  } catch (const ErroBanco&) {
    return true;
  }
  return false;
}
}  // namespace

AtualizacaoEmCurso::AtualizacaoEmCurso(const QString& pastaDados)
    : pastaDados_(pastaDados.endsWith('/') ? pastaDados : pastaDados + '/'), emExecucao_(atualizadorEmExecucao()) {
  if (!emExecucao_) pendente_ = TrocaPendente(pastaDados_, pacote_);
}

bool AtualizacaoEmCurso::entrega() const {
  if (pendente_ && !IniciaAtualizador(pastaDados_, pacote_, SemChamadorAEsperar)) return false;
  MostraMensagem(QStringLiteral("Atualização de versão"),
                 QStringLiteral("Uma atualização de versão do sistema está sendo aplicada.\rAguarde o seu término: o "
                                "sistema será reiniciado em seguida"),
                 mtInformation, mbOK);
  return true;
}
