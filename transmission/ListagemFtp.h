#pragma once
// The lines of a server folder's listing: the machine listing (MLSD) and the styles of LIST that
// servers send: Unix "ls -l" (month names in English or Portuguese, or ISO dates), DOS and EPLF.
// Only plain files are taken; a line that is none of these styles comes back unread.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

struct ArquivoServidor {
  QString nome;          // decoded: UTF-8 when valid, else Windows-1252
  QByteArray bruto;      // the name as the server sent it, for the commands that name the file
  qint64 tamanho = -1;   // -1: the server gave no size
  QDateTime modificado;  // UTC; invalid when the server gave no time
  // False for a time of a LIST line other than EPLF: the server's local time, to the minute at
  // best, kept as if UTC.
  bool horaExata = true;
  bool soDia = false;  // a LIST line that gave the day without its time ("dez 13  2024")
  // A line of the listing that could not be read: nome and bruto hold the whole line.
  bool ilegivel = false;
};

// "type=file;size=10;modify=20260320140509; name".
std::optional<ArquivoServidor> LinhaMlsd(QByteArrayView linha);
// "-rw-r--r-- 1 ftp ftp 1234 Mar 20 14:05 name" ("dez 13 10:00", "2026-12-13 10:00"),
// "03-20-26  02:05PM  1234 name" or "+r,s1234,m1773999909,\tname"; a Unix date without a year
// lies within the twelve months up to hoje. Nothing for a line that is no file (a folder, a
// link, "total", a blank line); an unread line (ilegivel) for one of no known style.
std::optional<ArquivoServidor> LinhaList(QByteArrayView linha, const QDate& hoje);
// The files of a whole listing, lines ended by LF or CR LF, and the lines not read.
QList<ArquivoServidor> LeListagem(const QByteArray& listagem, bool mlsd, const QDate& hoje);
