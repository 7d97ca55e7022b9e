#pragma once
// The invoice report: each invoice on pages of its own with its header at the top of each, then
// its bills, its items and each item's batches; bills, items and batches print one band of blank
// values when there is none.
#include <QString>
#include <QVariantHash>

class Database;
class Relatorio;

// The five fields of the invoice key, as a field list ("A;B;...").
extern const QString ChaveNotaFiscal;

// The report of the invoices that the SQL text selects, its parameters bound by name; product
// descriptions and barcodes come from the product table of the state UF, as UFDaLoja gives it.
Relatorio MontaRelNF(Database& Banco, const QString& UF, const QString& Sql, const QVariantHash& Parametros);
// Shows it for printing. An engine failure goes on to the caller.
void ImprimeNotasFiscais(Database& Banco, const QString& UF, const QString& Sql, const QVariantHash& Parametros);
