/*
 * Keeps the process-wide dialler in a function-local static; atual creates the simulated one when
 * none is installed.
 */
#include "core/platform/Discador.h"

#include "core/platform/DiscadorSimulado.h"

namespace {
std::unique_ptr<Discador>& instalado() {
  static std::unique_ptr<Discador> d;
  return d;
}
}  // namespace

Discador& Discador::atual() {
  if (!instalado()) instalado() = std::make_unique<DiscadorSimulado>();
  return *instalado();
}

void Discador::instala(std::unique_ptr<Discador> discador) { instalado() = std::move(discador); }
