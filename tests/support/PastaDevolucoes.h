#pragma once
// An installed data folder with what the returns work on: stores of branch 1006 in SP, products
// with their return periods, invoices with items whose values divide unevenly (so that
// proration shows its rounding) and the items' return terms.
#include <QDate>

#include "tests/support/PastaInstalada.h"
#include "tests/support/Perguntas.h"

class PastaDevolucoes : public PastaInstalada {
 protected:
  static constexpr int Filial = 1006;
  static constexpr int Loja = 1234;
  static constexpr int OutraLoja = 4321;

  void SetUp() override;
  void TearDown() override;

  void loja(int codigo);
  void produto(double codigo, int prazo);
  Valores chave(qint64 nota, const QDate& emissao, int loja = Loja);
  void nota(qint64 numero, const QDate& emissao, int loja = Loja);
  // Its values derive from `total`: VALOR_BRUTO total * 1.1, VALOR_ICMS total * 0.18, and fixed taxes and discounts.
  void item(qint64 nota, const QDate& emissao, double produto, int quantidade, double total);
  void termos(double produto, const QVariant& aceita, const QVariant& prazo);
};
