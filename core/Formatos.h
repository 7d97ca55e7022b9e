#pragma once
// Shared formats of the system: dates "dd/mm/yyyy", times "hh:nn:ss", decimal comma.
// Never the machine's locale.
#include "core/db/Conversoes.h"

// 1 January 2000, 00:00: the origin of GeraNumeroUnico's counts.
extern const QDateTime DataReferencia;

QString FormataFloat(const QString& formato, double valor);  // "#,##0.00", "R$ ###,##0.00", "#0.00%" ("%" is a literal)
