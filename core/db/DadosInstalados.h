#pragma once
// The installed data folder: every table of the data model, empty, and the one row of the
// system options, as the distributor's installation brings it. Only the build (the data folder
// beside the programs) and tests lay one out: the system never creates tables from nothing.
#include <QList>
#include <QString>

// Creates `pasta` readable by its owner only when it does not exist and every table in it,
// replacing table files of the same names. Engine failures raise ErroBanco.
void CriaDadosInstalados(const QString& pasta);

// The distributor's branches, as the installed data folder brings them in DISTRIBUIDORAS and as
// the store list names them.
struct FilialDistribuidora {
  int codigo;
  QString nome;
};
const QList<FilialDistribuidora>& FiliaisDistribuidora();
