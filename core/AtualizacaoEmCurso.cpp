#include "core/AtualizacaoEmCurso.h"

#include <QTimer>

#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/TravaTabela.h"
#include "core/gui/TfrmMensagem.h"
#include "core/platform/ProcessoVigiado.h"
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

// The box asks to wait for the update's end: the one this program started closes it when it ends.
bool AtualizacaoEmCurso::entrega() const {
  qint64 id = 0;
  if (pendente_ && !IniciaAtualizador(pastaDados_, pacote_, SemChamadorAEsperar, &id)) return false;
  const ProcessoVigiado atualizador(id);
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&atualizador] {
    if (atualizador.terminou() && frmMensagem) frmMensagem->done(mrOk);
  });
  if (id > 0) vigia.start(200);
  MostraMensagem(QStringLiteral("Atualização de versão"),
                 QStringLiteral("Uma atualização de versão do sistema está sendo aplicada.\rAguarde o seu término: o "
                                "sistema será reiniciado em seguida"),
                 mtInformation, mbOK);
  return true;
}
