#pragma once
// The rows of a table's old file carried into its new one, over the fields both have, in one
// transaction of the new file. A row the new table refuses (a key already there, a required value
// missing) is skipped and counted, and the copy goes on. A value the new field cannot hold as it
// is (a text or number cut, a number rounded, a date that would lose its time or become a number)
// stops the copy: carried changed, the true value would live on only in the old file. That and
// any other error end the copy, throw, and leave the new file without any of the rows.
#include <QList>
#include <QPair>
#include <QStringList>

class Field;
class Table;

class CargaLinhas {
 public:
  CargaLinhas(Table& origem, Table& destino) : origem_(origem), destino_(destino) {}
  void executa();

  int copiadas() const { return copiadas_; }
  int recusadas() const { return recusadas_; }
  // The first refused rows, by their position in the old table and the reason.
  const QStringList& exemplos() const { return exemplos_; }

  static constexpr int MaximoExemplos = 10;

 private:
  QString recusaDaLinha(const QList<QPair<Field*, Field*>>& campos, int posicao);  // empty when posted
  void copiaLinha(const QList<QPair<Field*, Field*>>& campos, int posicao);
  Table& origem_;
  Table& destino_;
  int copiadas_ = 0, recusadas_ = 0;
  QStringList exemplos_;
};
