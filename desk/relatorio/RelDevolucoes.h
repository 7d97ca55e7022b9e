#pragma once
// The return authorisation of one request: the distributor branch's header, the store's data, one
// line per returned item, the request's tax totals, the origin invoices and the driver's receipt.
// The distributor's company name, logo and branch texts come from the configuration file, empty
// when not set: section "Devolucao" with "NomeEmpresa" and "Logotipo" (a picture file's path);
// section "Filial" + branch code with "Endereco", "Municipio", "FoneFax", "Bairro", "UF", "CEP" and
// "CNPJ".
#include <QString>

class Database;
class Relatorio;

// `Produtos`: the product table of the store's state, for descriptions and units.
Relatorio MontaRelDevolucoes(Database& Banco, double Solicitacao, const QString& Produtos);
// Shows it for printing. An engine failure goes on to the caller.
void ImprimeDevolucao(Database& Banco, double Solicitacao, const QString& Produtos);
