#pragma once
// The modem choice of the options and installer windows: the PC's modems as the entries, the
// first one shown, the list enabled only when there is a modem to choose.
class QComboBox;

// True when the list is enabled. Showing the first entry stores nothing.
bool PreencheModems(QComboBox& cmbxModem);
