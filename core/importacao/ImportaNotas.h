#pragma once
// The distributor's invoices for the store: the invoice with its bills, items and batches
// ("40_CEN") and the electronic invoice's XML filed in "NFe" beside the programs ("40_CNE").
// Routines of the import driver.
#include <QString>

class ImportacaoPacotes;
struct ArquivosPacote;

// "40_CEN", the desk's edition: one batch row per invoice item.
QString AtualizaEspelhoNotaFiscal(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
// "40_CEN", the installer's edition: every batch of an item, and one for an item that has none.
QString AtualizaEspelhoNotaFiscalInstalador(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
// "40_CNE", both editions.
QString AtualizaEspelhoNFe(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
