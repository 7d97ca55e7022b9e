// Validation and pack of a full data folder whose product table holds 50,000 rows.
// Prints "validate_full_ms <milliseconds>".
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/ProgramaBench.h"
#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/EstruturaTabela.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/Table.h"

namespace {

// Picked by i % 8, so there must be eight names; CODIGO_DO_LABORATORIO, i % 8 + 1, runs 1 to 8 to
// match.
const char* const Laboratorios[] = {"EMS", "Medley", "Eurofarma", "Aché", "Neo Química", "Sanofi", "Germed", "Prati-Donaduzzi"};
// Picked by i % 6, so there must be six forms.
const char* const Formas[] = {"comprimidos", "cápsulas", "solução oral", "pomada", "xarope", "gotas"};

// Every value is derived from i, so each run builds the same rows; all rows go in one transaction
// that is committed once. For i = 1 the code is 100007 and the description is "PRODUTO 1 10MG "
// followed by Formas[1].
void preencheProdutos(Database& banco, int quantidade) {
  banco.startTransaction();
  Table t(banco, QStringLiteral("PRODUTOS"));
  t.open();
  for (int i = 1; i <= quantidade; ++i) {
    const QString laboratorio = QString::fromUtf8(Laboratorios[i % 8]);
    t.append();
    // A step of 7 from 100007 keeps every code distinct.
    t.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(100000 + i * 7);
    t.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO"))
        .setValue(QStringLiteral("PRODUTO %1 %2MG %3").arg(i).arg(5 * (i % 100 + 1)).arg(QString::fromUtf8(Formas[i % 6])));
    t.fieldByName(QStringLiteral("NIVEL_DE_ESTOQUE")).setValue(i % 11 ? QStringLiteral("Normal") : QStringLiteral("Baixo"));
    // The prices repeat every 997 rows: i = 997 gives 2.5 again.
    t.fieldByName(QStringLiteral("PRECO_FABRICA")).setValue(2.5 + (i % 997) * 0.37);
    t.fieldByName(QStringLiteral("PRECO_CONSUMIDOR")).setValue(3.4 + (i % 997) * 0.51);
    t.fieldByName(QStringLiteral("CONTROLE_DE_PRECOS")).setValue(i % 3 ? QStringLiteral("Monitorado") : QStringLiteral("Liberado"));
    // 7891000000000 + 13·i, zero-padded to 14 digits; for i = 1 this gives "07891000000013".
    t.fieldByName(QStringLiteral("CODIGO_DE_BARRAS")).setValue(QStringLiteral("%1").arg(7891000000000LL + i * 13, 14, 10, QChar('0')));
    t.fieldByName(QStringLiteral("GRUPO_DO_PRODUTO")).setValue(i % 60);
    t.fieldByName(QStringLiteral("NOME_DO_GRUPO_DO_PRODUTO")).setValue(QStringLiteral("GRUPO %1").arg(i % 60));
    t.fieldByName(QStringLiteral("TARJA_DO_PRODUTO")).setValue(i % 4 ? QStringLiteral("Vermelha") : QStringLiteral("Sem tarja"));
    t.fieldByName(QStringLiteral("QUANTIDADE_NA_EMBALAGEM")).setValue(10 + i % 50);
    t.fieldByName(QStringLiteral("UNIDADE_DE_MEDIDA")).setValue(QStringLiteral("CX"));
    t.fieldByName(QStringLiteral("ONEROSO")).setValue(QStringLiteral("NAO"));
    t.fieldByName(QStringLiteral("QUANTIDADE_UNITARIA")).setValue(1);
    t.fieldByName(QStringLiteral("PSICOTROPICO")).setValue(i % 25 ? QStringLiteral("NAO") : QStringLiteral("SIM"));
    t.fieldByName(QStringLiteral("CLASSIFICACAO_FISCAL")).setValue(QStringLiteral("3004.90.99"));
    t.fieldByName(QStringLiteral("TIPO_DE_ICMS")).setValue(QStringLiteral("Tributado"));
    t.fieldByName(QStringLiteral("PERCENTUAL_DE_ICMS")).setValue(i % 2 ? 18 : 12);
    t.fieldByName(QStringLiteral("LISTA_PISCOFINS")).setValue(QStringLiteral("Positiva"));
    t.fieldByName(QStringLiteral("TIPO_DE_ITEM")).setValue(i % 5 ? QStringLiteral("Medicamento") : QStringLiteral("Perfumaria"));
    t.fieldByName(QStringLiteral("NOME_DO_LABORATORIO")).setValue(laboratorio);
    t.fieldByName(QStringLiteral("CODIGO_DO_LABORATORIO")).setValue(i % 8 + 1);
    t.fieldByName(QStringLiteral("CATEGORIA")).setValue(i % 2 ? QStringLiteral("Genérico") : QStringLiteral("Referência"));
    t.fieldByName(QStringLiteral("PRAZO_DEVOLUCAO")).setValue(30);
    t.fieldByName(QStringLiteral("FORMA_DE_ARMAZENAMENTO")).setValue(QStringLiteral("Temperatura ambiente"));
    t.post();
  }
  t.close();
  // One commit for all the rows, so the fill is not timed row by row.
  banco.commit();
}
}  // namespace

int main(int argc, char** argv) {
  // A platform the caller set is kept; otherwise offscreen lets the QApplication start without a
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int produtos = Tamanho(argc, argv, 50000, 500);
  ProgramaBench programa;
  Database& banco = programa.banco;
  preencheProdutos(banco, produtos);
  {
    // Scoped so that this Table is destroyed before banco.close() below.
    Table tabela(banco);
    // GravaEstruturaTabelas gets every table name and a path in the program folder; a non-empty
    // result is an error text, and the run stops before any timing.
    const QString erro = GravaEstruturaTabelas(tabela, banco.tableNames(), PastaPrograma() + QStringLiteral("PCaravela.est"));
    if (!erro.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(erro));
      return 1;
    }
  }
  banco.close();
  // AbreLog builds its own connection on the folder of the closed one, so the log can be written
  // during validation.
  AbreLog(banco);

  QElapsedTimer relogio;
  // Only ValidaBancoDados is timed; filling and the structure file come before the clock starts.
  relogio.start();
  ValidaBancoDados(banco);
  const qint64 ms = relogio.elapsed();
  FechaLog();
  std::printf("validate_full_ms %lld\n", static_cast<long long>(ms));
  // The exit status is 1 whenever RespostasMensagem::perguntas() is not empty.
  return RespostasMensagem::perguntas().isEmpty() ? 0 : 1;
}
