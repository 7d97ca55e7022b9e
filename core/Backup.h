#pragma once
// Backup of the data folder "Dados" beside the programs into "Backup" beside them, and its
// restore. Both close every connection on the data folder first (the given database, whose
// tables are then closed, and the occurrence log's) and bind the log again afterwards. A file
// is replaced through a temporary file and a rename, so a copy that fails keeps the older file;
// a hot journal is settled by SQLite before its table is copied (it may name a super-journal
// that no copy holds), another journal travels with its table and a stale one is removed. Nothing is reported:
// failures go to the occurrence log.
#include <QString>

class Database;

void FazBackup(const QString& Diretorio, Database& Banco);
// The backup taken while the desk works: each table file of "Dados" is copied through the
// database's own connection with SQLite's online backup (a consistent copy, the tables left open
// under the windows), any other file as it is. Failures go to the occurrence log; true when every
// file was copied.
bool FazBackupComTabelasAbertas(const QString& Diretorio, Database& Banco);
// All or nothing: the backup is copied beside the tables and its tables brought up to the data model
// of these programs, rows kept (a backup of an earlier version never runs under this one as it
// is); only then does each file take its live name, the tables held exclusively. A failure at any
// step leaves the data folder as it was.
void RestauraBackup(const QString& Diretorio, Database& Banco);
