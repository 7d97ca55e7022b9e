#pragma once
// The data model of the data folder, written once as data: every table with its fields in
// their order, types, sizes and required flags, its primary key and its secondary indexes.
// It lays out the installed data folder and serves the structure file and the repair.
#include <QList>
#include <QString>

#include "core/db/Estrutura.h"

const QList<DefinicaoTabela>& ModeloDados();

// "CLIENTES", "clientes.db" and "CLIENTES.DB" name the same table; nullptr when unknown.
const DefinicaoTabela* TabelaDoModelo(const QString& nome);
