/*
 * Holds the state behind the report selection window (store code, its state UF, report kind and
 * day range) and refills Registros whenever one of them changes. Each change handler updates its
 * field and then calls CarregaRegistros, which lists the store's invoices or orders within the
 * range. The window shows Registros as a check list and passes the checked numbers back to
 * SpeedButton1Click. That method looks up the store's branch, builds a parameterized IN query over
 * the numbers with MontaConsulta, and hands it to the printing routine for the report kind.
 */
#include "desk/relatorio/SelecaoDados.h"

#include <QStringList>

#include "core/Consultas.h"
#include "core/Formatos.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/comum/ListaLojas.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/RelFaltas.h"
#include "desk/relatorio/RelNF.h"
#include "desk/relatorio/RelPedido.h"

SelecaoDados::SelecaoDados(Database& banco) : banco_(banco) {}

void SelecaoDados::FormCreate() {
  // Hoje is a replaceable function, so the starting day can be fixed from outside; both ends of
  // the range start on it.
  Inicial = Final = Hoje();
  // With the no-store code, CarregaRegistros queries nothing until cmbxClienteChange picks a
  // store.
  CodigoLoja = QString::number(SemLoja);
}

void SelecaoDados::cmbxClienteChange(int codigo) {
  CodigoLoja = QString::number(codigo);
  // UF is kept for the invoice printout, the only report that receives it.
  UF = UFDaLoja(banco_, codigo);
  CarregaRegistros();
}

void SelecaoDados::rdgrpRelatorioClick(int relatorio) {
  Relatorio = relatorio;
  CarregaRegistros();
}

void SelecaoDados::dtmpckrFinalChange() {
  // The window has already copied both days in. When the final day lands before the initial one,
  // it goes back to today, not to the initial day. For example, with Inicial 10/03 and Final
  // changed to 05/03, Final becomes Hoje().
  if (Inicial > Final) {
    Final = Hoje();
    MostraMensagem(QStringLiteral("Data final da seleção"), QStringLiteral("A data final não pode ser menor que a data inicial"),
                   mtInformation, mbOK);
  }
  CarregaRegistros();
}

void SelecaoDados::dtmpckrInicialChange() {
  // An initial day past the final one is pulled back to the final day: Inicial 20/03 with Final
  // 15/03 leaves both on 15/03.
  if (Inicial > Final) {
    Inicial = Final;
    MostraMensagem(QStringLiteral("Data inicial da seleção"), QStringLiteral("A data inicial não pode ser maior que a data final"),
                   mtInformation, mbOK);
  }
  CarregaRegistros();
}

void SelecaoDados::CarregaRegistros() {
  // Without a store nothing is queried and Registros is left as it was.
  if (CodigoLoja == QString::number(SemLoja)) return;
  Registros.clear();
  // Only the invoice report lists invoices. Both order reports list orders, and ItensNaoAtendidos
  // then skips the fully served ones.
  if (Relatorio == NotaFiscal) carregaNotas();
  else carregaPedidos();
}

namespace {
// The store's rows whose day field falls from the first day to the last, the last whole.
void filtraPeriodo(Table& tabela, const QString& loja, const char* campo, const QDate& inicial, const QDate& final) {
  const QString dia = QLatin1String(campo);
  // The upper bound is the day after the last one, compared with a strict less-than, so rows
  // stamped at any time on the final day still match. For example, 01/03 to 05/03 selects from
  // 01/03 up to, but not including, 06/03.
  tabela.setFilter(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + loja + QStringLiteral(" and ") + dia +
                   QStringLiteral(" >= '") + FormataData(inicial) + QStringLiteral("' and ") + dia + QStringLiteral(" < '") +
                   FormataData(final.addDays(1)) + QLatin1Char('\''));
  tabela.setFiltered(true);
  tabela.open();
}
}  // namespace

void SelecaoDados::carregaNotas() {
  // The table lives only for this call. Each row becomes one entry: a text with the number and
  // emission day, plus the number as a 64-bit value for the report query.
  Table tblNOTAS_FISCAIS(banco_, QStringLiteral("NOTAS_FISCAIS"));
  filtraPeriodo(tblNOTAS_FISCAIS, CodigoLoja, "DATA_EMISSAO_NF_SAIDA", Inicial, Final);
  for (tblNOTAS_FISCAIS.first(); !tblNOTAS_FISCAIS.eof(); tblNOTAS_FISCAIS.next()) {
    const Field& numero = tblNOTAS_FISCAIS.fieldByName(QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"));
    Registros << RegistroSelecao{QStringLiteral("NF: ") + numero.asString() + QStringLiteral(" - Data emissão:") +
                                     tblNOTAS_FISCAIS.fieldByName(QStringLiteral("DATA_EMISSAO_NF_SAIDA")).asString(),
                                 numero.asLargeInt()};
  }
}

void SelecaoDados::carregaPedidos() {
  Table tblPEDIDOS_DE_VENDA(banco_, QStringLiteral("PEDIDOS_DE_VENDA"));
  filtraPeriodo(tblPEDIDOS_DE_VENDA, CodigoLoja, "DATA_GERACAO_DO_PEDIDO", Inicial, Final);
  for (tblPEDIDOS_DE_VENDA.first(); !tblPEDIDOS_DE_VENDA.eof(); tblPEDIDOS_DE_VENDA.next()) {
    // Shortens the by-name field lookups on the current row.
    auto campo = [&](const char* nome) -> const Field& { return tblPEDIDOS_DE_VENDA.fieldByName(QLatin1String(nome)); };
    // For ItensNaoAtendidos, an order is skipped once its served units reach the ordered units.
    // With 10 ordered and 10 served it is left out; with 10 ordered and 7 served it is listed.
    if (Relatorio == ItensNaoAtendidos && campo("UNIDADES_ITENS_ATENDIDOS").asInteger() >= campo("UNIDADES_ITENS").asInteger())
      continue;
    Registros << RegistroSelecao{QStringLiteral("Pedido: ") + campo("NUMERO_DO_PEDIDO").asString() +
                                     QStringLiteral(" - Data geração:") + campo("DATA_GERACAO_DO_PEDIDO").asString() +
                                     QStringLiteral(" - Total: ") +
                                     FormataFloat(QStringLiteral("R$ ###,##0.00"), campo("VALOR_TOTAL_DO_PEDIDO").asFloat()),
                                 campo("NUMERO_DO_PEDIDO").asLargeInt()};
  }
}

// Takes the store's CLIENTES rows not marked 'D' (a null STATUS counts as not 'D' through
// coalesce), ordered by branch code, and reads the row the query is on after opening. With no row
// the result is 0.
int SelecaoDados::FilialDaLoja() const {
  Query consulta(banco_);
  consulta.setSQL(QStringLiteral(
      "select CODIGO_DA_ENT_COMERCIAL_1 from CLIENTES where CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"
      "   and coalesce(STATUS, '') <> 'D' order by CODIGO_DA_ENT_COMERCIAL_1"));
  // The store code is kept as text and is bound here as a number.
  consulta.setParam(QStringLiteral("LOJA"), CodigoLoja.toDouble());
  consulta.open();
  return consulta.isEmpty() ? 0 : consulta.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger();
}

SelecaoDados::Consulta SelecaoDados::MontaConsulta(int filial, const QList<qint64>& numeros) const {
  Consulta consulta;
  consulta.parametros.insert(QStringLiteral("FILIAL"), filial);
  consulta.parametros.insert(QStringLiteral("LOJA"), CodigoLoja.toDouble());
  QStringList lista;
  // Each number gets its own placeholder. For numbers {15, 22} the list reads ":N0,:N1" with N0=15
  // and N1=22 in parametros.
  for (int i = 0; i < numeros.size(); ++i) {
    lista << QStringLiteral(":N%1").arg(i);
    consulta.parametros.insert(QStringLiteral("N%1").arg(i), numeros[i]);
  }
  // Every report query is restricted to the branch and the store, both bound as parameters.
  const QString w = QStringLiteral("x.CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL and x.CODIGO_DA_ENT_COMERCIAL_2 = :LOJA");
  const QString l = lista.join(QLatin1Char(','));
  switch (Relatorio) {
    case NotaFiscal:
      consulta.sql = QStringLiteral("select * from NOTAS_FISCAIS x where ") + w +
                     QStringLiteral(" and x.NUMERO_NOTA_FISCAL_SAIDA IN (") + l + QLatin1Char(')');
      break;
    case PedidoCompra:
      consulta.sql = QStringLiteral("select * from PEDIDOS_DE_VENDA x where ") + w +
                     QStringLiteral(" and x.NUMERO_DO_PEDIDO IN (") + l + QLatin1Char(')');
      break;
    // ItensNaoAtendidos, and any other value, queries the order table just as PedidoCompra does;
    // only the printing routine called later differs.
    default:
      consulta.sql = QStringLiteral("select * from pedidos_de_venda x  where ") + w +
                     QStringLiteral("   and x.NUMERO_DO_PEDIDO IN (") + l + QLatin1Char(')');
  }
  return consulta;
}

void SelecaoDados::SpeedButton1Click(const QList<qint64>& marcados) {
  // The printer check comes before the empty-selection message, so with no printer and nothing
  // checked only the printer matter is raised.
  if (!ExigeImpressora()) return;
  const int filial = FilialDaLoja();
  if (marcados.isEmpty()) {
    MostraMensagem(QStringLiteral("Geração do relatório"), QStringLiteral("Não existem dados selecionados"), mtInformation,
                   mbOK);
    return;
  }
  const Consulta consulta = MontaConsulta(filial, marcados);
  // Relatorio picks the routine, and only the invoice printout gets the store's state.
  if (Relatorio == NotaFiscal) ImprimeNotasFiscais(banco_, UF, consulta.sql, consulta.parametros);
  else if (Relatorio == PedidoCompra) ImprimePedidos(banco_, consulta.sql, consulta.parametros);
  else ImprimeFaltas(banco_, consulta.sql, consulta.parametros);
}
