#include "desk/DadosPrincipal.h"

DadosPrincipal::DadosPrincipal() {
  tblCLIENTES.setIndexName(QStringLiteral("CLIENTE_I"));
  tblCLIENTES.addLookupField(QStringLiteral("NORVA"), TipoCampo::Texto, 60, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             tblDISTRIBUIDORAS, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             QStringLiteral("NOME_ENTIDADE_COMERCIAL"));
}
