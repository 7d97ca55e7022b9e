/*
 * Tests the occurrence log. Each test builds a temporary data folder and either creates
 * LOGS_DE_OCORRENCIA or overwrites its file with junk. It then opens the log with AbreLog, writes
 * through GravaLog, reads the table back and ends with FechaLog. The checks cover cutting a
 * description to 250 characters, row numbering, the timestamp, a row outliving a rolled-back
 * transaction, and a damaged table clearing BancoDadosOK and raising one warning.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "tests/support/PastaDados.h"

namespace {
// The auto-increment SEQUENCIA is the unique primary index, so rows read back in write order,
// numbered 1 then 2.
void criaLog(Database& banco) {
  banco.createTable({"LOGS_DE_OCORRENCIA",
                     {{"SEQUENCIA", TipoCampo::AutoIncremento, 0, false},
                      {"DATA_DA_OCORRENCIA", TipoCampo::DataHora, 0, false},
                      {"DESCRICAO", TipoCampo::Texto, 250, false}},
                     {{"", "SEQUENCIA", ixPrimario | ixUnico}}});
}
}  // namespace

TEST(AcessoBanco, GravaLogCortaEm250ENumeraAsLinhas) {
  PastaDados pasta;
  criaLog(pasta.banco());
  AbreLog(pasta.banco());
  // A 300-character text is stored as its first 250. GravaLog returns an empty string here, and
  // also below when the table is damaged, so the return alone does not show success.
  EXPECT_EQ(GravaLog(QString(300, 'x')), "");
  EXPECT_EQ(GravaLog("segunda"), "");
  Table log(pasta.banco(), "LOGS_DE_OCORRENCIA");
  log.open();
  ASSERT_EQ(log.recordCount(), 2);
  EXPECT_EQ(log.fieldByName("DESCRICAO").asString(), QString(250, 'x'));
  EXPECT_EQ(log.fieldByName("SEQUENCIA").asInteger(), 1);
  log.last();
  EXPECT_EQ(log.fieldByName("SEQUENCIA").asInteger(), 2);
  // The stored time may trail the current time by at most 5 seconds.
  EXPECT_LE(log.fieldByName("DATA_DA_OCORRENCIA").asDateTime().secsTo(DataHoraAtual()), 5);
  FechaLog();
}

TEST(AcessoBanco, LogSobreviveATransacaoDesfeita) {
  PastaDados pasta;
  criaLog(pasta.banco());
  pasta.criaLojas();
  AbreLog(pasta.banco());
  // The row is written inside a transaction that is then rolled back, yet the table still holds it
  // afterwards.
  pasta.banco().startTransaction();
  GravaLog("pacote recusado");
  pasta.banco().rollback();
  Table log(pasta.banco(), "LOGS_DE_OCORRENCIA");
  log.open();
  EXPECT_EQ(log.recordCount(), 1);
  FechaLog();
}

TEST(AcessoBanco, LogDanificadoMostraOAvisoECaiBancoDadosOK) {
  PastaDados pasta;
  QFile f(pasta.caminho() + "LOGS_DE_OCORRENCIA.DB");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a table");
  f.close();
  AbreLog(pasta.banco());
  // Set to true first, so the false checked below can only come from the failed write.
  BancoDadosOK = true;
  RespostasMensagem::limpa();
  EXPECT_EQ(GravaLog("x"), "");
  EXPECT_FALSE(BancoDadosOK);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  const PerguntaMensagem p = RespostasMensagem::perguntas().first();
  EXPECT_EQ(p.titulo, "Banco de dados corrompido");
  EXPECT_EQ(p.texto, "Ocorreu um erro ao abrir o banco de dados.\rReinicie a aplicação para que as correções sejam feitas");
  EXPECT_EQ(p.tipo, mtWarning);
  EXPECT_EQ(p.botoes, unsigned(mbOK));
  FechaLog();
}
