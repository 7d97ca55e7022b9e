#pragma once
// The rules of the sales statistics: the invoices' gross value, net value or count summed per OL
// program, for all stores or one, over all issue dates or between two, and the text each slice
// of the pie shows.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include "core/db/Query.h"

class Database;

class EstatisticasOL {
 public:
  // Positions of "Estatística".
  enum Estatistica { ValorBruto = 0, ValorLiquido = 1, NumeroPedidos = 2 };
  // Positions of "Exibir": what a slice's mark shows.
  enum Exibir {
    ExibeValor = 0,
    ExibePercentual,
    ExibePrograma,
    ExibeProgramaPercentual,
    ExibeProgramaValor,
    ExibeLegenda,
    ExibePercentualTotal,
    ExibeProgramaPercTotal,
  };

  struct Fatia {
    QString programa;
    double valor = 0;
    QString rotulo;  // the mark
    bool operator==(const Fatia&) const = default;
  };

  explicit EstatisticasOL(Database& banco);

  // The data refresh: Loja is a store code, or SemLoja for every store; without Entre all dates
  // count. Dates in the wrong order are told and the refresh goes on. A database failure is told
  // as well and then thrown on.
  void Atualiza(int Loja, bool Entre, const QDate& Inicio, const QDate& Fim);

  // The pie of the rows read by the last refresh; no query runs.
  QList<Fatia> Fatias(int Estatistica, int Exibir) const;

  // A mark: value 1234.5 of program "X" in a total of 2000 reads "1.234,5", "61,73 %", "X",
  // "X 61,73 %", "X 1.234,5", "1.234,5 X", "61,73 % de 2.000", "X 61,73 % de 2.000"; positions
  // beyond the last are the last.
  static QString Rotulo(const QString& Programa, double Valor, double Total, int Exibir);

  // What the legend shows beside a slice's colour: the mark, under the program's name when the
  // mark does not name it ("X\n1.234,5" for the value alone, "X 1.234,5" for name and value).
  static QString Legenda(const Fatia& fatia, int Exibir);

  // The colour of slice `indice` of `quantas`: each slice's colour differs from both its
  // neighbours', the last one's from the first's too, since they meet in the pie.
  static QColor CorDaFatia(int indice, int quantas);

  QString CodigoLoja;  // the store of the last one-store refresh

  Query qryOL;   // every store
  Query qryOLc;  // per store, filtered on the client side

 private:
  struct Linha {
    QString programa;
    double valores[3] = {0, 0, 0};  // by Estatistica
  };
  void abre(Query& consulta, bool Entre, const QDate& Inicio, const QDate& Fim);
  void leLinhas(Query& consulta);

  QList<Linha> linhas_;
};
