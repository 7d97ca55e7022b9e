#pragma once
// Where and as whom the session reaches the distributor: settings of the program's
// configuration (section "Distribuidor"), with the system's own values as defaults.
#include <QString>

struct ConfiguracaoDistribuidor {
  QString servidor;         // FTP host over a dedicated line
  QString servidorDiscado;  // FTP server's address on the dial-up network
  QString telefone;         // dial-up access number
  int porta = 21;
  QString usuario;          // also the dial-up entry's account
  QString senha;

  // The server folder of a branch's prices for the management systems ("PastaPrecos" + branch,
  // + state for the branches that have one per state); empty: the current folder.
  QString pastaPrecos(int filial, const QString& uf) const;
  QString precos1001, precos1006SC, precos1006, precos1008RS, precos1008;

  static ConfiguracaoDistribuidor le();
};
