#pragma once
// Stock levels of one state's products between two catalogues ("40_CPE"). A routine of the
// import driver: it follows its contract.
#include <QString>

class ImportacaoPacotes;
struct ArquivosPacote;

// Serves "40_CPE".
QString AtualizaNivelEstoque(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
