#include "desk/comum/DadosPrincipal.h"

DadosPrincipal::DadosPrincipal() {
  // The product views show their rows in description order.
  tblPRODUTOS.setIndexName(QStringLiteral("IDX_DESCRICAO"));
  tblPRODUTOS_TEMP.setIndexName(QStringLiteral("IDX_DESCRICAO"));
  tblCLIENTES.setIndexName(QStringLiteral("CLIENTE_I"));
  tblCLIENTES.addLookupField(QStringLiteral("NORVA"), TipoCampo::Texto, 60, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             tblDISTRIBUIDORAS, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             QStringLiteral("NOME_ENTIDADE_COMERCIAL"));
  // Items and status rows follow the order under the order table's cursor.
  const QString chavePedido = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO");
  tblITENS_DOS_PEDIDOS_DE_VENDA.setMasterSource(&tblPEDIDOS_DE_VENDA, chavePedido);
  tblSTATUS_EM_PEDIDOS.setIndexFieldNames(chavePedido);
  tblSTATUS_EM_PEDIDOS.setMasterSource(&tblPEDIDOS_DE_VENDA, chavePedido);
}
