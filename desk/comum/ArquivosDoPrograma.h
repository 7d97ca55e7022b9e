#pragma once
// The desk's own files beside the programs.
#include <QString>

QString ArquivoConfiguracao();  // line 1 the data folder, section [LAYOUT] the product grid
QString MarcaValidacao();       // unclean shutdown: validate at the next start
QString MarcaRestauracao();     // restore the backup at the next start
