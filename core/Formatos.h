#pragma once
// Shared formats of the system: dates "dd/mm/yyyy", times "hh:nn:ss", decimal comma.
// Never the machine's locale.
#include <QDateTime>
#include <QString>

// 1 January 2000, 00:00: the origin of GeraNumeroUnico's counts.
extern const QDateTime DataReferencia;

QString FormataData(const QDate& d);                 // "dd/mm/yyyy"
QString FormataHora(const QTime& t);                 // "hh:nn:ss"
QString FormataDataHora(const QDateTime& dt);        // date, and the time when it is not midnight
QDate ConverteData(const QString& texto);            // "dd/mm/yyyy" (also d/m/yy); invalid when not a date
QTime ConverteHora(const QString& texto);            // "hh:nn[:ss]"
QDateTime ConverteDataHora(const QString& texto);    // date with an optional time

// Day numbers counted from 30/12/1899, the time as the fraction: the stored form of dates.
double DiaNumero(const QDateTime& dt);
double DiaNumero(const QDate& d);
double DiaNumero(const QTime& t);
QDateTime DeDiaNumero(double dias);

// Numbers with decimal comma and thousands point.
QString FormataNumero(double valor);                  // shortest form, "1,5"
QString FormataFloat(const QString& formato, double valor);  // "#,##0.00", "R$ ###,##0.00", "#0.00%"
bool ConverteNumero(const QString& texto, double& valor);    // accepts "1.234,56", "1234,56", "1234.56"
