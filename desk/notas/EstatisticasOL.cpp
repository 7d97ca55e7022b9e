/*
 * Runs one of two grouped invoice queries, for all stores or for one, and keeps the per-program
 * sums in linhas_. It then turns those rows into pie slices with their marks and colours. Atualiza
 * must run first: Fatias only reads the rows of the last refresh. Each refresh clears the rows
 * before querying, so a failed query leaves an empty pie.
 */
#include "desk/notas/EstatisticasOL.h"

#include <algorithm>
#include <iterator>

#include "core/Formatos.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "desk/comum/ListaLojas.h"

namespace {
// Bounds passed to the date parameters when Entre is false, wide enough that every issue date
// falls between them.
const QDate SemInicio(1900, 1, 1);
const QDate SemFim(2900, 1, 1);

// The chart's colours of old, less the white and the black of the background and the text.
const QColor Cores[] = {Qt::red,     Qt::darkGreen,   Qt::yellow,    Qt::blue,        Qt::gray,
                        Qt::magenta, Qt::darkCyan,    Qt::darkBlue,  Qt::darkRed,     Qt::green,
                        Qt::darkYellow, Qt::darkMagenta, Qt::lightGray, Qt::cyan};
// The number of colours, 14; slice colours wrap around after that many in CorDaFatia.
constexpr int QuantasCores = int(std::size(Cores));

// Money, and the count of invoices, which has no decimals to lose.
QString valor(double v) { return FormataFloat(QStringLiteral("#,##0.##"), v); }
// A zero total gives 0 instead of dividing by zero, as in a pie whose values are all zero.
QString percentual(double v, double total) {
  return FormataFloat(QStringLiteral("##0.##"), total == 0 ? 0 : v * 100 / total) + QStringLiteral(" %");
}
}  // namespace

// Both queries return the same columns under the same names, so leLinhas reads either; the count
// of codigo_da_ent_comercial_2 counts invoices whose store code is not null.
EstatisticasOL::EstatisticasOL(Database& banco) : qryOL(banco), qryOLc(banco) {
  qryOL.addSQL(QStringLiteral("select nome_programa_ol ,sum(valor_total_da_nota) valor_bruto,"
                              "sum(Valor_liquido_da_nota) valor_liquido,count(codigo_da_ent_comercial_2) qtdpedidos"));
  qryOL.addSQL(QStringLiteral("  from notas_fiscais"));
  qryOL.addSQL(QStringLiteral(" where nome_programa_ol is not null"));
  qryOL.addSQL(QStringLiteral("  and data_emissao_nf_saida between :DTINI and :DTFIM"));
  qryOL.addSQL(QStringLiteral("group by nome_programa_ol "));
  qryOLc.addSQL(QStringLiteral(
      "select codigo_da_ent_comercial_2,nome_programa_ol ,sum(valor_total_da_nota) valor_bruto,"
      "sum(Valor_liquido_da_nota) valor_liquido,count(codigo_da_ent_comercial_2) qtdpedidos"));
  qryOLc.addSQL(QStringLiteral("  from notas_fiscais"));
  qryOLc.addSQL(QStringLiteral(" where nome_programa_ol is not null"));
  qryOLc.addSQL(QStringLiteral("  and data_emissao_nf_saida between :DTINI and :DTFIM"));
  // The per-store query also groups by store code, so each row belongs to one store and the filter
  // on that code can pick out its rows.
  qryOLc.addSQL(QStringLiteral("group by codigo_da_ent_comercial_2,nome_programa_ol "));
}

void EstatisticasOL::Atualiza(int Loja, bool Entre, const QDate& Inicio, const QDate& Fim) {
  // The message does not stop the refresh: the query still runs with the dates as given.
  if (Inicio > Fim)
    MostraMensagem(QStringLiteral("Seleção de dados para estatística OL"),
                   QStringLiteral("A data inicial não pode ser superior a data final"), mtInformation, mbOK);
  linhas_.clear();
  try {
    if (Loja == SemLoja) {
      abre(qryOL, Entre, Inicio, Fim);
      leLinhas(qryOL);
      return;
    }
    CodigoLoja = QString::number(Loja);
    // The filter is set again on every refresh, so a change of store takes effect when the query
    // reopens.
    qryOLc.setFilter(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + CodigoLoja);
    qryOLc.setFiltered(true);
    abre(qryOLc, Entre, Inicio, Fim);
    leLinhas(qryOLc);
  } catch (const std::exception& falha) {
    MostraMensagem(QStringLiteral("e-Norva"), QStringLiteral("DBError:") + TextoDaFalha(falha), mtError, mbOK);
    // Rethrown after the user is told, so the caller sees the failure too.
    throw;
  }
}

void EstatisticasOL::abre(Query& consulta, bool Entre, const QDate& Inicio, const QDate& Fim) {
  consulta.close();
  consulta.setParam(QStringLiteral("DTINI"), Entre ? Inicio : SemInicio);
  consulta.setParam(QStringLiteral("DTFIM"), Entre ? Fim : SemFim);
  consulta.open();
}

void EstatisticasOL::leLinhas(Query& consulta) {
  Field& programa = consulta.fieldByName(QStringLiteral("nome_programa_ol"));
  Field* campos[] = {&consulta.fieldByName(QStringLiteral("valor_bruto")),
                     &consulta.fieldByName(QStringLiteral("valor_liquido")),
                     &consulta.fieldByName(QStringLiteral("qtdpedidos"))};
  for (consulta.first(); !consulta.eof(); consulta.next()) {
    Linha linha;
    linha.programa = programa.asString();
    // valores follows the order of Estatistica: 0 gross value, 1 net value, 2 invoice count.
    for (int i = 0; i < 3; ++i) linha.valores[i] = campos[i]->asFloat();
    linhas_ << linha;
  }
}

QList<EstatisticasOL::Fatia> EstatisticasOL::Fatias(int Estatistica, int Exibir) const {
  // Out-of-range positions snap to the nearest statistic: -1 reads the gross value, 5 reads the
  // count.
  const int coluna = std::clamp(Estatistica, int(ValorBruto), int(NumeroPedidos));
  double total = 0;
  // The total covers the same column as the slices, so the percentages of one pie add up to about
  // 100.
  for (const Linha& linha : linhas_) total += linha.valores[coluna];
  QList<Fatia> fatias;
  for (const Linha& linha : linhas_) {
    const double v = linha.valores[coluna];
    fatias << Fatia{linha.programa, v, Rotulo(linha.programa, v, total, Exibir)};
  }
  return fatias;
}

QString EstatisticasOL::Rotulo(const QString& Programa, double Valor, double Total, int Exibir) {
  const QString ante = Programa + ' ';
  const QString deTotal = QStringLiteral(" de ") + valor(Total);
  switch (Exibir) {
    case ExibeValor: return valor(Valor);
    case ExibePercentual: return percentual(Valor, Total);
    case ExibePrograma: return Programa;
    case ExibeProgramaPercentual: return ante + percentual(Valor, Total);
    case ExibeProgramaValor: return ante + valor(Valor);
    case ExibeLegenda: return valor(Valor) + ' ' + Programa;
    case ExibePercentualTotal: return percentual(Valor, Total) + deTotal;
    // ExibeProgramaPercTotal ends here, as does any position outside the enum, negatives included.
    default: return ante + percentual(Valor, Total) + deTotal;
  }
}

QString EstatisticasOL::Legenda(const Fatia& fatia, int Exibir) {
  // True for the positions whose mark already contains the program's name, so the name is not
  // written twice.
  const bool nomeia = Exibir != ExibeValor && Exibir != ExibePercentual && Exibir != ExibePercentualTotal;
  return nomeia ? fatia.rotulo : fatia.programa + '\n' + fatia.rotulo;
}

// With 15 slices, slice 14 would get Cores[0], like slice 0 beside it; Cores[1] differs from both
// slice 13's Cores[13] and slice 0's Cores[0]. With 2 slices nothing changes, since 1 % 14 is not
// 0.
QColor EstatisticasOL::CorDaFatia(int indice, int quantas) {
  // The last slice would take the first one's colour: it takes the next one instead.
  if (indice > 0 && indice == quantas - 1 && indice % QuantasCores == 0) return Cores[1];
  return Cores[indice % QuantasCores];
}
