/*
 * Hands addresses to QDesktopServices unless the test seam is active; then it only records them.
 * The seam's state is one function-local static shared by every call.
 */
#include "core/platform/AbreNoSistema.h"

#include <QDesktopServices>

namespace {
struct EstadoTeste {
  bool ativo = false;
  QList<QUrl> enderecos;
};
EstadoTeste& teste() {
  static EstadoTeste e;
  return e;
}
}  // namespace

bool AbreNoSistema(const QUrl& endereco) {
  EstadoTeste& t = teste();
  if (!t.ativo) return QDesktopServices::openUrl(endereco);
  t.enderecos << endereco;
  return true;
}

void EnderecosAbertos::ativa() { teste().ativo = true; }
// Also empties the recorded list.
void EnderecosAbertos::desativa() { teste() = EstadoTeste{}; }
QList<QUrl> EnderecosAbertos::lista() { return teste().enderecos; }
void EnderecosAbertos::limpa() { teste().enderecos.clear(); }
