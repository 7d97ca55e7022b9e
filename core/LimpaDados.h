#pragma once
// The data cleanup: removes from eleven tables the rows whose deciding date is before the cut-off
// day, so the local database does not grow without end, and the records of imported packages
// that no session has seen on the server since that day.
#include <QDate>

class Database;

// Logs each table's count of removed rows. A table that cannot be opened or saved ends the
// cleanup with the "Banco de dados corrompido" box and clears BancoDadosOK.
void LimpaDados(Database& Banco, const QDate& DataLimite);
