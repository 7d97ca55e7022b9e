/*
 * Puts a main window in the state the orders page expects once start-up is over. Its offline
 * database points at the data folder with the session password, its five order tables are open,
 * and the first store is chosen.
 */
#include "tests/support/PrincipalAberto.h"

#include <QComboBox>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "desk/principal/TfrmPrincipal.h"

void AbrePrincipal(TfrmPrincipal& janela, const QString& pastaDados) {
  DadosPrincipal& dados = janela.dados();
  dados.dtbsOffLine.setPasta(pastaDados);
  dados.dtbsOffLine.addPassword(SenhaSessao());
  for (Table* t : {&dados.tblDISTRIBUIDORAS, &dados.tblCLIENTES, &dados.tblSTATUS_EM_PEDIDOS,
                   &dados.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados.tblPEDIDOS_DE_VENDA})
    t->open();
  BancoDadosOK = true;
  janela.PopulaComboClientes();
  janela.cmbxCliente->setCurrentIndex(0);
  // This is called directly because setCurrentIndex emits no change signal when index 0 was
  // already current.
  janela.cmbxClienteChange();
}
