#pragma once
// The packages whose import committed, recorded in PACOTES_IMPORTADOS by the import's own
// transaction. Between that commit and the package's deletion a kill, or a power cut that takes
// the deletion back, leaves the package in the work folder: found in the record, it is deleted
// without a second import. A record goes once its package is gone from the folder for good.
#include <QByteArray>
#include <QString>

class Database;

struct PacoteImportado {
  QString pacote;       // the package's bare name
  qint64 tamanho = 0;   // its text's size and checksum: a package written anew under the same
  QByteArray soma;      // name is another package
};

// The record of the package `pacote` whose text was extracted to `texto` (a path); a text that
// cannot be read raises ErroPassageiro.
PacoteImportado IdentificaPacote(const QString& pacote, const QString& texto);

// Both in the open transaction, on the import's tables: a record table that does not open
// follows the open-failure rule of the imports.
bool PacoteJaImportado(Database& banco, const PacoteImportado& registro);
void RegistraPacoteImportado(Database& banco, const PacoteImportado& registro);

// Removes, in a transaction of its own, the records whose packages are no longer in `pasta`. The
// caller has put the folder's deletions on the disk first: a deletion a power cut may take back
// keeps its record.
void EsquecePacotesAusentes(Database& banco, const QString& pasta);
