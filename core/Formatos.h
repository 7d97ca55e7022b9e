#pragma once
// Shared formats of the system: dates "dd/mm/yyyy", times "hh:nn:ss", decimal comma.
// Never the machine's locale.
#include "core/db/Conversoes.h"

// 1 January 2000, 00:00: the origin of GeraNumeroUnico's counts.
extern const QDateTime DataReferencia;

QString FormataFloat(const QString& formato, double valor);  // "#,##0.00", "R$ ###,##0.00", "#0.00%" ("%" is a literal)

// An amount of money as plain decimal text: rounded to the cent by the one rule, without a
// currency sign, thousands points or trailing zeros ("43,96", "43,9", "44").
QString TextoValor(double valor);
