#pragma once
// The rules of the bills window: a store's bills to pay, all of them or those of one issue or
// due date, the invoice instalments of the current bill and whether that bill has a bank slip.
// The bills grid reads through a cursor of its own over the same rows, so painting never moves
// the current bill.
#include <QDate>
#include <QList>
#include <QString>

#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/comum/ModeloGrade.h"
#include "desk/notas/BoletoBancario.h"

class TitulosPagar {
 public:
  // What the rules ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void HabilitaBloqueto(bool habilitado) = 0;  // spdbtnVisBloqueto
  };

  TitulosPagar(Database& banco, Janela& janela);

  // Switches to the store's bills, all of them; the no-store entry changes nothing.
  void cmbxClienteChange(int codigo);
  // The store's bills, and with Somente those of Data: issue date when Emissao, else due date.
  // Nothing happens before a store is chosen.
  void FiltraData(bool Somente, bool Emissao, const QDate& Data);
  // Makes the bill of the grid's row current.
  void SelecionaTitulo(int linha);
  // The slip address of the current bill; an address that cannot be built is told to the user
  // and gives an empty text.
  QString EnderecoBloqueto();

  bool BloquetoHabilitado();  // the current bill's series, as an integer, is not 0
  TituloBoleto TituloAtual() const;

  ModeloGrade& Titulos() { return titulos_; }
  ModeloGrade& Parcelas() { return parcelas_; }
  static const QList<ColunaDaGrade>& ColunasTitulos();
  static const QList<ColunaDaGrade>& ColunasParcelas();

  QString CodigoLoja;
  Table tblTITULOS_PAGAR;
  // TITULOS_NOTA_FISCAL has no index by bill: the instalments come from a query on the bill.
  Query tblTITNOT;

 private:
  void filtra(const QString& filtro);
  void tblTITULOS_PAGARAfterScroll();

  Janela& janela_;
  Table leitorTitulos_;
  ModeloGrade titulos_, parcelas_;
};
