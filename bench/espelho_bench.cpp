// The invoice browser, one "name value" line:
//   invoice_browser_open_ms  open the browser on a store's invoices among 50,000 invoices of 100
//                            stores (three items and a bill each) and produce the display texts
//                            of the first screen of both grids; the median of five runs
// Usage: espelho_bench [--pequeno]; the small size runs it once as a quick check.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>

#include "bench/Mediana.h"
#include "bench/ProgramaBench.h"
#include "bench/Tamanho.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "desk/notas/TfrmEspelhoNF.h"

namespace {
constexpr int Lojas = 100;
constexpr int Loja = 1000 + Lojas / 2;
constexpr int Tela = 40;  // rows of one screen

// Invoices numbered past 32 bits, spread over the stores and a year of issue days.
void preenche(Database& banco, int notas) {
  const QString chave = QStringLiteral(
      "CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, CODIGO_REDUZIDO, NUMERO_NOTA_FISCAL_SAIDA, "
      "DATA_EMISSAO_NF_SAIDA");
  const QString serie = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :N) ");
  const QString valores = QStringLiteral("SELECT 1001, 1000 + I % %1, 1, 10000000000 + I, 45292 + I % 365").arg(Lojas);
  const QStringList comandos{
      serie + QStringLiteral("INSERT INTO NOTAS_FISCAIS (") + chave +
          QStringLiteral(", VALOR_TOTAL_DA_NOTA, VALOR_LIQUIDO_DA_NOTA, VALOR_ICMS_TOTAL, CHAVE_DE_ACESSO) ") + valores +
          QStringLiteral(", I % 997 + 0.5, I % 991, I % 37, printf('%044d', I) FROM N"),
      serie + QStringLiteral("INSERT INTO ITENS_DA_NOTA_FISCAL (") + chave +
          QStringLiteral(", CODIGO_DO_PRODUTO, QUANTIDADE, VALOR_UNITARIO) ") + valores +
          QStringLiteral(", 100000 + P, 1 + I % 12, 2.5 FROM N, (SELECT 1 P UNION ALL SELECT 2 UNION ALL SELECT 3)"),
      serie + QStringLiteral("INSERT INTO TITULOS_NOTA_FISCAL (") + chave +
          QStringLiteral(", NUMERO_BASE_TITULO, SEQUENCIA_DO_TITULO, VALOR_DO_TITULO, SERIE_DO_TITULO) ") + valores +
          QStringLiteral(", 500000 + I, 1, I % 997 + 0.5, 1 FROM N")};
  for (const QString& comando : comandos) {
    Query q(banco);
    q.setSQL(comando);
    q.setParam(QStringLiteral("N"), notas);
    q.execSQL();
  }
}

// Reads what the grid shows on its first screen; the number of texts read.
int primeiraTela(QTableView& grade) {
  int textos = 0;
  const QAbstractItemModel& modelo = *grade.model();
  for (int linha = 0; linha < std::min(Tela, modelo.rowCount()); ++linha)
    for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
      textos += !modelo.index(linha, coluna).data().toString().isEmpty();
  return textos;
}

// The time of one opening; negative when the browser showed nothing or asked anything.
double abre(Database& banco) {
  const QList<EntradaLoja> lojas{{QStringLiteral("NORVA - %1 - DROGARIA").arg(Loja), Loja}};
  QElapsedTimer relogio;
  relogio.start();
  TfrmEspelhoNF janela(banco, lojas);
  const int textos = primeiraTela(*janela.bvDBGrid1) + primeiraTela(*janela.bvDBGrid2);
  const double ms = double(relogio.nsecsElapsed()) / 1e6;
  if (textos == 0 || janela.bvDBGrid2->model()->rowCount() != 3 || !RespostasMensagem::perguntas().isEmpty()) {
    std::fprintf(stderr, "o espelho não mostrou as notas da loja\n");
    return -1;
  }
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int notas = Tamanho(argc, argv, 50000, 500);
  const int execucoes = Tamanho(argc, argv, 5, 1);
  ProgramaBench pasta;
  preenche(pasta.banco, notas);
  return ImprimeMediana("invoice_browser_open_ms", execucoes, [&] { return abre(pasta.banco); });
}
