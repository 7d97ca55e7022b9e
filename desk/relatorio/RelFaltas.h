#pragma once
// The shortfall report: each order on pages of its own with its header at the top of each, then
// the items served short of what was asked, or one band of blank values when there is none.
#include <QString>
#include <QVariantHash>

class Database;
class Relatorio;

// The report of the orders that the SQL text selects; its parameters are bound by name.
Relatorio MontaRelFaltas(Database& Banco, const QString& Sql, const QVariantHash& Parametros);
// Shows it for printing. An engine failure goes on to the caller.
void ImprimeFaltas(Database& Banco, const QString& Sql, const QVariantHash& Parametros);
