#pragma once
// The printers installed on this machine. Tests stand in for them, so that "no printer" and
// "a printer" can both be tried on any machine.
#include <QStringList>

class Impressoras {
 public:
  static QStringList nomes();  // read afresh on every call
  static void simula(const QStringList& nomes);  // from now on, exactly these printers
  static void usaSistema();                      // back to the machine's printers
};
