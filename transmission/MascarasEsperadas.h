#pragma once
// The wanted masks of a session and the names the server lists: a mask's folder and date, the
// masks a received file satisfies, and which server names the desk takes at all.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "transmission/EstadoTransmissao.h"

// "0001234/40_CRP*.ZIP=46100,5": the server folder (relative to "Saida"), the mask, the date.
struct MascaraServidor {
  QString pasta;         // empty: the current folder
  QString mascara;
  QDateTime data;        // invalid: every matching file
};
MascaraServidor SeparaMascara(const QString& entrada);

// The mask with its date behind "=", as a day number in the program's number format; an
// invalid date gives 0.
QString MascaraComData(const QString& mascara, const QDateTime& data);

// Drops the first wanted mask for each received name, from the last, that begins with that
// mask's text up to its first "*", its folder left out; letter case counts.
void RemoveMascarasAtendidas(const QStringList& Recebidos, QList<MascaraEsperada>& Esperados);

// Why the desk does not take a server file of that name into a local folder; empty: it may.
QString NomeRecusado(const QString& nome);
// Why a package name does not have the received packages' fields ("40_C", kind, branch and
// store in digits, ".ZIP"); empty: it has them.
QString PacoteRecusado(const QString& nome);
// The version after the first "-" of an update package's name (at most 10 characters, the
// extension left out); none when that is no number.
std::optional<qint64> VersaoDoPacote(const QString& nome);
