/*
 * Adds one store row to CLIENTES under a fixed name, keys it by branch and store code, then makes
 * the table durable with SalvaTabela.
 */
#pragma once
// The store the benches work for, of the first branch that the installed data brings.
#include <QDate>

#include "core/AcessoBanco.h"
#include "core/db/Database.h"
#include "core/db/Table.h"

inline void InsereLoja(Database& banco, int filial, int loja, const QString& uf = {}, const QDate& precos = {}) {
  Table clientes(banco, QStringLiteral("CLIENTES"));
  clientes.open();
  clientes.append();
  clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(filial);
  clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(loja);
  clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("DROGARIA CENTRAL"));
  // An empty state or a default, invalid date leaves that column as the new row has it.
  if (!uf.isEmpty()) clientes.fieldByName(QStringLiteral("UF")).setAsString(uf);
  if (precos.isValid()) clientes.fieldByName(QStringLiteral("ATUALIZACAO_PRECOS")).setAsDate(precos);
  clientes.post();
  SalvaTabela(clientes);
}
