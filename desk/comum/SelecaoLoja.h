#pragma once
// The choice of the store picker, without the window: the stores that are not deactivated,
// with their branch names, and what the picker hands back for the store under the cursor.
#include <QString>

#include "core/db/Table.h"

struct LojaEscolhida {
  int Ent1 = 0;
  double Ent2 = 0;
  QString PromocaoNegociada;
  QString Texto;  // as the main window's store list shows the store
};

class SelecaoLoja {
 public:
  explicit SelecaoLoja(Database& banco);

  void Abre();
  void Fecha();
  Table& Lojas() { return tblCLIENTES; }

  // The store of row `linha` (from 0); false when there is none, so that no order is created
  // for a store that does not exist.
  bool Escolhe(int linha, const QString& promocaoDigitada, bool mostraPromocao, LojaEscolhida& escolha);

 private:
  Table tblDISTRIBUIDORAS;
  Table tblCLIENTES;
};
