// Start of the order desk, one "name value" line:
//   desk_start_ms  from the main window's creation to the window shown, on a data folder whose
//                  product table holds 50,000 rows (the splash's fixed 3000 ms left out); the
//                  median of five starts
// A start that asks anything or does not open the catalogue fails the bench.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/LojaBench.h"
#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "desk/principal/TfrmPrincipal.h"

namespace {
void insereProdutos(Database& banco, int quantidade) {
  Table produtos(banco, QStringLiteral("PRODUTOSSP"));
  produtos.open();
  banco.startTransaction();
  for (int i = 0; i < quantidade; ++i) {
    produtos.append();
    produtos.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setAsInteger(100000 + i);
    produtos.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO")).setAsString(QStringLiteral("PRODUTO %1 50MG CPR").arg(i * 7919 % quantidade));
    produtos.fieldByName(QStringLiteral("PRECO_FABRICA")).setAsFloat(1 + i % 500);
    produtos.fieldByName(QStringLiteral("GRUPO_DO_PRODUTO")).setAsInteger(i % 40);
    produtos.fieldByName(QStringLiteral("TIPO_DE_ICMS")).setAsString(QStringLiteral("TRIBUTADO"));
    produtos.fieldByName(QStringLiteral("PERCENTUAL_DE_ICMS")).setAsFloat(18);
    produtos.post();
  }
  banco.commit();
}

// The time of one start; negative when it did not open the catalogue.
double partida(int produtos) {
  QElapsedTimer relogio;
  relogio.start();
  TfrmPrincipal janela;
  janela.FormCreate();
  janela.show();
  QCoreApplication::processEvents();
  const double ms = double(relogio.nsecsElapsed()) / 1e6;
  if (janela.dados().tblPRODUTOS.recordCount() != produtos) {
    std::fprintf(stderr, "catálogo não aberto\n");
    return -1;
  }
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int produtos = Tamanho(argc, argv, 50000, 500);
  const int partidas = Tamanho(argc, argv, 5, 1);
  RespostasMensagem::ativa();
  QTemporaryDir programa;
  const QString dados = programa.path() + QStringLiteral("/Dados");
  CriaDadosInstalados(dados);
  {
    Database banco(dados);
    InsereLoja(banco, 1001, 1234, QStringLiteral("SP"), QDate(2026, 3, 15));
    insereProdutos(banco, produtos);
  }
  DefinePastaPrograma(programa.path());

  std::vector<double> tempos;
  for (int i = 0; i < partidas; ++i) {
    tempos.push_back(partida(produtos));
    if (tempos.back() < 0) return 1;
  }
  FechaLog();
  if (!RespostasMensagem::perguntas().isEmpty()) {
    std::fprintf(stderr, "mensagem na partida: %s\n", qPrintable(RespostasMensagem::perguntas().first().titulo));
    return 1;
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf("desk_start_ms %.1f\n", tempos[partidas / 2]);
  return 0;
}
