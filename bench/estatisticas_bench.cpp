// The sales statistics over 50,000 invoices of 20 stores in 12 programs over a year: one refresh
// for every store and one for a single store.
// Prints "statistics_50k_invoices_ms_all_stores <ms>" and "statistics_50k_invoices_ms_one_store <ms>".
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/ProgramaBench.h"
#include "bench/Tamanho.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "desk/comum/ListaLojas.h"
#include "desk/notas/EstatisticasOL.h"

namespace {
// Store codes come from 1000 + i % Lojas, which gives 1000 to 1019, so store 1007 refreshed later
// holds the invoices with i % 20 == 7.
constexpr int Lojas = 20;
// Count of distinct program names the invoices cycle through; the all-stores check expects exactly
// this many slices.
constexpr int Programas = 12;

// Appends `quantidade` invoices inside one transaction, committed once at the end. Invoice i goes
// to store 1000 + i % 20 on day i % 365 of the year, with values repeating every 977 invoices;
// e.g. i = 27 lands in store 1007 with program name index 3.
void preencheNotas(Database& banco, int quantidade) {
  banco.startTransaction();
  Table t(banco, QStringLiteral("NOTAS_FISCAIS"));
  t.open();
  const QDate inicio(2024, 1, 1);
  for (int i = 0; i < quantidade; ++i) {
    t.append();
    t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(1001);
    t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(1000 + i % Lojas);
    t.fieldByName(QStringLiteral("CODIGO_REDUZIDO")).setValue(1);
    t.fieldByName(QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA")).setValue(100000 + i);
    t.fieldByName(QStringLiteral("DATA_EMISSAO_NF_SAIDA")).setValue(inicio.addDays(i % 365));
    t.fieldByName(QStringLiteral("VALOR_TOTAL_DA_NOTA")).setValue(150.0 + (i % 977) * 3.1);
    t.fieldByName(QStringLiteral("VALOR_LIQUIDO_DA_NOTA")).setValue(130.0 + (i % 977) * 2.7);
    // Invoices with i % 10 == 0 get no program name. Every other invoice takes name i % 12, and
    // all twelve indices still occur; e.g. i = 12 takes index 0, while i = 10 and i = 20 stay
    // blank.
    if (i % 10) t.fieldByName(QStringLiteral("NOME_PROGRAMA_OL")).setValue(QStringLiteral("PROGRAMA OL %1").arg(i % Programas));
    t.post();
  }
  t.close();
  banco.commit();
}

// Wall-clock milliseconds of a single call of `acao`.
template <typename Acao>
qint64 mede(Acao acao) {
  QElapsedTimer relogio;
  relogio.start();
  acao();
  return relogio.elapsed();
}
}  // namespace

int main(int argc, char** argv) {
  // Uses the offscreen platform unless the caller chose one, so the QApplication needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int notas = Tamanho(argc, argv, 50000, 500);
  ProgramaBench programa;
  preencheNotas(programa.banco, notas);

  EstatisticasOL estatisticas(programa.banco);
  const QDate inicio(2024, 3, 1), fim(2024, 9, 30);
  // SemLoja refreshes over every store within the date range.
  const qint64 todas = mede([&] { estatisticas.Atualiza(SemLoja, true, inicio, fim); });
  const bool todasOk = estatisticas.Fatias(EstatisticasOL::ValorBruto, EstatisticasOL::ExibeValor).size() == Programas;
  // Store 1007 is inside the generated range, so its slices must not be empty.
  const qint64 uma = mede([&] { estatisticas.Atualiza(1007, true, inicio, fim); });
  const bool umaOk = !estatisticas.Fatias(EstatisticasOL::ValorBruto, EstatisticasOL::ExibeValor).isEmpty();
  std::printf("statistics_50k_invoices_ms_all_stores %lld\n", static_cast<long long>(todas));
  std::printf("statistics_50k_invoices_ms_one_store %lld\n", static_cast<long long>(uma));
  // Exits 0 only when both checks pass and no message question was recorded.
  return todasOk && umaOk && RespostasMensagem::perguntas().isEmpty() ? 0 : 1;
}
