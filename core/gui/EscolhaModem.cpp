/*
 * Fills the modem list, showing the first entry and enabling the list only when there is at least
 * one modem.
 */
#include "core/gui/EscolhaModem.h"

#include <QComboBox>

#include "core/Sistema.h"

bool PreencheModems(QComboBox& cmbxModem) {
  const QStringList modems = ModemsParaEscolha();
  cmbxModem.clear();
  cmbxModem.addItems(modems);
  cmbxModem.setCurrentIndex(modems.isEmpty() ? -1 : 0);
  cmbxModem.setEnabled(!modems.isEmpty());
  return !modems.isEmpty();
}
