#pragma once
// The data cleanup: removes from eleven tables the rows whose deciding date is before the cut-off
// day, so the local database does not grow without end.
#include <QDate>

class Database;

// Logs each table's count of removed rows. A table that cannot be opened or saved ends the
// cleanup with the "Banco de dados corrompido" box and clears BancoDadosOK.
void LimpaDados(Database& Banco, const QDate& DataLimite);
