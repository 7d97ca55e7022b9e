#include "core/gui/Ajuda.h"

#include <QFileInfo>
#include <QObject>
#include <QVariant>

#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/platform/AbreNoSistema.h"

namespace {
constexpr char PropriedadeContexto[] = "HelpContext";
}  // namespace

QString ArquivoAjuda() { return PastaPrograma() + QStringLiteral("e-Norva.html"); }

QUrl EnderecoAjuda(int Contexto) {
  QUrl endereco = QUrl::fromLocalFile(ArquivoAjuda());
  if (Contexto > 0) endereco.setFragment(QStringLiteral("contexto-") + QString::number(Contexto));
  return endereco;
}

void AbreAjuda(int Contexto) {
  if (QFileInfo::exists(ArquivoAjuda()) && AbreNoSistema(EnderecoAjuda(Contexto))) return;
  MostraMensagem(QStringLiteral("Ajuda"), QStringLiteral("Não foi possível abrir a ajuda:\r") + ArquivoAjuda(),
                 mtError, mbOK);
}

void DefineContextoAjuda(QObject* controle, int Contexto) { controle->setProperty(PropriedadeContexto, Contexto); }

int ContextoAjuda(const QObject* controle) {
  for (; controle; controle = controle->parent()) {
    const int contexto = controle->property(PropriedadeContexto).toInt();
    if (contexto > 0) return contexto;
  }
  return 0;
}
