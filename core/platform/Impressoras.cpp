/*
 * Printer names come from QPrinterInfo unless a simulation is set. The simulation is held in a
 * function-local optional and replaces the list and the PDF path until usaSistema clears it.
 */
#include "core/platform/Impressoras.h"

#include <QPrinterInfo>
#include <optional>

namespace {
struct Simulacao {
  QStringList nomes;
  QString arquivoPdf;
};

std::optional<Simulacao>& simulacao() {
  static std::optional<Simulacao> s;
  return s;
}
}  // namespace

QStringList Impressoras::nomes() {
  if (simulacao()) return simulacao()->nomes;
  return QPrinterInfo::availablePrinterNames();
}

void Impressoras::simula(const QStringList& nomes, const QString& arquivoPdf) { simulacao() = Simulacao{nomes, arquivoPdf}; }

void Impressoras::usaSistema() { simulacao().reset(); }

QString Impressoras::arquivoPdf() { return simulacao() ? simulacao()->arquivoPdf : QString(); }
