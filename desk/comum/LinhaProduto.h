#pragma once
// The product row under the product grid's cursor, as the item operations read it. The grid's
// model (catalogue or scratch table) gives it; the item operations never move its cursor.
#include <QString>

class LinhaProduto {
 public:
  virtual ~LinhaProduto() = default;
  virtual bool Vazia() const = 0;  // no row under the cursor: an empty catalogue or view
  virtual qint64 CodigoProduto() const = 0;
  virtual QString DescricaoProduto() const = 0;
  virtual QString CodigoDeBarras() const = 0;
  virtual double PrecoFabrica() const = 0;
};
