// Start of the order desk, one "name value" line:
//   desk_start_ms  from the main window's creation to the window shown, on a data folder whose
//                  product table holds 50,000 rows (the splash's fixed 3000 ms left out); the
//                  median of five starts
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "desk/TfrmPrincipal.h"

namespace {
constexpr int kProdutos = 50000;
constexpr int kPartidas = 5;

void insereLoja(Database& banco) {
  Table distribuidoras(banco, QStringLiteral("DISTRIBUIDORAS"));
  distribuidoras.open();
  distribuidoras.append();
  distribuidoras.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(1001);
  distribuidoras.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("NORVA SP"));
  distribuidoras.post();
  Table clientes(banco, QStringLiteral("CLIENTES"));
  clientes.open();
  clientes.append();
  clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(1001);
  clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(1234);
  clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("DROGARIA CENTRAL"));
  clientes.fieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("SP"));
  clientes.fieldByName(QStringLiteral("ATUALIZACAO_PRECOS")).setAsDate(QDate(2026, 3, 15));
  clientes.post();
  SalvaTabela(clientes);
}

void insereProdutos(Database& banco) {
  Table produtos(banco, QStringLiteral("PRODUTOSSP"));
  produtos.open();
  banco.startTransaction();
  for (int i = 0; i < kProdutos; ++i) {
    produtos.append();
    produtos.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setAsInteger(100000 + i);
    produtos.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO")).setAsString(QStringLiteral("PRODUTO %1 50MG CPR").arg(i * 7919 % kProdutos));
    produtos.fieldByName(QStringLiteral("PRECO_FABRICA")).setAsFloat(1 + i % 500);
    produtos.fieldByName(QStringLiteral("GRUPO_DO_PRODUTO")).setAsInteger(i % 40);
    produtos.fieldByName(QStringLiteral("TIPO_DE_ICMS")).setAsString(QStringLiteral("TRIBUTADO"));
    produtos.fieldByName(QStringLiteral("PERCENTUAL_DE_ICMS")).setAsFloat(18);
    produtos.post();
  }
  banco.commit();
}

double partida() {
  QElapsedTimer relogio;
  relogio.start();
  TfrmPrincipal janela;
  janela.FormCreate();
  janela.show();
  QCoreApplication::processEvents();
  const double ms = double(relogio.nsecsElapsed()) / 1e6;
  if (janela.dados().tblPRODUTOS.recordCount() != kProdutos) std::fprintf(stderr, "catálogo não aberto\n");
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RespostasMensagem::ativa();
  QTemporaryDir programa;
  const QString dados = programa.path() + QStringLiteral("/Dados");
  CriaDadosInstalados(dados);
  {
    Database banco(dados);
    insereLoja(banco);
    insereProdutos(banco);
  }
  DefinePastaPrograma(programa.path());

  std::vector<double> tempos;
  for (int i = 0; i < kPartidas; ++i) tempos.push_back(partida());
  std::sort(tempos.begin(), tempos.end());
  if (!RespostasMensagem::perguntas().isEmpty())
    std::fprintf(stderr, "mensagem na partida: %s\n", qPrintable(RespostasMensagem::perguntas().first().titulo));
  std::printf("desk_start_ms %.1f\n", tempos[kPartidas / 2]);
  FechaLog();
  return 0;
}
