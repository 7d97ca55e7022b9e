/*
 * Exercises Query, Table and BatchMove on a data folder whose LOJAS and ITENS tables SetUp fills.
 * Stores 1 to 3 have statuses "D", empty and "A" and two timestamps plus a bare date; store n owns
 * items 1 to n, each with quantity 10 times the item number. The tests cover a join with date
 * parameters, filtering over the result, execSQL row counts seen from a second Database,
 * leading-zero text bound as a parameter, the typed errors, and the five BatchMove modes.
 */
#include <gtest/gtest.h>

#include "core/AcessoBanco.h"
#include "core/db/BatchMove.h"
#include "core/db/Conversoes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "tests/support/PastaDados.h"

namespace {
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta.criaLojas();
    pasta.criaItens();
    Table lojas(pasta.banco(), "LOJAS"), itens(pasta.banco(), "ITENS");
    lojas.open();
    itens.open();
    const struct {
      int codigo;
      const char* nome;
      const char* status;
      const char* data;
    } dados[] = {{1, "Um", "D", "01/05/2024 08:00:00"}, {2, "Dois", "", "01/05/2024 17:00:00"}, {3, "Três", "A", "02/05/2024"}};
    for (const auto& d : dados) {
      lojas.append();
      lojas.fieldByName("CODIGO").setAsInteger(d.codigo);
      lojas.fieldByName("NOME").setAsString(QString::fromUtf8(d.nome));
      lojas.fieldByName("STATUS").setAsString(d.status);
      lojas.fieldByName("ATUALIZACAO").setAsString(d.data);
      lojas.post();
      for (int i = 1; i <= d.codigo; ++i) {
        itens.append();
        itens.fieldByName("CODIGO").setAsInteger(d.codigo);
        itens.fieldByName("ITEM").setAsInteger(i);
        itens.fieldByName("QUANTIDADE").setAsInteger(10 * i);
        itens.post();
      }
    }
    SalvaTabela(lojas);
  }
  PastaDados pasta;
};
}  // namespace

// INICIO is inclusive and FIM exclusive, so stores 1 and 2 pass and store 3, dated the next day,
// is left out. Ordered by name, Dois comes first with 10+20=30, then Um with 10.
TEST_F(QueryTest, JuncaoComParametrosDeData) {
  Query q(pasta.banco());
  q.setSQL("select l.nome, sum(i.quantidade) total from lojas.db l join itens i on i.codigo = l.codigo\n"
           " where l.atualizacao >= :INICIO and l.atualizacao < :FIM group by l.nome order by l.nome");
  q.setParam("INICIO", QDate(2024, 5, 1));
  // The lowercase name still binds :FIM, so parameter names match regardless of case.
  q.setParam("fim", QDate(2024, 5, 2));
  q.open();
  ASSERT_EQ(q.recordCount(), 2);
  EXPECT_EQ(q.fieldByName("NOME").asString(), "Dois");
  EXPECT_EQ(q.fieldByName("TOTAL").asInteger(), 30);
  q.next();
  EXPECT_EQ(q.fieldByName("total").asInteger(), 10);
  q.close();
  q.setSQL("select max(atualizacao) ultima from lojas");
  q.open();
  EXPECT_EQ(q.fieldByName("ULTIMA").asDateTime(), DataHora(QDate(2024, 5, 2)));
}

TEST_F(QueryTest, FiltroSobreOTextoEExecSql) {
  Query q(pasta.banco());
  q.setSQL("select * from LOJAS");
  // The filter drops store 1 (status "D") and leaves stores 2 and 3, so the first row carries
  // store 2's timestamp.
  q.setFilter("STATUS <> 'D'");
  q.setFiltered(true);
  q.open();
  EXPECT_EQ(q.recordCount(), 2);
  EXPECT_EQ(q.fieldByName("ATUALIZACAO").asString(), "01/05/2024 17:00:00");
  q.close();

  Query u(pasta.banco());
  u.setSQL("update ITENS set QUANTIDADE = QUANTIDADE + 1 where CODIGO = :C");
  u.setParam("C", 3);
  // execSQL returns the affected row count: store 3 has three items.
  EXPECT_EQ(u.execSQL(), 3);
  // A separate Database on the same folder sees the update, so item (3,3) goes from 30 to 31.
  Database outro(pasta.caminho());
  Table itens(outro, "ITENS");
  itens.open();
  ASSERT_TRUE(itens.findKey({3, 3}));
  EXPECT_EQ(itens.fieldByName("QUANTIDADE").asInteger(), 31);
}

// "0001234" must match as text; read as the number 1234 it would not equal the stored name.
TEST_F(QueryTest, TextoComZerosAEsquerdaLigadoComoParametro) {
  Table lojas(pasta.banco(), "LOJAS");
  lojas.open();
  lojas.first();
  lojas.edit();
  lojas.fieldByName("NOME").setAsString("0001234");
  lojas.post();
  Query q(pasta.banco());
  q.setSQL("select CODIGO from LOJAS where NOME = :N");
  q.setParam("N", "0001234");
  q.open();
  EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(QueryTest, ErrosTipados) {
  Query q(pasta.banco());
  q.setSQL("select * from NAO_HA");
  try {
    q.open();
    FAIL();
  } catch (const ErroBanco& e) {
    EXPECT_EQ(e.codigo(), CodigoErro::ErroSql);
  }
  // A parameter left unbound makes open throw ErroBanco. Saving that unopened query then throws
  // ErroConversao.
  q.setSQL("select * from LOJAS where CODIGO = :SEM_VALOR");
  EXPECT_THROW(q.open(), ErroBanco);
  EXPECT_THROW(SalvaTabela(q), ErroConversao);
}

// Append copies all three stores. Update matches them by key and carries the new name. A repeat
// Append throws on the existing keys, or, with aborting off, counts all three as problems. Delete
// empties the copy. Copy creates NOVA with the source's full layout, LIMITE included.
TEST_F(QueryTest, BatchMoveNosCincoModos) {
  DefinicaoTabela destino = DefinicaoLojas();
  destino.nome = "COPIA";
  destino.campos.removeLast();  // LIMITE is not shared
  pasta.banco().createTable(destino);
  Table origem(pasta.banco(), "LOJAS"), copia(pasta.banco(), "COPIA");

  BatchMove(origem, copia, ModoBatch::Append).execute();
  copia.open();
  EXPECT_EQ(copia.recordCount(), 3);

  origem.open();
  origem.first();
  origem.edit();
  origem.fieldByName("NOME").setAsString("Mudou");
  origem.post();
  BatchMove atualiza(origem, copia, ModoBatch::Update);
  atualiza.execute();
  EXPECT_EQ(atualiza.movedCount(), 3);
  ASSERT_TRUE(copia.findKey({1}));
  EXPECT_EQ(copia.fieldByName("NOME").asString(), "Mudou");

  BatchMove repetido(origem, copia, ModoBatch::Append);
  EXPECT_THROW(repetido.execute(), ErroBanco);
  BatchMove conta(origem, copia, ModoBatch::Append);
  conta.setAbortOnProblem(false);
  conta.execute();
  EXPECT_EQ(conta.movedCount(), 0);
  EXPECT_EQ(conta.problemCount(), 3);

  BatchMove(origem, copia, ModoBatch::Delete).execute();
  copia.refresh();
  EXPECT_TRUE(copia.isEmpty());

  Table nova(pasta.banco(), "NOVA");
  BatchMove copiaTudo(origem, nova, ModoBatch::Copy);
  copiaTudo.execute();
  EXPECT_EQ(nova.recordCount(), 3);
  EXPECT_NE(nova.findField("LIMITE"), nullptr);
}
