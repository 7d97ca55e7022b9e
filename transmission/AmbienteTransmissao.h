#pragma once
// What the files sent carry from the machine: the clock and the computer's name. Tests fix
// both so that a file can be compared byte for byte.
#include <QDateTime>
#include <QString>

class AmbienteTransmissao {
 public:
  static QDateTime agora();
  static QString nomeComputador();

  static void fixaRelogio(const QDateTime& agora);  // invalid: the machine's clock again
  static void fixaNomeComputador(const QString& nome);  // empty: the machine's name again
};
