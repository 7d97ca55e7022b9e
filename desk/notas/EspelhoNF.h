#pragma once
// The rules of the invoice browser, without the window: the store and issue day pick the
// invoices; under the invoice cursor lie its items and bills, under the item cursor its batches.
// The grids read cursors of their own, so painting never moves the window's cursors.
#include <QDate>
#include <QString>
#include <functional>

#include "core/db/Table.h"
#include "desk/comum/ModeloGrade.h"

class EspelhoNF {
 public:
  explicit EspelhoNF(Database& banco);

  std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

  QString CodigoLoja;  // empty while no store is chosen
  QString UF;
  QDate Emissao;       // the picker's day

  Table tblNOTAS_FISCAIS, tblITENS_DA_NOTA_FISCAL, tblLOTES_DO_PRODUTO, tblTITULOS_NOTA_FISCAL, tblPRODUTOS;

  // The picker's day is today.
  void FormCreate();
  // The store of the list entry: all its invoices. The no-store entry shows none.
  void cmbxClienteChange(int codigo);
  // All the store's invoices, or those of the picker's day.
  void rdbtnEmissaoTodasClick();
  void DateTimePicker1Change();
  // The report of the invoice under the cursor.
  void spdbtnImprimirClick();

  // The grids' cursors moved to a row (from 0).
  void MudaNota(int linha);
  void MudaItem(int linha);
  bool TemNota();

  ModeloGrade& Notas() { return notas_; }
  ModeloGrade& Itens() { return itens_; }
  static const QList<ColunaDaGrade>& ColunasNotas();
  static const QList<ColunaDaGrade>& ColunasItens();

 private:
  void abreTabelas();
  void fecha();
  void filtra(const QString& filtro);
  void recarregaItens();

  Database& banco_;
  Table leitorNotas_, leitorItens_;
  ModeloGrade notas_, itens_;
};
