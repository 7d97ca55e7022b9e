#pragma once
// Amounts as a person reads them: the binary value taken to 15 significant digits stands for the
// exact decimal it was meant to be, which is then rounded to the decimals wanted with halves away
// from zero (9,595 -> 9,60; -9,595 -> -9,60). Every amount shown, printed, written or compared
// is rounded here, so one rule holds everywhere.
#include <QString>

// The rounded value in plain digits: "-" when below zero, the integer digits, and "." with
// `decimais` digits when there are any ("9.60", "-20.00", "0").
QString DigitosArredondados(double valor, int decimais);

// The rounded value counted in units of its last decimal (9,595 to 2 decimals is 960).
qint64 Arredondado(double valor, int decimais);

// An amount in whole cents: what is shown and what is compared.
inline qint64 Centavos(double valor) { return Arredondado(valor, 2); }
