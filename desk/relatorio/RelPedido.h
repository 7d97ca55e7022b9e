#pragma once
// The orders report: each order on pages of its own with its header at the top of each, then its
// items, one band per item and one of blank values for an order without items.
#include <QString>
#include <QVariantHash>

class Database;
class Relatorio;

// The report of the orders that the SQL text selects; its parameters are bound by name.
Relatorio MontaRelPedido(Database& Banco, const QString& Sql, const QVariantHash& Parametros);
// Shows it for printing. An engine failure goes on to the caller.
void ImprimePedidos(Database& Banco, const QString& Sql, const QVariantHash& Parametros);
