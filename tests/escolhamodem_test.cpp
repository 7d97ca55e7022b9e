// The modem choice filled from the PC's device list: modems only, and no text of a failed list
// ever offered as a device.
#include <gtest/gtest.h>

#include <QComboBox>

#include "core/Sistema.h"
#include "core/gui/EscolhaModem.h"
#include "core/platform/DiscadorSimulado.h"
#include "tests/support/QtPrint.h"

namespace {
// Collects every item text of the combo in display order, so one comparison checks both which
// entries were added and their order.
QStringList entradas(const QComboBox& c) {
  QStringList e;
  for (int i = 0; i < c.count(); ++i) e << c.itemText(i);
  return e;
}
}  // namespace

TEST(EscolhaModem, SoModemsEnuncaOTextoDeUmaFalha) {
  const struct {
    const char* caso;
    std::function<void(DiscadorSimulado&)> prepara;
    QStringList modems;
  } casos[] = {
      {"dois modems e um adaptador",
       [](DiscadorSimulado& d) {
         d.defineDispositivos({{"Modem A", "modem"}, {"RDSI 1", "isdn"}, {"Modem \"B\", 56k", "MODEM"}});
       },
       {"Modem \"B\", 56k", "Modem A"}},
      {"nenhum dispositivo", [](DiscadorSimulado&) {}, {}},
      {"só um adaptador", [](DiscadorSimulado& d) { d.defineDispositivos({{"RDSI 1", "isdn"}}); }, {}},
      {"lista ilegível", [](DiscadorSimulado& d) { d.defineIlegivel(); }, {}},
      {"falha ao ler", [](DiscadorSimulado& d) { d.defineFalha("Serviço de acesso remoto parado"); }, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto discador = std::make_unique<DiscadorSimulado>();
    c.prepara(*discador);
    Discador::instala(std::move(discador));
    QComboBox cmbxModem;
    // A stale entry goes in first; every case expects a list without it, so PreencheModems must
    // empty the combo even when the device list is missing, unreadable or failed.
    cmbxModem.addItems({"Antigo"});
    // The expected list for the first case puts "Modem \"B\", 56k" before "Modem A", and '"' sorts
    // before 'A'; "MODEM" counts as a modem just as "modem" does, while "isdn" is left out.
    EXPECT_EQ(PreencheModems(cmbxModem), !c.modems.isEmpty());
    EXPECT_EQ(entradas(cmbxModem), c.modems);
    EXPECT_EQ(cmbxModem.isEnabled(), !c.modems.isEmpty());
    // With no modems, value(0) gives an empty QString, so the combo must also have no current
    // text.
    EXPECT_EQ(cmbxModem.currentText(), c.modems.value(0));
  }
  // Removes the simulated dialer so that later tests do not see the devices of the last case.
  Discador::instala(nullptr);
}
