/*
 * Shows a store's invoices with their items, product lots and bills, and prints the invoice under
 * the cursor. Two sets of read-only tables read the same data. The tbl* tables carry the window's
 * cursor and detail links, while leitorNotas_ and leitorItens_ feed the grids notas_ and itens_,
 * built from ColunasNotas and ColunasItens. Items, bills and the item reader follow the current
 * invoice, lots follow the current item, and items show a description looked up in the state's
 * product table. Choosing a store opens the tables and filters by store; a date narrows to one
 * issue day; clearing the store closes everything.
 */
#include "desk/notas/EspelhoNF.h"

#include <QStringList>
#include <QVariantHash>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/Formatos.h"
#include "core/db/ErroBanco.h"
#include "core/gui/Medidas.h"
#include "desk/comum/ListaLojas.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/RelNF.h"

namespace {
// Invoice totals get a wider format than item amounts; rates use a percentage format.
const QString FormatoNota = QStringLiteral("R$ ###,##0.00");
const QString FormatoItem = QStringLiteral("R$ ##,##0.00");
const QString FormatoTaxa = QStringLiteral("#0.00%");

void descricaoDoProduto(Table& itens, Table& produtos) {
  // Adds a 40-character field matched by CODIGO_DO_PRODUTO into produtos. abreTabelas opens
  // tblPRODUTOS ahead of the item tables.
  itens.addLookupField(QStringLiteral("DESCRICAO_DO_PRODUTO"), TipoCampo::Texto, 40, QStringLiteral("CODIGO_DO_PRODUTO"),
                       produtos, QStringLiteral("CODIGO_DO_PRODUTO"), QStringLiteral("DESCRICAO_DO_PRODUTO"));
}
}  // namespace

EspelhoNF::EspelhoNF(Database& banco)
    : tblNOTAS_FISCAIS(banco, QStringLiteral("NOTAS_FISCAIS")),
      tblITENS_DA_NOTA_FISCAL(banco, QStringLiteral("ITENS_DA_NOTA_FISCAL")),
      tblLOTES_DO_PRODUTO(banco, QStringLiteral("LOTES_DO_PRODUTO")),
      tblTITULOS_NOTA_FISCAL(banco, QStringLiteral("TITULOS_NOTA_FISCAL")),
      tblPRODUTOS(banco),
      banco_(banco),
      leitorNotas_(banco, QStringLiteral("NOTAS_FISCAIS")),
      leitorItens_(banco, QStringLiteral("ITENS_DA_NOTA_FISCAL")),
      notas_(leitorNotas_, ColunasNotas()),
      itens_(leitorItens_, ColunasItens()) {
  // Every table is read-only, so nothing in this window writes.
  for (Table* t : {&tblNOTAS_FISCAIS, &tblITENS_DA_NOTA_FISCAL, &tblLOTES_DO_PRODUTO, &tblTITULOS_NOTA_FISCAL, &tblPRODUTOS,
                   &leitorNotas_, &leitorItens_})
    t->setReadOnly(true);
  // The same index on both invoice tables keeps grid row N and tblNOTAS_FISCAIS record N+1 the
  // same invoice, which MudaNota relies on.
  tblNOTAS_FISCAIS.setIndexName(QStringLiteral("IDX_DATA"));
  leitorNotas_.setIndexName(QStringLiteral("IDX_DATA"));
  // The item reader follows tblNOTAS_FISCAIS, not leitorNotas_, so the item grid lists the items
  // of the window's current invoice.
  for (Table* t : {&tblITENS_DA_NOTA_FISCAL, &tblTITULOS_NOTA_FISCAL, &leitorItens_})
    t->setMasterSource(&tblNOTAS_FISCAIS, ChaveNotaFiscal);
  // Lots match on the invoice key plus the product code of the current item.
  tblLOTES_DO_PRODUTO.setMasterSource(&tblITENS_DA_NOTA_FISCAL, ChaveNotaFiscal + QStringLiteral(";CODIGO_DO_PRODUTO"));
  descricaoDoProduto(tblITENS_DA_NOTA_FISCAL, tblPRODUTOS);
  // The lookup goes on both item tables, so the grid reader can show the description too.
  descricaoDoProduto(leitorItens_, tblPRODUTOS);
}

const QList<ColunaDaGrade>& EspelhoNF::ColunasNotas() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(FormatoNota);
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"), QStringLiteral("Nota fiscal"), {}, 14},
      {QStringLiteral("CODIGO_REDUZIDO"), QStringLiteral("Cód Red"), {}, 7},
      {QStringLiteral("DATA_EMISSAO_NF_SAIDA"), QStringLiteral("Data emissão"), {}, 12},
      {QStringLiteral("VALOR_TOTAL_DA_NOTA"), QStringLiteral("Valor total"), FormatoNota, valor},
      {QStringLiteral("VALOR_LIQUIDO_DA_NOTA"), QStringLiteral("Valor líquido"), FormatoNota, valor},
      {QStringLiteral("VALOR_BASE_ICMS_TOTAL"), QStringLiteral("Valor base ICMS"), FormatoNota, valor},
      {QStringLiteral("VALOR_ICMS_TOTAL"), QStringLiteral("Valor ICMS"), FormatoNota, valor},
      {QStringLiteral("VALOR_BASE_CALCULO_RED"), QStringLiteral("Vlr base calc red"), FormatoNota, valor},
      {QStringLiteral("VALOR_ICMS_BASE_CALC_RED"), QStringLiteral("Vlr ICMS base calc red"), FormatoNota, valor},
      {QStringLiteral("VALOR_BASE_CALCULO_ST"), QStringLiteral("Vlr base calc ST"), FormatoNota, valor},
      {QStringLiteral("VALOR_ST"), QStringLiteral("Valor ST"), FormatoNota, valor},
      {QStringLiteral("VALOR_ICMS_COM_ST"), QStringLiteral("Vlr ICMS ST"), FormatoNota, valor},
      {QStringLiteral("VALOR_DESCONTO_PRECO"), QStringLiteral("Vlr desc preço"), FormatoNota, valor},
      {QStringLiteral("VALOR_DESCONTO_PADRAO"), QStringLiteral("Vlr desc padrão"), FormatoNota, valor},
      {QStringLiteral("VALOR_DESCONTO_PROMOC"), QStringLiteral("Vlr desc prom"), FormatoNota, valor},
      {QStringLiteral("VALOR_DESCONTO_ITEM"), QStringLiteral("Vlr desc itens"), FormatoNota, valor},
      {QStringLiteral("VALOR_BASE_CALCULO_IPI"), QStringLiteral("Vlr base calc IPI"), FormatoNota, valor},
      {QStringLiteral("VALOR_IPI"), QStringLiteral("Valor IPI"), FormatoNota, valor},
      {QStringLiteral("VALOR_REPASSE"), QStringLiteral("Valor repasse"), FormatoNota, valor},
      {QStringLiteral("VALOR_DESPESAS"), QStringLiteral("Valor despesas"), FormatoNota, valor},
      {QStringLiteral("VALOR_FRETE"), QStringLiteral("Valor frete"), FormatoNota, valor},
      {QStringLiteral("CODIGO_CFOP1"), QStringLiteral("CFOP 1"), {}, 6},
      {QStringLiteral("CODIGO_CFOP2"), QStringLiteral("CFOP 2"), {}, 6},
      {QStringLiteral("CHAVE_DE_ACESSO"), QStringLiteral("Chave de acesso"), {}, 44},
      {QStringLiteral("CHAVE_DE_DADOS"), QStringLiteral("Chave de dados"), {}, 36},
  };
  return colunas;
}

const QList<ColunaDaGrade>& EspelhoNF::ColunasItens() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(FormatoItem);
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("CODIGO_DO_PRODUTO"), QStringLiteral("Produto"), {}, 8},
      {QStringLiteral("DESCRICAO_DO_PRODUTO"), QStringLiteral("Descrição"), {},
       CaracteresDoCampo(QStringLiteral("PRODUTOS"), QStringLiteral("DESCRICAO_DO_PRODUTO"))},
      {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), {}, 6},
      {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor unitário"), FormatoItem, valor},
      {QStringLiteral("VALOR_BRUTO"), QStringLiteral("Valor bruto"), FormatoItem, valor},
      {QStringLiteral("VALOR_TOTAL_ITEM"), QStringLiteral("Vlr total item"), FormatoItem, valor},
      {QStringLiteral("PRECO_FABRICA"), QStringLiteral("Prc fábrica"), FormatoItem, valor},
      {QStringLiteral("PRECO_CONSUMIDOR"), QStringLiteral("Prc cons"), FormatoItem, valor},
      {QStringLiteral("PERCENTUAL_REPASSE_ITEM"), QStringLiteral("% repasse"), FormatoTaxa, 8},
      {QStringLiteral("VALOR_REPASSE"), QStringLiteral("Vlr repasse"), FormatoItem, valor},
      {QStringLiteral("PERCENTUAL_DESCONTO_PRECO"), QStringLiteral("% desc preço"), FormatoTaxa, 8},
      {QStringLiteral("VALOR_DESCONTO_PRECO"), QStringLiteral("Vlr desc preço"), FormatoItem, valor},
      {QStringLiteral("PERCENTUAL_DESCONTO_ITEM"), QStringLiteral("% desc item"), FormatoTaxa, 8},
      {QStringLiteral("VALOR_DESCONTO_ITEM"), QStringLiteral("Vlr desc item"), FormatoItem, valor},
      {QStringLiteral("PERCENTUAL_DESC_PADRAO"), QStringLiteral("% desc padrão"), FormatoTaxa, 8},
      {QStringLiteral("VALOR_DESCONTO_PADRAO"), QStringLiteral("Vlr desc padrão"), FormatoItem, valor},
      {QStringLiteral("PERCENTUAL_DESC_PROMOC"), QStringLiteral("% desc prom"), FormatoTaxa, 8},
      {QStringLiteral("VALOR_DESCONTO_PROMOC"), QStringLiteral("Vlr desc prom"), FormatoItem, valor},
      {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("Alíq ICMS"), FormatoTaxa, 8},
      {QStringLiteral("BASE_DE_CALCULO_ICMS"), QStringLiteral("Base calc ICMS"), FormatoItem, valor},
      {QStringLiteral("VALOR_ICMS"), QStringLiteral("Valor ICMS"), FormatoItem, valor},
      {QStringLiteral("VALOR_BASE_CALCULO_RED"), QStringLiteral("Vlr base calc red"), FormatoItem, valor},
      {QStringLiteral("VALOR_ICMS_BASE_CALC_RED"), QStringLiteral("Vlr ICMS base calc red"), FormatoItem, valor},
      {QStringLiteral("VALOR_BASE_ST"), QStringLiteral("Vlr base ST"), FormatoItem, valor},
      {QStringLiteral("VALOR_ST"), QStringLiteral("Valor ST"), FormatoItem, valor},
      {QStringLiteral("VALOR_BASE_CALC_ICMS_ST"), QStringLiteral("Vlr base calc ICMS ST"), FormatoItem, valor},
      {QStringLiteral("VALOR_ICMS_ST"), QStringLiteral("Vlr ICMS ST"), FormatoItem, valor},
      {QStringLiteral("PERCENTUAL_IPI"), QStringLiteral("% IPI"), FormatoTaxa, 8},
      {QStringLiteral("VALOR_BASE_IPI"), QStringLiteral("Vlr base IPI"), FormatoItem, valor},
  };
  return colunas;
}

// The date picker starts at today.
void EspelhoNF::FormCreate() { Emissao = Hoje(); }

void EspelhoNF::cmbxClienteChange(int codigo) {
  // No store closes the tables and empties the grids instead of opening anything.
  if (codigo == SemLoja) {
    fecha();
    return;
  }
  CodigoLoja = QString::number(codigo);
  // The state picks which product table the descriptions come from.
  UF = UFDaLoja(banco_, codigo);
  abreTabelas();
  // A store change always shows all of the store's invoices, whatever date is set.
  rdbtnEmissaoTodasClick();
}

// The state's product table is named anew only when the state changed.
void EspelhoNF::abreTabelas() {
  try {
    // For a state "SP" the name is "PRODUTOSSP.DB".
    const QString produtos = QStringLiteral("PRODUTOS") + UF + QStringLiteral(".DB");
    if (tblPRODUTOS.tableName() != produtos) {
      // The table is closed before it is renamed; it reopens in the loop below.
      tblPRODUTOS.close();
      tblPRODUTOS.setTableName(produtos);
    }
    // Products open first so the lookups have their source, and masters open before their details.
    for (Table* t : {&tblPRODUTOS, &tblNOTAS_FISCAIS, &leitorNotas_, &tblITENS_DA_NOTA_FISCAL, &leitorItens_,
                     &tblLOTES_DO_PRODUTO, &tblTITULOS_NOTA_FISCAL})
      if (!t->active()) t->open();
  } catch (const ErroBanco&) {
    // The error is reported, and tables opened before the failure stay open.
    FalhaAberturaBanco();
  }
}

// No store, no invoices: nothing is left to filter or print.
void EspelhoNF::fecha() {
  // An empty code makes both filter handlers and TemNota do nothing until a store is chosen again.
  CodigoLoja.clear();
  // Details close before their masters. tblPRODUTOS stays open and keeps its name for the next
  // store.
  for (Table* t : {&tblLOTES_DO_PRODUTO, &tblTITULOS_NOTA_FISCAL, &leitorItens_, &tblITENS_DA_NOTA_FISCAL, &leitorNotas_,
                   &tblNOTAS_FISCAIS})
    t->close();
  // The grids reload after their readers are closed.
  notas_.Recarrega();
  itens_.Recarrega();
}

void EspelhoNF::rdbtnEmissaoTodasClick() {
  // With no store there is nothing to filter.
  if (CodigoLoja.isEmpty()) return;
  filtra(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + CodigoLoja);
}

void EspelhoNF::DateTimePicker1Change() {
  if (CodigoLoja.isEmpty()) return;
  // For store 12 this gives "CODIGO_DA_ENT_COMERCIAL_2 = 12 and DATA_EMISSAO_NF_SAIDA = '…'", with
  // the date as FormataData writes it.
  filtra(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + CodigoLoja + QStringLiteral(" and DATA_EMISSAO_NF_SAIDA = '") +
         FormataData(Emissao) + QLatin1Char('\''));
}

// The grid's cursor shows the same rows in the same order as the window's.
void EspelhoNF::filtra(const QString& filtro) {
  for (Table* t : {&tblNOTAS_FISCAIS, &leitorNotas_}) {
    t->setFilter(filtro);
    t->setFiltered(true);
  }
  notas_.Recarrega();
  // The cursor moves to the first invoice that passes the filter before the items reload, so the
  // item grid shows that invoice's items.
  if (tblNOTAS_FISCAIS.active()) tblNOTAS_FISCAIS.first();
  itens_.Recarrega();
}

void EspelhoNF::MudaNota(int linha) {
  // Grid rows count from 0 and recNo from 1, so row 2 is record 3. Rows out of range and closed
  // tables are ignored.
  if (!tblNOTAS_FISCAIS.active() || linha < 0 || linha >= tblNOTAS_FISCAIS.recordCount()) return;
  // Choosing the row already current skips the item reload.
  if (tblNOTAS_FISCAIS.recNo() == linha + 1) return;
  tblNOTAS_FISCAIS.setRecNo(linha + 1);
  itens_.Recarrega();
}

void EspelhoNF::MudaItem(int linha) {
  if (!tblITENS_DA_NOTA_FISCAL.active() || linha < 0 || linha >= tblITENS_DA_NOTA_FISCAL.recordCount()) return;
  // Moving the item cursor moves the lots through their master link.
  tblITENS_DA_NOTA_FISCAL.setRecNo(linha + 1);
}

bool EspelhoNF::TemNota() { return !CodigoLoja.isEmpty() && tblNOTAS_FISCAIS.active() && !tblNOTAS_FISCAIS.isEmpty(); }

// The one invoice under the cursor, found by its whole key.
void EspelhoNF::spdbtnImprimirClick() {
  // Printing needs an invoice under the cursor and a printer.
  if (!TemNota() || !ExigeImpressora()) return;
  QStringList condicoes;
  QVariantHash parametros;
  // Each key field becomes a named parameter from the current row, so a key "A;B" gives "A = :A
  // and B = :B".
  for (const QString& campo : ChaveNotaFiscal.split(QLatin1Char(';'))) {
    condicoes << campo + QStringLiteral(" = :") + campo;
    parametros.insert(campo, tblNOTAS_FISCAIS.fieldByName(campo).value());
  }
  // The query and its parameters select only this invoice; the store's state is passed along with
  // them.
  ImprimeNotasFiscais(banco_, UF, QStringLiteral("select * from NOTAS_FISCAIS where ") + condicoes.join(QStringLiteral(" and ")),
                      parametros);
}
