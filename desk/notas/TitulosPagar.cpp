/*
 * Keeps two cursors over TITULOS_PAGAR.DB under one index and one filter: tblTITULOS_PAGAR holds
 * the current bill, while leitorTitulos_ feeds the bills grid's model. filtra gives both the same
 * filter, so grid row n is record n+1 of the current-bill cursor. Every move of that cursor runs
 * tblTITULOS_PAGARAfterScroll, which reopens the instalment query on the bill's number and series
 * and tells the window whether the slip button is enabled. The last store code chosen is kept so
 * the date filters can rebuild the store clause.
 */
#include "desk/notas/TitulosPagar.h"

#include "core/db/Conversoes.h"
#include "core/gui/Medidas.h"
#include "desk/comum/ListaLojas.h"

namespace {
const QString Valor = QStringLiteral("R$ ###,##0.00");
const QString Indice = QStringLiteral("CODIGO_DA_ENT2_IDX");
}  // namespace

TitulosPagar::TitulosPagar(Database& banco, Janela& janela)
    : tblTITULOS_PAGAR(banco, QStringLiteral("TITULOS_PAGAR.DB")),
      tblTITNOT(banco),
      janela_(janela),
      leitorTitulos_(banco, QStringLiteral("TITULOS_PAGAR.DB")),
      titulos_(leitorTitulos_, ColunasTitulos()),
      parcelas_(tblTITNOT, ColunasParcelas()) {
  // The same index on both cursors keeps their rows in the same order, which the row-to-record
  // mapping in SelecionaTitulo relies on.
  for (Table* t : {&tblTITULOS_PAGAR, &leitorTitulos_}) {
    t->setIndexName(Indice);
    t->setReadOnly(true);
  }
  // Set here, so the first() or open() in filtra also reloads the instalments for the new first
  // bill.
  tblTITULOS_PAGAR.afterScroll = [this](DataSet&) { tblTITULOS_PAGARAfterScroll(); };
  tblTITNOT.setSQL(QStringLiteral(
      "select NUMERO_NOTA_FISCAL_SAIDA, DATA_EMISSAO_NF_SAIDA, CODIGO_REDUZIDO, DATA_DE_VENCIMENTO_TITULO,"
      " VALOR_DO_TITULO, SEQUENCIA_DO_TITULO, PRAZO, NUMERO_BASE_TITULO, SERIE_DO_TITULO"
      " from TITULOS_NOTA_FISCAL where NUMERO_BASE_TITULO = :TITULO and SERIE_DO_TITULO = :SERIE"
      " order by CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, CODIGO_REDUZIDO,"
      " NUMERO_NOTA_FISCAL_SAIDA, DATA_EMISSAO_NF_SAIDA, SEQUENCIA_DO_TITULO"));
}

void TitulosPagar::cmbxClienteChange(int codigo) {
  if (codigo == SemLoja) return;
  CodigoLoja = QString::number(codigo);
  // CodigoLoja is stored before filtering; FiltraData does nothing while it is empty.
  filtra(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + CodigoLoja);
}

const QList<ColunaDaGrade>& TitulosPagar::ColunasTitulos() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(Valor);
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("NUMERO_BASE_TITULO"), QStringLiteral("Título"), {}, 12},
      {QStringLiteral("SERIE_DO_TITULO"), QStringLiteral("Série"), {}, 5},
      {QStringLiteral("TIPO_DE_TITULO"), QStringLiteral("Tipo"), {}, 5},
      {QStringLiteral("VALOR_DO_TITULO"), QStringLiteral("Valor"), Valor, valor},
      {QStringLiteral("DATA_DE_VENCIMENTO_TITULO"), QStringLiteral("Vencimento"), {}, 10},
  };
  return colunas;
}

const QList<ColunaDaGrade>& TitulosPagar::ColunasParcelas() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(Valor);
  static const QList<ColunaDaGrade> colunas{
      {QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"), QStringLiteral("Nota fiscal"), {}, 11},
      {QStringLiteral("DATA_EMISSAO_NF_SAIDA"), QStringLiteral("Data emissão"), {}, 10},
      {QStringLiteral("CODIGO_REDUZIDO"), QStringLiteral("Cód.Red."), {}, 6},
      {QStringLiteral("DATA_DE_VENCIMENTO_TITULO"), QStringLiteral("Vencimento"), {}, 10},
      {QStringLiteral("VALOR_DO_TITULO"), QStringLiteral("Valor parcela"), Valor, valor},
  };
  return colunas;
}

void TitulosPagar::FiltraData(bool Somente, bool Emissao, const QDate& Data) {
  if (CodigoLoja.isEmpty()) return;
  QString filtro = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + CodigoLoja;
  // E.g. store 12 with Somente and Emissao gives "CODIGO_DA_ENT_COMERCIAL_2 = 12 and
  // DATA_DE_EMISSAO = '" plus the FormataData text and a closing quote.
  if (Somente)
    filtro += (Emissao ? QStringLiteral(" and DATA_DE_EMISSAO = '") : QStringLiteral(" and DATA_DE_VENCIMENTO_TITULO = '")) +
              FormataData(Data) + '\'';
  filtra(filtro);
}

void TitulosPagar::filtra(const QString& filtro) {
  for (Table* t : {&leitorTitulos_, &tblTITULOS_PAGAR}) {
    t->setFilter(filtro);
    t->setFiltered(true);
    // An open cursor is rewound to its first row under the new filter; a closed one is opened.
    if (t->active()) t->first();
    else t->open();
  }
  titulos_.Recarrega();
}

void TitulosPagar::SelecionaTitulo(int linha) {
  // Grid rows count from 0 and records from 1, so row 0 is record 1. Nothing happens while the
  // cursor is closed.
  if (tblTITULOS_PAGAR.active()) tblTITULOS_PAGAR.setRecNo(linha + 1);
}

// The instalments follow the bill, and so does the slip button.
void TitulosPagar::tblTITULOS_PAGARAfterScroll() {
  const TituloBoleto titulo = TituloAtual();
  // Closed before the parameters change, so the reopen runs the query for this bill; with the
  // bills cursor closed, the default TituloBoleto is used.
  tblTITNOT.close();
  tblTITNOT.setParam(QStringLiteral("TITULO"), titulo.numero);
  tblTITNOT.setParam(QStringLiteral("SERIE"), titulo.serie);
  tblTITNOT.open();
  parcelas_.Recarrega();
  janela_.HabilitaBloqueto(BloquetoHabilitado());
}

bool TitulosPagar::BloquetoHabilitado() {
  // A closed or empty cursor, or series 0, disables the slip.
  return tblTITULOS_PAGAR.active() && !tblTITULOS_PAGAR.isEmpty() &&
         tblTITULOS_PAGAR.fieldByName(QStringLiteral("SERIE_DO_TITULO")).asInteger() != 0;
}

TituloBoleto TitulosPagar::TituloAtual() const {
  auto campo = [this](const char* nome) { return tblTITULOS_PAGAR.fieldByName(QLatin1String(nome)).asFloat(); };
  if (!tblTITULOS_PAGAR.active()) return {};
  return {campo("NUMERO_BASE_TITULO"), campo("SERIE_DO_TITULO"), campo("CODIGO_DA_ENT_COMERCIAL_1"),
          campo("TIPO_DE_TITULO")};
}

QString TitulosPagar::EnderecoBloqueto() {
  const EnderecoBoleto endereco = MontaEnderecoBoleto(ServidorBoletos(), TituloAtual());
  if (endereco.erro.isEmpty()) return endereco.url.toString(QUrl::FullyEncoded);
  AvisaFalhaBoleto(endereco.erro);
  return {};
}
