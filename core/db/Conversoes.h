#pragma once
// The engine's conversions of dates and numbers to and from text and their stored form, with
// decimal comma and never the machine's locale.
//
// A date or time of the system is a wall-clock value, as the store's clock reads it, whatever the
// PC's zone: it is held as a Qt::UTC date-time, where every day has its midnight and no hour is
// skipped or repeated. The PC's local time would make the day on which summer time starts at midnight
// lose its 00:00.
#include <QDateTime>
#include <QString>

QString FormataData(const QDate& d);                 // "dd/mm/yyyy"
QString FormataHora(const QTime& t);                 // "hh:nn:ss"
QString FormataDataHora(const QDateTime& dt);        // date, and the time when it is not midnight
QDate ConverteData(const QString& texto);            // "dd/mm/yyyy" (also d/m/yy); invalid when not a date
QTime ConverteHora(const QString& texto);            // "hh:nn[:ss]"
QDateTime ConverteDataHora(const QString& texto);    // date with an optional time

QDateTime DataHora(const QDate& d, const QTime& t = QTime(0, 0));  // a wall-clock value
QDateTime NoRelogioLocal(const QDateTime& momento);  // a moment as the PC's clock reads it
QDateTime DataHoraAtual();                          // now, as the PC's clock reads it
QDateTime MomentoLocal(const QDateTime& relogio);    // when the PC's clock reads that wall-clock value

// Day numbers counted from 30/12/1899, the time as the fraction: the stored form of dates. A
// date-time counts by its own date and time, whatever zone it is in.
double DiaNumero(const QDateTime& dt);
double DiaNumero(const QDate& d);
double DiaNumero(const QTime& t);
QDateTime DeDiaNumero(double dias);

// Numbers with decimal comma and thousands point.
QString FormataNumero(double valor);                  // shortest form, "1,5"
bool ConverteNumero(const QString& texto, double& valor);    // accepts "1.234,56", "1234,56", "1234.56"
