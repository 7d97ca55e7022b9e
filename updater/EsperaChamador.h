#pragma once
// The updater waits for the program that started it to end before it touches a file. Only a
// process that runs that very program, or one already on its way out, is waited for (a process id
// may have been reused), and through a process descriptor, so a reused id can never keep the wait
// going. A program that hands over a swap its start found pending holds nothing and gives "0": there
// is no one to wait for.
#include <QString>

enum class ResultadoEspera { Esperou, SemChamador, JaTerminou, OutroPrograma, IdInvalido };

// `pid` as the command line gave it; `programa` the caller's program file.
ResultadoEspera EsperaChamador(const QString& pid, const QString& programa);

// The occurrence log's line for a wait that did not happen; empty when it did.
QString TextoEspera(ResultadoEspera resultado, const QString& pid, const QString& programa);
