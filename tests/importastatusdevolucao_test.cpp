/*
 * Tests how return-request status packages are imported. SetUp seeds two return reasons, four
 * requests, two invoice batches for request 10 and one no-invoice item for request 11. Each test
 * then builds a package through the generator with gera, imports it with importa, and reads back
 * DEVOLUCAO, the batch tables and the STATUS_DEVOLUCAO history. The PastaImportacao member owns
 * the database and the package folder, so every test starts from the same rows. The cases cover
 * status texts, approved quantities per batch, how the remark is flattened, requests the EDI
 * identifier cannot single out, an unknown store and a malformed date that rejects the whole
 * package.
 */
#include "core/importacao/ImportaStatusDevolucao.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Table.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Requests of the store: 10 returns invoice items (its reason asks for their origin), 11 items
// without invoice; 12 and 13 carry the same EDI identifier.
constexpr int kComNota = 10, kSemNota = 11;
// Key of request 10's invoice item, in the order findKey expects on the batch table's default
// index and matching the values SetUp writes; kLoteL1 adds the entry date and batch number that
// reach batch L1's row.
const QVariantList kItemDaNota{kComNota, 1001, 1234, 7, 42, QDate(2026, 2, 1), 123456};
const QVariantList kLoteL1 = QVariantList(kItemDaNota) << QDate(2026, 1, 15) << "L1";

// Opens the table, appends one row, sets each listed field by name, then posts and saves it with
// SalvaTabela, so each seed row is stored before the next insere opens another Table on the same
// database.
void insere(Database& banco, const QString& tabela, const QList<QPair<const char*, QVariant>>& valores) {
  Table t(banco, tabela);
  t.open();
  t.insert();
  for (const auto& [campo, valor] : valores) t.fieldByName(QLatin1String(campo)).setValue(valor);
  t.post();
  SalvaTabela(t);
}

class StatusDevolucao : public ::testing::Test {
 protected:
  // Reason 1 requires the item's origin and reason 2 does not; request 10 uses reason 1, and
  // requests 11, 12 and 13 use reason 2.
  void SetUp() override {
    Database& b = pasta.banco();
    for (const auto& [codigo, origem] : {std::pair{1, true}, std::pair{2, false}})
      insere(b, "MOTIVOS_DEVOLUCAO", {{"CODIGO_DEVOLUCAO", codigo}, {"NIVEL", 1}, {"OBRIGA_ORIGEM_DO_ITEM", origem}});
    const struct {
      int solicitacao, motivo, edi;
      const char* texto;
    } pedidos[] = {
        {kComNota, 1, 5001, "Produto vencido"}, {kSemNota, 2, 5002, "Avaria"}, {12, 2, 5003, "A"}, {13, 2, 5003, "B"}};
    for (const auto& p : pedidos)
      insere(b, "DEVOLUCAO",
             {{"SOLICITACAO", p.solicitacao},
              {"CODIGO_DA_ENT_COMERCIAL_2", ProgramaDesk::Loja},
              {"MOTIVO_DEVOLUCAO", p.texto},
              {"CODIGO_DEVOLUCAO", p.motivo},
              {"IDENTIFICADOR_EDI", p.edi}});
    // L1 has a real entry date and no approved quantity yet; L2 carries the blank date 30/12/1899
    // and already has 3 approved, so a package that approves zero can be seen to leave the 3 in
    // place.
    for (const auto& [lote, entrada, aprovada] :
         {std::tuple{"L1", QDate(2026, 1, 15), QVariant()}, std::tuple{"L2", QDate(1899, 12, 30), QVariant(3)}})
      insere(b, "LOTES_DEVOLUCAO_DO_PRODUTO",
             {{"SOLICITACAO", kComNota},
              {"CODIGO_DA_ENT_COMERCIAL_1", ProgramaDesk::Filial},
              {"CODIGO_DA_ENT_COMERCIAL_2", ProgramaDesk::Loja},
              {"CODIGO_REDUZIDO", 7},
              {"NUMERO_NOTA_FISCAL_SAIDA", 42},
              {"DATA_EMISSAO_NF_SAIDA", QDate(2026, 2, 1)},
              {"CODIGO_DO_PRODUTO", 123456},
              {"DATA_ENTRADA_NORVA", entrada},
              {"NUMERO_LOTE_ORIGEM", lote},
              {"SEQUENCIA", 1},
              {"QUANTIDADE", 6},
              {"MOTIVO_DEVOLUCAO", "Produto vencido"},
              {"OBSERVACAO_NORVA", "antes"},
              {"QUANTIDADE_APROVADA", aprovada}});
    // The only no-invoice item, of request 11; it is found later through the idxProd index by
    // request, product, batch and expiry date.
    insere(b, "ITENS_LOTES_DEVOLUCAO_SO",
           {{"SOLICITACAO", kSemNota},
            {"CODIGO_DO_PRODUTO", 654321},
            {"CODIGO_DEVOLUCAO", 2},
            {"NUMERO_LOTE_ORIGEM", "S1"},
            {"DATA_VALIDADE_DO_ITEM", QDate(2026, 12, 31)},
            {"QUANTIDADE", 5},
            {"MOTIVO_DEVOLUCAO", "Avaria"}});
  }

  QString importa() {
    // Imports the 40_CRE package with AtualizaRetornoDevolucao as the installer edition; the
    // result is the error text, and the tests expect an empty string when the import succeeds.
    return pasta.importa(QStringLiteral("40_CRE"), AtualizaRetornoDevolucao, EdicaoImportacao::Instalador);
  }
  QJsonObject gera(const QStringList& opcoes) {
    // Generates a package for store 1234 with the given options and returns the generator's JSON,
    // which gives the package name and, under "lotes", the remark it wrote for each batch.
    return pasta.gera(QStringList{"retorno-devolucao", "--loja", "1234"} + opcoes);
  }

  std::unique_ptr<Table> linha(const QString& tabela, const QVariantList& chave, const QString& indice = {}) {
    auto t = std::make_unique<Table>(pasta.banco(), tabela);
    // An empty name leaves the table on its default index, which is the one whose key kItemDaNota
    // and kLoteL1 follow.
    t->setIndexName(indice);
    t->open();
    // A missing row fails the test and names the table, but the table is still returned so the
    // caller's checks go on.
    EXPECT_TRUE(t->findKey(chave)) << tabela.toStdString();
    return t;
  }
  // "description|date" of the request's history, in time order.
  QStringList historico(int solicitacao) {
    Table t(pasta.banco(), "STATUS_DEVOLUCAO");
    t.open();
    // On the default index, limiting the range to a single request keeps only that request's
    // status rows; each one becomes "description|dd/MM/yyyy", without the time of day.
    t.setRange({solicitacao}, {solicitacao});
    QStringList l;
    for (t.first(); !t.eof(); t.next())
      l << t.fieldByName("DESCRICAO_STATUS").asString() + '|' +
               t.fieldByName("HORA_STATUS").asDateTime().date().toString("dd/MM/yyyy");
    return l;
  }

  PastaImportacao pasta;
};
}  // namespace

// Each --lote is product:invoice:issue date:reduced code:batch:entry date:approved quantity, as
// the L1 row seeded in SetUp shows. L2 leaves the entry date blank and has no quantity, and L9
// names a batch that does not exist.
TEST_F(StatusDevolucao, AprovadaEEncerradaComLotesDeNotas) {
  const QJsonObject g =
      gera({"--edi", "5001", "--solicitacao-norva", "778899", "--status", "APROVADA", "--data", "10032026",
            "--encerrada", "--observacao", "Aprovada conforme laudo.", "--lote", "123456:42:01022026:7:L1:15012026:4",
            "--lote", "123456:42:01022026:7:L2:", "--lote", "123456:42:01022026:7:L9:15012026:1"});
  // Success means no error text, no package left in the folder and no change flagged for the
  // orders.
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  EXPECT_FALSE(pasta.alteracoes.Pedidos);

  // Both statuses take their day from --data 10032026, approval first and closing second.
  EXPECT_EQ(historico(kComNota), (QStringList{"Devolução aprovada|10/03/2026", "Devolução encerrada|10/03/2026"}));
  Table status(pasta.banco(), "STATUS_DEVOLUCAO");
  status.open();
  status.first();
  const QDateTime aprovada = status.fieldByName("HORA_STATUS").asDateTime();
  EXPECT_EQ(status.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").asInteger(), ProgramaDesk::Loja);
  status.next();
  // Closing is stamped exactly one second after approval, and approval carries the current time of
  // day on the package's date, so sorting by HORA_STATUS keeps the two in order.
  EXPECT_EQ(aprovada.msecsTo(status.fieldByName("HORA_STATUS").asDateTime()), 1000);
  EXPECT_LE(qAbs(aprovada.time().secsTo(QTime::currentTime())), 60);

  auto solicitacao = linha("DEVOLUCAO", {kComNota});
  EXPECT_EQ(solicitacao->fieldByName("SOLICITACAO_NORVA").asInteger(), 778899);
  EXPECT_EQ(solicitacao->fieldByName("OBSERVACAO_NORVA").asString(), "Aprovada conforme laudo.");

  const QJsonArray lotes = g["lotes"].toArray();
  // Three batches were sent, so the generator reports three remarks, in the order they were given.
  ASSERT_EQ(lotes.size(), 3);
  // Approved 4 where nothing was approved before.
  auto l1 = linha("LOTES_DEVOLUCAO_DO_PRODUTO", kLoteL1);
  EXPECT_EQ(l1->fieldByName("QUANTIDADE_APROVADA").asInteger(), 4);
  EXPECT_EQ(l1->fieldByName("OBSERVACAO_NORVA").asString(), lotes[0]["observacao"].toString());
  // A blank batch date is 30/12/1899; "000000000" approves nothing: only the remark changes.
  auto l2 = linha("LOTES_DEVOLUCAO_DO_PRODUTO", QVariantList(kItemDaNota) << QDate(1899, 12, 30) << "L2");
  EXPECT_EQ(l2->fieldByName("QUANTIDADE_APROVADA").asInteger(), 3);
  EXPECT_EQ(l2->fieldByName("OBSERVACAO_NORVA").asString(), lotes[1]["observacao"].toString());
  // The unknown batch L9 creates no row, so the table keeps only L1 and L2.
  EXPECT_EQ(pasta.linhasDaTabela("LOTES_DEVOLUCAO_DO_PRODUTO"), 2);  // L9 is no batch of the request
  // The store code is padded to seven digits in the log line.
  EXPECT_EQ(pasta.log().last(), "Atualização do retorno de devolução 10 da loja 0001234 realizada");
}

TEST_F(StatusDevolucao, ObservacaoComQuebrasDeLinhaFicaNumaLinha) {
  // Records end at CR LF only: the remark's own breaks stay in it.
  gera({"--edi", "5001", "--observacao", "Primeira linha\nsegunda\r linha\n", "--lote",
        "123456:42:01022026:7:L1:15012026:4"});
  EXPECT_EQ(importa(), "");
  // In the stored remark the inner LF shows as a period, the CR before the space is gone and the
  // trailing LF leaves nothing.
  EXPECT_EQ(linha("DEVOLUCAO", {kComNota})->fieldByName("OBSERVACAO_NORVA").asString(), "Primeira linha.segunda linha");
  EXPECT_EQ(linha("LOTES_DEVOLUCAO_DO_PRODUTO", kLoteL1)->fieldByName("QUANTIDADE_APROVADA").asInteger(), 4);
}

// Known statuses map to fixed texts, while a status the import does not list, EM ANÁLISE NO CD, is
// stored exactly as sent.
TEST_F(StatusDevolucao, TextosDaSituacao) {
  const struct {
    const char* status;
    const char* texto;
  } casos[] = {{"APROVADA PARCIAL", "Devolução aprovada parcial"},
               {"AGUARDANDO APROVAÇÃO", "Aguardando aprovação"},
               {"CANCELADA", "Devolução cancelada"},
               {"EM ANÁLISE NO CD", "EM ANÁLISE NO CD"}};
  int dia = 1;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.status);
    // Each case gets its own day, 01 to 04 of March 2026, so the last history row is the one this
    // case's package added.
    const QString data = QString::number(dia++).rightJustified(2, QChar(u'0')) + "032026";
    gera({"--edi", "5001", "--status", c.status, "--data", data});
    EXPECT_EQ(importa(), "");
    EXPECT_EQ(historico(kComNota).last(), QString(c.texto) + '|' + data.left(2) + "/03/2026");
  }
}

TEST_F(StatusDevolucao, LotesSemNotaEObservacaoQueRepeteOMotivo) {
  // The remark is the request's reason with spaces around it; the lot gives invoice 0 and issue
  // date 00000000 because the item has no invoice, and 31122026 is matched as the expiry date.
  gera({"--edi", "5002", "--observacao", "  Avaria ", "--lote", "654321:0:00000000:0:S1:31122026:2"});
  EXPECT_EQ(importa(), "");
  // Once trimmed, a remark that only repeats the reason leaves DEVOLUCAO's remark null, while the
  // item still gets a remark of its own.
  EXPECT_TRUE(linha("DEVOLUCAO", {kSemNota})->fieldByName("OBSERVACAO_NORVA").isNull());
  auto so = linha("ITENS_LOTES_DEVOLUCAO_SO", {kSemNota, 654321, "S1", QDate(2026, 12, 31)}, "idxProd");
  EXPECT_EQ(so->fieldByName("QUANTIDADE_APROVADA").asInteger(), 2);
  EXPECT_FALSE(so->fieldByName("OBSERVACAO_NORVA").asString().isEmpty());
  EXPECT_EQ(historico(kSemNota).size(), 1);
}

TEST_F(StatusDevolucao, SolicitacaoQueNaoSeIdentificaEhPulada) {
  // 9999 matches no request and 5003 matches both 12 and 13; either way the package is consumed
  // without an error and nothing is written.
  for (const char* edi : {"9999", "5003"}) {  // none, and two requests
    SCOPED_TRACE(edi);
    gera({"--edi", edi, "--encerrada", "--lote", "123456:42:01022026:7:L1:15012026:4"});
    EXPECT_EQ(importa(), "");
    EXPECT_TRUE(pasta.arquivos().isEmpty());
  }
  EXPECT_EQ(pasta.linhasDaTabela("STATUS_DEVOLUCAO"), 0);
  EXPECT_TRUE(linha("LOTES_DEVOLUCAO_DO_PRODUTO", kLoteL1)->fieldByName("QUANTIDADE_APROVADA").isNull());
}

TEST_F(StatusDevolucao, LojaNaoCadastrada) {
  pasta.gera({"retorno-devolucao", "--loja", "9999", "--edi", "5001"});
  // Both the store code and the other entity's code are padded to seven digits in the refusal.
  EXPECT_EQ(importa(), "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001");
  EXPECT_EQ(pasta.linhasDaTabela("STATUS_DEVOLUCAO"), 0);
}

TEST_F(StatusDevolucao, DataInvalidaNaoMudaNadaERecusaOPacote) {
  // 31 February is not a date, so the error quotes the raw text, the package goes to the rejected
  // list under its generated name, no row changes and the log records the failure for request 10.
  const QString nome = gera({"--edi", "5001", "--lote", "123456:42:31022026:7:L1:15012026:4"})["nome"].toString();
  const QString erros = importa();
  EXPECT_TRUE(erros.contains("31022026")) << erros.toStdString();
  EXPECT_EQ(pasta.rejeitados(), QStringList{nome});
  EXPECT_EQ(pasta.linhasDaTabela("STATUS_DEVOLUCAO"), 0);
  EXPECT_TRUE(linha("DEVOLUCAO", {kComNota})->fieldByName("SOLICITACAO_NORVA").isNull());
  bool registrado = false;
  for (const QString& l : pasta.log())
    registrado = registrado || l.startsWith("Erro ao atualizar o retorno de devolução 10 da loja 0001234: ");
  EXPECT_TRUE(registrado);
}
