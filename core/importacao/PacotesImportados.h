#pragma once
// The packages whose import committed, recorded in PACOTES_IMPORTADOS by the import's own
// transaction. A package met again with the text it was imported with is deleted without a second
// import: one left in the work folder by a kill or a power cut before its deletion, and one
// fetched again because the server kept it (a refused deletion, a session killed before it). The
// record lives until the package is gone from the work folder and from its store's folder on the
// server, or until the data cleanup's cut-off when no session sees that folder any more.
#include <QByteArray>
#include <QSet>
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

// Whether a package of that name was imported: one fetched again is an old delivery, not news.
bool PacoteRegistrado(Database& banco, const QString& pacote);

// What the listings of a session that answered showed of the distributor's folders.
struct ListagensDoServidor {
  QSet<QString> lojas;  // the stores (7-digit codes) whose own folder was listed
  QSet<QString> nomes;  // every name listed, in upper case
};

// In a transaction of its own: a record whose package was listed is seen today; one whose package
// is neither in the work folder `pasta` nor in its store's folder, which was listed, is
// forgotten. A deletion from the work folder that a power cut may take back keeps its record. A
// failure leaves the records as they were.
void AcompanhaPacotesNoServidor(Database& banco, const QString& pasta, const ListagensDoServidor& listagens);
