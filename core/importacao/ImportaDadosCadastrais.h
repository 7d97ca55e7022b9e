#pragma once
// The distributor's master data of the stores ("40_CAD"): each store's row of CLIENTES, its
// management-system masks expanded for it, and its delivery routes. A routine of the import
// driver (both editions).
#include <QString>

class ImportacaoPacotes;
struct ArquivosPacote;

QString AtualizaDadosCadastrais(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
