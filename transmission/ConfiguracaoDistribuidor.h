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

  static ConfiguracaoDistribuidor le();
};
