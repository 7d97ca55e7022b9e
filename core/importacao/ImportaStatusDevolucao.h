#pragma once
// The distributor's answer to a merchandise-return request ("40_CRE"): the request's new status,
// its number and remark at the distributor, and per returned batch the approved quantity. A
// routine of the installer's edition of the import driver.
#include <QString>

class ImportacaoPacotes;
struct ArquivosPacote;

QString AtualizaRetornoDevolucao(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
