#include "core/platform/Impressoras.h"

#include <QPrinterInfo>
#include <optional>

namespace {
std::optional<QStringList>& simuladas() {
  static std::optional<QStringList> s;
  return s;
}
}  // namespace

QStringList Impressoras::nomes() {
  if (simuladas()) return *simuladas();
  return QPrinterInfo::availablePrinterNames();
}

void Impressoras::simula(const QStringList& nomes) { simuladas() = nomes; }

void Impressoras::usaSistema() { simuladas().reset(); }
