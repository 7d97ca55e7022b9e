#pragma once
// The distributor's answer to an order file of the store's management system ("40_CTS"): a new
// order of the store with its items and totals. A routine of the import driver (both editions).
#include <QString>

class ImportacaoPacotes;
struct ArquivosPacote;

QString ImportaPedidos(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
