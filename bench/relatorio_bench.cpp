// The orders report, one "name value" line:
//   orders_report_ms  100 orders of 50 items each, from the report's query to the PDF file
//                     written through the simulated printer; the median of three runs
// A report that asks anything or writes no file fails the bench.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "bench/LojaBench.h"
#include "bench/Mediana.h"
#include "bench/ProgramaBench.h"
#include "bench/Tamanho.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/RelPedido.h"

namespace {
// Store keys written into every header and item, and matched by the report's query.
constexpr int Filial = 1001;
constexpr int Loja = 1234;
// Orders are numbered consecutively from here, so the query's BETWEEN range covers exactly the
// inserted orders.
constexpr qint64 PrimeiroPedido = 10000000001;  // eleven digits

// Inserts one header per order and `itens` item rows that share its store keys and order number,
// all in one transaction. E.g. p = 2 gets PrimeiroPedido + 2, and its item i = 13 has quantity 1 +
// 13 % 12 = 2 and total 25.0.
void inserePedidos(Database& banco, int pedidos, int itens) {
  Table cabecalhos(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  Table linhas(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  cabecalhos.open();
  linhas.open();
  banco.startTransaction();
  for (int p = 0; p < pedidos; ++p) {
    // The order number is written through setAsFloat, so it is converted to double once here.
    const double numero = double(PrimeiroPedido + p);
    cabecalhos.append();
    cabecalhos.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(Filial);
    cabecalhos.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(Loja);
    cabecalhos.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setAsFloat(numero);
    cabecalhos.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    cabecalhos.fieldByName(QStringLiteral("VALOR_TOTAL_DO_PEDIDO")).setAsFloat(1234.5);
    cabecalhos.post();
    for (int i = 0; i < itens; ++i) {
      linhas.append();
      linhas.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(Filial);
      linhas.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(Loja);
      linhas.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setAsFloat(numero);
      linhas.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setAsInteger(100000 + i);
      // The code is zero-padded to ten digits after the prefix, e.g. i = 5 gives "0789" followed
      // by "0000100005".
      linhas.fieldByName(QStringLiteral("CODIGO_DE_BARRAS")).setAsString(QStringLiteral("0789%1").arg(100000 + i, 10, 10, QLatin1Char('0')));
      linhas.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO")).setAsString(QStringLiteral("PRODUTO %1 50MG CPR").arg(i));
      linhas.fieldByName(QStringLiteral("QUANTIDADE_SOLICITADA")).setAsInteger(1 + i % 12);
      linhas.fieldByName(QStringLiteral("PRECO_TOTAL_ITEM_SOLICITA")).setAsFloat(12.5 * (1 + i % 12));
      linhas.fieldByName(QStringLiteral("DESCONTO_CLIENTE")).setAsFloat(3);
      linhas.post();
    }
  }
  banco.commit();
}

// The time of one report; negative when it failed.
double relatorio(Database& banco, int pedidos, const QString& arquivo) {
  // Removes the file first so that output left from an earlier run cannot pass the size check.
  QFile::remove(arquivo);
  const QString sql = QStringLiteral(
      "select * from PEDIDOS_DE_VENDA x where x.CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL and x.CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"
      " and x.NUMERO_DO_PEDIDO between :PRIMEIRO and :ULTIMO");
  // ULTIMO is PrimeiroPedido + pedidos - 1, so 100 orders give a range of 100 consecutive numbers.
  const QVariantHash parametros{{QStringLiteral("FILIAL"), Filial},
                                {QStringLiteral("LOJA"), Loja},
                                {QStringLiteral("PRIMEIRO"), PrimeiroPedido},
                                {QStringLiteral("ULTIMO"), PrimeiroPedido + pedidos - 1}};
  QElapsedTimer relogio;
  relogio.start();
  // The timed span covers the query, the layout and the PDF written through the simulated printer.
  ImprimePedidos(banco, sql, parametros);
  const double ms = double(relogio.nsecsElapsed()) / 1e6;
  // A missing file reports size 0, so both "no file" and "empty file" fail, as does any recorded
  // question.
  if (!RespostasMensagem::perguntas().isEmpty() || QFile(arquivo).size() == 0) {
    std::fprintf(stderr, "relatório não gerado\n");
    return -1;
  }
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Each Tamanho call picks the full or the small value: 100 orders, 50 items and 3 runs, or 3, 5
  // and 1.
  const int pedidos = Tamanho(argc, argv, 100, 3);
  const int itens = Tamanho(argc, argv, 50, 5);
  const int execucoes = Tamanho(argc, argv, 3, 1);
  ProgramaBench programa;
  Database& banco = programa.banco;
  InsereLoja(banco, Filial, Loja);
  inserePedidos(banco, pedidos, itens);
  const QString arquivo = PastaPrograma() + QStringLiteral("pedidos.pdf");
  // Printing goes to a printer named "bench" whose output is the file checked after each run.
  Impressoras::simula({QStringLiteral("bench")}, arquivo);
  // The lambda returns -1 for a failed run, and ImprimeMediana's result becomes the exit status.
  return ImprimeMediana("orders_report_ms", execucoes, [&] { return relatorio(banco, pedidos, arquivo); });
}
