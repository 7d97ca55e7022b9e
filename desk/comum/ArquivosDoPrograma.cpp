/*
 * Builds the paths of the desk's configuration file and its two start-up marks inside the program
 * folder.
 */
#include "desk/comum/ArquivosDoPrograma.h"

#include "core/Programa.h"

QString ArquivoConfiguracao() { return PastaPrograma() + QStringLiteral("PCaravela.ini"); }
QString MarcaValidacao() { return PastaPrograma() + QStringLiteral("PCaravela.CTL"); }
QString MarcaRestauracao() { return PastaPrograma() + QStringLiteral("PCaravela.BKP"); }
