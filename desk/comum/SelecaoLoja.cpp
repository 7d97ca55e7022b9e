/*
 * Holds the store picker's data: stores whose STATUS is 'D' are filtered out, and each store gets
 * its branch name by a lookup into the distributors. Abre opens the distributors before the stores
 * that look names up in them, and Fecha closes them in reverse order.
 */
#include "desk/comum/SelecaoLoja.h"

#include "desk/comum/ListaLojas.h"

SelecaoLoja::SelecaoLoja(Database& banco)
    : tblDISTRIBUIDORAS(banco, QStringLiteral("DISTRIBUIDORAS")), tblCLIENTES(banco, QStringLiteral("CLIENTES")) {
  tblCLIENTES.setReadOnly(true);
  tblCLIENTES.setFilter(QStringLiteral("STATUS <> 'D'"));
  tblCLIENTES.setFiltered(true);
  tblCLIENTES.addLookupField(QStringLiteral("NORVA"), TipoCampo::Texto, 60, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             tblDISTRIBUIDORAS, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"),
                             QStringLiteral("NOME_ENTIDADE_COMERCIAL"));
}

void SelecaoLoja::Abre() {
  tblDISTRIBUIDORAS.open();
  tblCLIENTES.open();
}

void SelecaoLoja::Fecha() {
  tblCLIENTES.close();
  tblDISTRIBUIDORAS.close();
}

bool SelecaoLoja::Escolhe(int linha, const QString& promocaoDigitada, bool mostraPromocao, LojaEscolhida& escolha) {
  if (!tblCLIENTES.active() || linha < 0 || linha >= tblCLIENTES.recordCount()) return false;
  // setRecNo counts records from 1, while the picker's rows count from 0.
  tblCLIENTES.setRecNo(linha + 1);
  escolha.Ent1 = tblCLIENTES.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger();
  escolha.Ent2 = tblCLIENTES.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat();
  escolha.PromocaoNegociada = mostraPromocao ? promocaoDigitada.trimmed() : QString();
  escolha.Texto = ListaLojas::TextoLoja(tblCLIENTES);
  return true;
}
