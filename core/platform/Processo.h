#pragma once
// Starting the system's other programs: always an argument list, never a shell command line.
#include <QString>
#include <QStringList>

class Processo {
 public:
  // Starts the program and blocks until it ends; false when it could not be started.
  static bool executaEEspera(const QString& programa, const QStringList& argumentos = {});
  // Starts the program on its own and returns at once; false when it could not be started. `id`,
  // when given, receives its process id.
  static bool inicia(const QString& programa, const QStringList& argumentos = {}, qint64* id = nullptr);
};
