#pragma once
// The checks of an order against the rules of the promotions its items ask for: items below
// their promotion's minimum quantity or minimum value, and mandatory items of those promotions
// that the order does not hold. The findings are advice; the window shows them.
#include <QList>
#include <QStringList>

class Database;

struct AchadosValidacao {
  // Each line: promotion, product, description, minimum, requested.
  QList<QStringList> quantidadeMinima;
  QList<QStringList> valorMinimo;
  // Each line: promotion, product, description.
  QList<QStringList> itensObrigatorios;

  bool vazio() const { return quantidadeMinima.isEmpty() && valorMinimo.isEmpty() && itensObrigatorios.isEmpty(); }
};

// Runs the three checks on the order (branch, store, number); an engine error (a missing product
// table of the store's state included) is raised.
AchadosValidacao VerificaPedido(Database& Banco, int Ent1, qint64 Ent2, qint64 Numero);
