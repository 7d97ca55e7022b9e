#include "core/platform/DiscadorSimulado.h"

#include <stdexcept>

void DiscadorSimulado::defineDispositivos(const QList<DispositivoDiscagem>& dispositivos) {
  dispositivos_ = dispositivos;
}

void DiscadorSimulado::defineIlegivel() { ilegivel_ = true; }

void DiscadorSimulado::defineFalha(const QString& mensagem) { falha_ = mensagem; }

bool DiscadorSimulado::listaDispositivos(QList<DispositivoDiscagem>& dispositivos) {
  if (!falha_.isEmpty()) throw std::runtime_error(falha_.toStdString());
  if (ilegivel_) return false;
  dispositivos = dispositivos_;
  return true;
}
