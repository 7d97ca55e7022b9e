#pragma once
// The promotions browser's rules: a store's promotions that have not ended, and for the chosen one
// its conditions and its items (descriptions from the product table of the store's state).
#include <QStringList>

#include "core/db/Query.h"
#include "desk/produtos/VisaoProdutos.h"

class Database;

// The current promotion's fields as the edits show them; all empty when none is shown.
struct CamposPromocao {
  QString Condicao, DataInicial, DataFinal, NumeroMinimoItens, ValorMinimo, QtdeMinima, Regra;
  bool operator==(const CamposPromocao&) const = default;
};

class Promocoes {
 public:
  explicit Promocoes(Database& banco);

  // The store's promotions in force ("000777 - DESCRIÇÃO", the code as a number), or the single
  // "<Não há promoções ativas>" holding SemValor; a negative store is none. False when the tables
  // cannot be read: the database failure rule is applied.
  bool CarregaLoja(int loja, QList<EntradaLista>& entradas);
  // Shows a promotion of the store loaded last: its fields, and its items in Itens(). SemValor
  // or a promotion that is gone shows empty fields and no item.
  CamposPromocao Mostra(int codigo);
  // Item grid rows: DESCRICAO_DO_PRODUTO, CODIGO_DO_PRODUTO, PERCENTUAL_DE_DESCONTO,
  // QUANTIDADE_MINIMA, VALOR_MINIMO, ITEM_OBRIGATORIO_DESC.
  DataSet& Itens() { return itens_; }

 private:
  QString sqlItens() const;

  Database& banco_;
  Query itens_;
  QString lojaCarregada_, catalogo_;
};
