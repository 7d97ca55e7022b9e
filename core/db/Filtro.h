#pragma once
// Filter texts of the data sets ("CODIGO_DA_ENT_COMERCIAL_2 = 12 and STATUS <> 'D'") turned into
// an SQL condition with bound values. The platform's blank rules hold: a blank field is unequal
// to every value and lower than any of them, so "STATUS <> 'D'" keeps a blank STATUS.
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/db/Estrutura.h"

using CampoDoFiltro = std::function<const DefinicaoCampo*(const QString& nome)>;

// Unknown fields and malformed texts raise ErroBanco. Values are bound as "?" or, with a
// prefix, as named parameters ":<prefix><n>".
QString TraduzFiltro(const QString& filtro, const CampoDoFiltro& campo, QVariantList& valores,
                     const QString& prefixo = {});
