#pragma once
// The printers installed on this machine. Tests stand in for them, so that "no printer" and
// "a printer" can both be tried on any machine; a stand-in may print into a PDF file, so that a
// report goes there instead of opening its preview.
#include <QStringList>

class Impressoras {
 public:
  static QStringList nomes();  // read afresh on every call
  // From now on, exactly these printers; reports go to arquivoPdf when it is given.
  static void simula(const QStringList& nomes, const QString& arquivoPdf = {});
  static void usaSistema();                      // back to the machine's printers
  static QString arquivoPdf();  // empty unless the stand-in prints into a file
};
