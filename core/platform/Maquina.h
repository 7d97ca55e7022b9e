#pragma once
// Facts about this machine and the running program.
#include <QString>

class Maquina {
 public:
  static QString nomeComputador();  // at most 255 characters
  static QString usuario();         // the user running the program, at most 255 characters
  static qint64 idProcesso();
  static QString programaAtual();   // full path of the running program file
};
