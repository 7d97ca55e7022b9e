#pragma once
// The promotions of a branch ("40_CPM") with the coverage that says which stores take which
// ("40_CBA"), and the automatic promotions of a store ("40_CPA"). Routines of the import driver:
// they follow its contract.
#include <QString>

class ImportacaoPacotes;
struct ArquivosPacote;

// Serves "40_CPM" with its "40_CBA" companion. The first package of a run (position 0) replaces
// the promotions of every store.
QString AtualizaPromocoes(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);

// Serves "40_CPA": adds the store's products that have no automatic promotion yet.
QString AtualizaPromocoesAutomaticas(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
