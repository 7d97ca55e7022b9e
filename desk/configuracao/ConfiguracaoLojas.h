#pragma once
// The store configuration file beside the program ("PCaravela.CFG"): one section per store named
// by its branch and store codes in seven digits each, holding the store's twelve management-
// system folders and masks in a fixed order.
#include <QString>
#include <QStringList>

#include "core/ArquivoIni.h"

namespace ConfiguracaoLojas {
QString Arquivo();
const QStringList& Chaves();  // the twelve fields of CLIENTES, in the file's order
QString Secao(qint64 filial, qint64 loja);
// The lines that are neither blank, a comment, a section header nor "key=value", as "line N: text".
QStringList LinhasEstranhas(const ArquivoIni& arquivo);
}  // namespace ConfiguracaoLojas
