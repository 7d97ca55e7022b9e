#pragma once
// The rules of the merchandise returns, without the window: the store's recent invoices and
// their items, the return requests with their returned items, the return period, the entry of a
// returned quantity with its proration and the request's totals.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

#include "core/db/Conversoes.h"
#include "core/db/Query.h"
#include "core/db/Table.h"

class Devolucoes {
 public:
  // What the rules ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    // The store picker without the negotiated promotion; 1 with the chosen store.
    virtual int SelecionaLoja(int& Ent1, double& Ent2) = 0;
    // Selects the store list's entry of that store code and runs the store change.
    virtual void SelecionaLojaDaLista(int codigo) = 0;
    // After the rows of the grids changed.
    virtual void AtualizaGrades() = 0;
  };

  Devolucoes(Database& banco, Janela& janela);

  std::function<QDateTime()> Agora = [] { return DataHoraAtual(); };

  // The earliest permitted issue date: four days back, and one more per Saturday or Sunday among them.
  static QDateTime CalculaDataMinimaEmissao(const QDateTime& agora);

  void FormCreate();
  void cmbxClienteChange(int codigo);
  void rdbtnEmissaoTodasClick();                 // the store's invoices of every permitted day
  void DateTimePicker1Change(const QDate& dia);  // its invoices of that day
  void spdbtnNovoPedidoClick();
  // A key typed on the items grid; a double click passes the character of code 1.
  void bvDBGrid2KeyPress(QChar tecla);
  bool VerificaPrazoDevolucao();
  void tblDEVOLUCAOAfterScroll();
  // Moves the invoice cursors to the invoice item of the returned item under its cursor; they
  // stay (false) when it lies outside the invoice filter.
  bool LocalizaItemDevolvido();
  // The test export of the current request into the folder; the file's path, empty when none.
  QString GeraArquivo(const QString& pasta);
  void RecalculaTotais();

  // The returned quantity of the invoice item under the items cursor in the current request; 0 when none.
  int QuantidadeDevolvida() const;
  // "Qtd dev" and "Vlr total dev" of an invoice item row, blank when the request does not hold it.
  void CalculaItem(DataSet& item);
  bool TemSolicitacao();

  QString CodigoLoja = QStringLiteral("999999");
  QDateTime DataMinimaEmissao;

  Table tblNOTAS_FISCAIS, tblITENS_DA_NOTA_FISCAL, tblPRODUTOS, tblPRODUTOSPrazo, tblDEVOLUCAO, tblITENSNFDEVOL;

 private:
  struct Termos {
    bool aceita = true;
    int dias = 4;
  };
  Termos termosDoItem();
  void abreTabelas();
  void trocaProdutos(const QString& uf);
  bool leQuantidade(const QString& texto, int& q);
  void gravaQuantidade(int q);
  void removeItem();
  bool localizaDevolvido();
  QString chaveItem(const DataSet& item) const;

  Database& banco_;
  Janela& janela_;
  // The returned quantities of the current request, by invoice key and product.
  QHash<QString, int> quantidades_;
};
