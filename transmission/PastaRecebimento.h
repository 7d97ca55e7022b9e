#pragma once
// Where a fetched file may land: a local folder fit to take files, and a name that stays in it.
#include <QString>

// Why files cannot be fetched into the folder: not given, not a full path (a relative one would
// follow the program's current folder), missing, not a folder or not writable. Empty: they can.
QString PastaRecusada(const QString& pasta);
// Why a file of that name may not be written into the folder: a link of that name there would
// take the file somewhere else. Empty: it may.
QString DestinoRecusado(const QString& pasta, const QString& nome);
