#pragma once
// The installed data folder: every table of the data model, empty, and the one row of the
// system options, as the distributor's installation brings it. Only the build (the data folder
// beside the programs) and tests lay one out: the system never creates tables from nothing.
#include <QList>
#include <QString>

// Creates `pasta` readable by its owner only when it does not exist and every table in it,
// replacing table files of the same names. Engine failures raise ErroBanco.
void CriaDadosInstalados(const QString& pasta);

// Brings a data folder that an earlier build laid out up to the data model, keeping its rows: a
// table the model added is created, and a table whose definition the model has changed is
// re-created with its rows carried over, replacing the old file only once every row was copied.
// `senha` opens the tables the desk has protected. Returns the names of the tables created or
// re-created. Engine failures raise ErroBanco and leave the table as it was.
QStringList AtualizaDadosInstalados(const QString& pasta, const QString& senha);
// The same for the tables the folder holds only (a copy of a data folder of another version): a
// table it lacks is not created, and one the model does not know, or a damaged one (left for the
// validation), stays as it is.
QStringList AcertaTabelasAoModelo(const QString& pasta, const QString& senha);

// The distributor's branches, as the installed data folder brings them in DISTRIBUIDORAS and as
// the store list names them.
struct FilialDistribuidora {
  int codigo;
  QString nome;
};
const QList<FilialDistribuidora>& FiliaisDistribuidora();
