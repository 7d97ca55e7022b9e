/*
 * Chooses the index that each table's rows follow. Adds to the clients a 60-character lookup field
 * that shows the distributor name whose code matches the client's.
 */
#include "desk/DadosPrincipal.h"

DadosPrincipal::DadosPrincipal() {
  // The product views show their rows in description order.
  tblPRODUTOS.setIndexName(QStringLiteral("IDX_DESCRICAO"));
  tblPRODUTOS_TEMP.setIndexName(QStringLiteral("IDX_DESCRICAO"));
  tblCLIENTES.setIndexName(QStringLiteral("CLIENTE_I"));
  tblCLIENTES.addLookupField(QStringLiteral("NORVA"), TipoCampo::Texto, 60, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             tblDISTRIBUIDORAS, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             QStringLiteral("NOME_ENTIDADE_COMERCIAL"));
}
