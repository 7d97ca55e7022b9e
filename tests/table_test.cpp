/*
 * Tests the Table, Query and Database layer over SQLite files. It covers key and index order with
 * accents and case folded, blank fields and cut text, searches, filters, ranges, master-detail,
 * lookup and calculated fields, and bookmarks. It also covers errors for missing, damaged, busy
 * and protected files, and how a connection behaves with more tables than attachments, inside
 * transactions and after a file is replaced. TableTest opens the fixture's store table and posts
 * four stores; other tests build their own PastaDados. codigoDoErro turns a thrown ErroBanco into
 * its code so that a refused call fits in one expectation.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QProcess>

#include "core/AcessoBanco.h"
#include "core/db/Colacao.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "tests/support/PastaDados.h"

namespace {
// One store row. codigo is a double because insereLojas sets it with setAsFloat.
struct Loja {
  double codigo;
  const char* nome;
  const char* uf;
  const char* status;
};

// Posts each store in order, then calls SalvaTabela once, which a later test shows makes the posts
// visible to another connection.
void insereLojas(Table& t, std::initializer_list<Loja> lojas) {
  for (const Loja& l : lojas) {
    t.append();
    t.fieldByName("CODIGO").setAsFloat(l.codigo);
    t.fieldByName("NOME").setAsString(QString::fromUtf8(l.nome));
    t.fieldByName("UF").setAsString(l.uf);
    t.fieldByName("STATUS").setAsString(l.status);
    t.post();
  }
  SalvaTabela(t);
}

// Walks from first to eof and leaves the cursor at the end. The order is whatever index, filter or
// range is current.
QStringList nomes(Table& t) {
  QStringList l;
  for (t.first(); !t.eof(); t.next()) l << t.fieldByName("NOME").asString();
  return l;
}

// Returns 0 when f throws nothing; any exception other than ErroBanco passes through.
int codigoDoErro(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroBanco& e) {
    return e.codigo();
  }
  return 0;
}

class TableTest : public ::testing::Test {
 protected:
  // Rows are posted out of code order, with accented and lower-case names, so the key order and
  // the name index order differ.
  void SetUp() override {
    pasta.criaLojas();
    lojas.open();
    insereLojas(lojas, {{3, "Casa", "RS", ""}, {1, "ábaco", "SC", "D"}, {2, "Bola", "", "A"}, {4, "Árvore", "RS", ""}});
  }
  PastaDados pasta;
  // Declared after pasta, so the folder and its database exist when this table is built, and the
  // table is destroyed first.
  Table lojas{pasta.banco(), "lojas.db"};
};
}  // namespace

TEST_F(TableTest, OrdemDaChaveEDoIndiceComAcentosECaixaDobrados) {
  // Without an index the order is by CODIGO: 1 ábaco, 2 Bola, 3 Casa, 4 Árvore. IDX_NOME folds
  // accents and case, so ábaco and Árvore sort under a.
  EXPECT_EQ(nomes(lojas), QStringList({"ábaco", "Bola", "Casa", "Árvore"}));
  lojas.setIndexName("IDX_NOME");
  EXPECT_EQ(nomes(lojas), QStringList({"ábaco", "Árvore", "Bola", "Casa"}));
  lojas.setIndexFieldNames("CODIGO");
  EXPECT_EQ(lojas.recordCount(), 4);
  lojas.last();
  EXPECT_TRUE(lojas.eof());
  EXPECT_EQ(lojas.fieldByName("CODIGO").asInteger(), 4);
  // An index name the table does not have is refused with OperacaoInvalida.
  EXPECT_EQ(codigoDoErro([&] { lojas.setIndexName("IDX_NENHUM"); }), CodigoErro::OperacaoInvalida);
}

TEST(Colacao, AcentosECaixaDobradosComOTextoExatoParaDesempatar) {
  // Pairs that share bytes up to the middle of a character, or a whole prefix, compare as the
  // characters they are.
  const struct {
    const char *a, *b;
    int esperado;
  } casos[] = {
      {"ÁRVORE", "ÉGUA", -1},      {"ÉGUA", "ÁRVORE", 1},  {"ação", "ACAO", 1},        {"ACAO", "ação", -1},
      {"SÓDICA 500", "SODICA 5", 1}, {"SÔ", "SÓ", 1},       {"CAFÉ", "CAFEÍNA", -1},  {"Casa", "casa", -1},
      {"casa", "casa", 0},         {"", "a", -1},          {"abc", "ab", 1},         {"ZÉ", "zé", -1},
      {"ÚNICO", "ÀS", 1},          {"àS", "ÚNICO", -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int r = ComparaTexto(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    // Only the sign is compared: (r > 0) - (r < 0) maps any positive result to 1 and any negative
    // one to -1.
    EXPECT_EQ((r > 0) - (r < 0), c.esperado);
  }
}

TEST_F(TableTest, CamposEmBrancoECorteDeTexto) {
  lojas.append();
  lojas.fieldByName("CODIGO").setAsInteger(9);
  // The 23-character name is expected back cut to its first ten characters, "Farmácia C".
  lojas.fieldByName("NOME").setAsString("Farmácia Central do Sul");
  lojas.fieldByName("UF").setAsString("");
  lojas.post();
  ASSERT_TRUE(lojas.findKey({9}));
  EXPECT_EQ(lojas.fieldByName("NOME").asString(), "Farmácia C");
  const Field& uf = lojas.fieldByName("UF");
  // An empty string is stored as null but reads back as "". A float that was never set reads 0.0,
  // and a boolean reads false.
  EXPECT_TRUE(uf.isNull());
  EXPECT_EQ(uf.asString(), "");
  EXPECT_TRUE(lojas.fieldByName("LIMITE").isNull());
  EXPECT_EQ(lojas.fieldByName("LIMITE").asFloat(), 0.0);
  EXPECT_FALSE(lojas.fieldByName("ATIVA").asBoolean());
  lojas.edit();
  lojas.fieldByName("ATUALIZACAO").setAsString("01/05/2024 10:20:30");
  // Dates are given as dd/mm/yyyy text. "1.234,5", with a dot for thousands and a comma for
  // decimals, reads back as "1234,5" without the grouping.
  lojas.fieldByName("LIMITE").setAsString("1.234,5");
  lojas.post();
  EXPECT_EQ(lojas.fieldByName("ATUALIZACAO").asString(), "01/05/2024 10:20:30");
  EXPECT_EQ(lojas.fieldByName("LIMITE").asString(), "1234,5");
}

TEST_F(TableTest, ObrigatorioEChaveDuplicadaSaoRecusadosSemPerderNada) {
  lojas.append();
  lojas.fieldByName("CODIGO").setAsInteger(7);
  // A missing required NOME is refused while the row stays in Insert. Code 3 then repeats Casa's
  // key and is refused as a key violation.
  EXPECT_EQ(codigoDoErro([&] { lojas.post(); }), CodigoErro::ValorObrigatorio);
  EXPECT_EQ(lojas.state(), DataSetState::Insert);
  lojas.fieldByName("NOME").setAsString("Nova");
  lojas.fieldByName("CODIGO").setAsInteger(3);
  EXPECT_EQ(codigoDoErro([&] { lojas.post(); }), CodigoErro::ViolacaoChave);
  // Cancelling, saving and reopening shows that neither refused row reached the file: the four
  // stores are all that remain.
  lojas.cancel();
  SalvaTabela(lojas);
  lojas.close();
  lojas.open();
  EXPECT_EQ(lojas.recordCount(), 4);
}

TEST_F(TableTest, BuscasPorChaveProximaELocate) {
  lojas.setIndexName("IDX_NOME");
  EXPECT_TRUE(lojas.findKey({"Bola"}));
  EXPECT_EQ(lojas.fieldByName("CODIGO").asInteger(), 2);
  EXPECT_FALSE(lojas.findKey({"Bol"}));
  EXPECT_EQ(lojas.fieldByName("CODIGO").asInteger(), 2);  // a failed FindKey stays put
  // findNearest goes to the first folded key at or after the value, so "arv" reaches Árvore. "zzz"
  // lies past every key and lands on Casa, the last in this order.
  lojas.findNearest({"arv"});
  EXPECT_EQ(lojas.fieldByName("NOME").asString(), "Árvore");
  lojas.findNearest({"zzz"});
  EXPECT_EQ(lojas.fieldByName("NOME").asString(), "Casa");
  // Without options, locate is exact and case-sensitive, so "casa" misses Casa. With both options,
  // "CAS" matches it as a prefix.
  EXPECT_FALSE(lojas.locate("NOME", {"casa"}));
  EXPECT_TRUE(lojas.locate("NOME", {"CAS"}, loCaseInsensitive | loPartialKey));
  EXPECT_EQ(lojas.fieldByName("CODIGO").asInteger(), 3);
  // Several fields are joined with ';' and their values follow in the same order. Árvore and Casa
  // both match RS with a blank STATUS, and Árvore comes first in the IDX_NOME order.
  EXPECT_TRUE(lojas.locate("UF;STATUS", {"RS", ""}));
  EXPECT_EQ(lojas.fieldByName("NOME").asString(), "Árvore");
  EXPECT_EQ(lojas.lookup("CODIGO", {1}, "UF").toString(), "SC");
}

TEST_F(TableTest, FiltrosSeguemAsRegrasDeBrancoDaPlataforma) {
  // Blank text is equal to both '' and NULL in filters. STATUS <> 'D' keeps the blank rows, UF =
  // '' matches Bola's empty UF, and STATUS = NULL gives the two stores without a status.
  struct Caso {
    const char* filtro;
    QStringList esperado;
  } casos[] = {
      {"STATUS <> 'D'", {"Bola", "Casa", "Árvore"}},
      {"STATUS = 'D'", {"ábaco"}},
      {"UF = 'RS' and CODIGO > 3", {"Árvore"}},
      {"UF = '' or CODIGO = 1", {"ábaco", "Bola"}},
      {"CODIGO < 3 and not (STATUS = 'D')", {"Bola"}},
      {"STATUS = NULL", {"Casa", "Árvore"}},
  };
  lojas.setFiltered(true);
  for (const Caso& c : casos) {
    lojas.setFilter(c.filtro);
    EXPECT_EQ(nomes(lojas), c.esperado) << c.filtro;
  }
  // A filter naming an unknown field is refused when it is set.
  EXPECT_EQ(codigoDoErro([&] { lojas.setFilter("NAO_EXISTE = 1"); }), CodigoErro::CampoInexistente);
}

TEST_F(TableTest, FiltroDeDataComTextoDdMmAaaa) {
  lojas.setIndexFieldNames("CODIGO");
  lojas.first();
  // Codes 1 to 4 get one time each. Only the two on 01/05/2024 fall within [01/05, 02/05), since a
  // bare date compares as midnight.
  for (const char* quando : {"30/04/2024 23:59:59", "01/05/2024", "01/05/2024 18:00:00", "02/05/2024"}) {
    lojas.edit();
    lojas.fieldByName("ATUALIZACAO").setAsString(quando);
    lojas.post();
    lojas.next();
  }
  lojas.setFilter("ATUALIZACAO >= '01/05/2024' and ATUALIZACAO < '02/05/2024'");
  lojas.setFiltered(true);
  EXPECT_EQ(lojas.recordCount(), 2);
}

TEST_F(TableTest, FaixasPorIgualdadeEPorIntervalo) {
  lojas.setIndexName("IDX_NOME");
  // Bounds are folded and inclusive. "b" to "c" keeps Bola but not Casa, which sorts after "c"; an
  // upper bound of "Casa" takes it in.
  lojas.setRange({"b"}, {"c"});
  EXPECT_EQ(nomes(lojas), QStringList({"Bola"}));
  lojas.setRange({"B"}, {"Casa"});
  EXPECT_EQ(nomes(lojas), QStringList({"Bola", "Casa"}));
  lojas.setIndexFieldNames("CODIGO");
  lojas.setRange({2}, {2});
  EXPECT_EQ(nomes(lojas), QStringList({"Bola"}));
  lojas.cancelRange();
  EXPECT_EQ(lojas.recordCount(), 4);
}

TEST_F(TableTest, MestreDetalheELinhasNovasNaOrdem) {
  pasta.criaItens();
  Table itens(pasta.banco(), "ITENS");
  // ITENS follows the current store by CODIGO, and appended rows take the master's code.
  itens.setMasterSource(&lojas, "CODIGO");
  itens.open();
  lojas.first();  // code 1
  // Items posted as 3, 1, 2 are read back as 1, 2, 3, so new rows take their place in key order
  // rather than at the end.
  for (int item : {3, 1, 2}) {
    itens.append();
    itens.fieldByName("ITEM").setAsInteger(item);
    itens.post();
  }
  lojas.next();  // code 2
  itens.append();
  itens.fieldByName("ITEM").setAsInteger(9);
  itens.post();
  // With store 2 current, the detail shows only its single row.
  EXPECT_EQ(itens.recordCount(), 1);
  lojas.first();
  QList<int> vistos;
  for (itens.first(); !itens.eof(); itens.next()) {
    EXPECT_EQ(itens.fieldByName("CODIGO").asInteger(), 1);
    vistos << itens.fieldByName("ITEM").asInteger();
  }
  EXPECT_EQ(vistos, QList<int>({1, 2, 3}));
}

TEST_F(TableTest, CamposCalculadosDeBuscaEEventos) {
  pasta.criaItens();
  Table itens(pasta.banco(), "ITENS");
  // NOME_LOJA is looked up in lojas by CODIGO, and DOBRO is filled by onCalcFields: 21 gives 42.
  itens.addLookupField("NOME_LOJA", TipoCampo::Texto, 10, "CODIGO", lojas, "CODIGO", "NOME");
  itens.addCalculatedField("DOBRO", TipoCampo::Inteiro);
  QStringList eventos;
  itens.onCalcFields = [](DataSet& d) { d.fieldByName("DOBRO").setAsInteger(d.fieldByName("QUANTIDADE").asInteger() * 2); };
  itens.beforePost = [&](DataSet&) { eventos << "BeforePost"; };
  itens.afterPost = [&](DataSet&) { eventos << "AfterPost"; };
  itens.afterScroll = [&](DataSet&) { eventos << "AfterScroll"; };
  itens.open();
  // The events from open are cleared so that only those of the post and of first() are compared.
  eventos.clear();
  itens.append();
  itens.fieldByName("CODIGO").setAsInteger(3);
  itens.fieldByName("ITEM").setAsInteger(1);
  itens.fieldByName("QUANTIDADE").setAsInteger(21);
  itens.post();
  itens.first();
  EXPECT_EQ(eventos, QStringList({"BeforePost", "AfterPost", "AfterScroll"}));
  EXPECT_EQ(itens.fieldByName("NOME_LOJA").asString(), "Casa");
  EXPECT_EQ(itens.fieldByName("DOBRO").asInteger(), 42);
  // A data field cannot be set outside edit or insert, which raises OperacaoInvalida.
  EXPECT_EQ(codigoDoErro([&] { itens.fieldByName("ITEM").setAsInteger(2); }), CodigoErro::OperacaoInvalida);
}

TEST_F(TableTest, ApagarEsvaziarEMarcadores) {
  lojas.setIndexFieldNames("CODIGO");
  ASSERT_TRUE(lojas.findKey({3}));
  // The bookmark is on code 3, Casa. Deleting code 1 leaves the cursor on code 2, and the bookmark
  // still leads back to Casa.
  const DataSet::Bookmark marca = lojas.bookmark();
  lojas.first();
  lojas.deleteRecord();
  EXPECT_EQ(lojas.fieldByName("CODIGO").asInteger(), 2);
  lojas.gotoBookmark(marca);
  EXPECT_EQ(lojas.fieldByName("NOME").asString(), "Casa");
  lojas.emptyTable();
  EXPECT_TRUE(lojas.isEmpty());
  EXPECT_TRUE(lojas.eof());
}

TEST_F(TableTest, SalvaTabelaTornaOPostVisivelAOutroPrograma) {
  Database outro(pasta.caminho());
  Table leitor(outro, "LOJAS");
  lojas.append();
  lojas.fieldByName("CODIGO").setAsInteger(10);
  lojas.fieldByName("NOME").setAsString("Dez");
  lojas.post();
  leitor.open();
  // Before SalvaTabela, the other connection still counts four rows.
  EXPECT_EQ(leitor.recordCount(), 4);
  leitor.close();
  SalvaTabela(lojas);
  leitor.open();
  EXPECT_EQ(leitor.recordCount(), 5);
}

TEST_F(TableTest, TransacaoExplicitaDesfeitaDeixaTudoComoEstava) {
  pasta.banco().startTransaction();
  lojas.first();
  lojas.deleteRecord();
  lojas.append();
  lojas.fieldByName("CODIGO").setAsInteger(20);
  lojas.fieldByName("NOME").setAsString("Vinte");
  lojas.post();
  SalvaTabela(lojas);  // inside the package's transaction it does not commit
  pasta.banco().rollback();
  // After the rollback the deleted ábaco is back and Vinte is gone.
  EXPECT_EQ(nomes(lojas), QStringList({"ábaco", "Bola", "Casa", "Árvore"}));
}

TEST(TableErros, ArquivosAusentesDanificadosOcupadosEPastaInvalida) {
  PastaDados pasta;
  pasta.criaLojas();
  Table t(pasta.banco(), "NAO_EXISTE");
  EXPECT_EQ(codigoDoErro([&] { t.open(); }), CodigoErro::TabelaInexistente);

  // 8192 bytes of 'x' under a .DB name cannot be opened as a table, which is reported as
  // ArquivoCorrompido.
  QFile lixo(pasta.caminho() + "LIXO.DB");
  ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
  lixo.write(QByteArray(8192, 'x'));
  lixo.close();
  Table l(pasta.banco(), "LIXO");
  EXPECT_EQ(codigoDoErro([&] { l.open(); }), CodigoErro::ArquivoCorrompido);

  Database outroPrograma(pasta.caminho());
  Table exclusiva(outroPrograma, "LOJAS");
  // An exclusive open through another Database blocks this one until it closes, with a message
  // that starts "Table is busy".
  exclusiva.setExclusive(true);
  exclusiva.open();
  Table ocupada(pasta.banco(), "LOJAS");
  try {
    ocupada.open();
    FAIL();
  } catch (const ErroBanco& e) {
    EXPECT_EQ(e.codigo(), CodigoErro::TabelaOcupada);
    EXPECT_TRUE(e.mensagem().startsWith("Table is busy"));
  }
  exclusiva.close();
  EXPECT_NO_THROW(ocupada.open());

  Database semPasta(pasta.caminho() + "nao_ha");
  EXPECT_EQ(codigoDoErro([&] { semPasta.open(); }), CodigoErro::DiretorioInvalido);
}

TEST(TableErros, IndiceAusenteNoArquivoEDanoAoArquivo) {
  PastaDados pasta;
  pasta.criaLojas();
  {
    Database d(pasta.caminho());
    Table t(d, "LOJAS");
    t.open();
    insereLojas(t, {{1, "Um", "RS", ""}});
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open((pasta.caminho() + "LOJAS.DB").toUtf8(), &db);
    // The index is dropped behind the table layer. Opening without it still works, but asking for
    // it at open reports the file as damaged.
    sqlite3_exec(db, "DROP INDEX IDX_NOME", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  Table t(pasta.banco(), "LOJAS");
  EXPECT_NO_THROW(t.open());
  t.close();
  t.setIndexName("IDX_NOME");
  EXPECT_EQ(codigoDoErro([&] { t.open(); }), CodigoErro::ArquivoCorrompido);
}

TEST(TableErros, PackESenhaMestre) {
  PastaDados pasta;
  pasta.criaLojas();
  Table t(pasta.banco(), "LOJAS");
  // pack is refused on a shared open. After an exclusive open, deleting one of two rows and
  // packing leaves one.
  EXPECT_EQ(codigoDoErro([&] { t.open(); t.pack(); }), CodigoErro::OperacaoInvalida);
  t.close();
  t.setExclusive(true);
  t.open();
  insereLojas(t, {{1, "Um", "RS", ""}, {2, "Dois", "RS", ""}});
  t.first();
  t.deleteRecord();
  t.pack();
  EXPECT_EQ(t.recordCount(), 1);
  // The master password set here must be added with addPassword before a new connection can open
  // the table.
  t.setMasterPassword("segredo");
  t.close();

  Database semSenha(pasta.caminho());
  Table protegida(semSenha, "LOJAS");
  EXPECT_EQ(codigoDoErro([&] { protegida.open(); }), CodigoErro::SenhaInvalida);
  semSenha.addPassword("segredo");
  protegida.open();
  EXPECT_EQ(protegida.fieldByName("NOME").asString(), "Dois");
}

namespace {
// `quantas` store-like tables named prefixo + 0, 1 ..., open.
std::vector<std::unique_ptr<Table>> abreTabelas(PastaDados& pasta, int quantas, const QString& prefixo) {
  std::vector<std::unique_ptr<Table>> tabelas;
  for (int i = 0; i < quantas; ++i) {
    DefinicaoTabela def = DefinicaoLojas();
    def.nome = prefixo + QString::number(i);
    pasta.banco().createTable(def);
    tabelas.push_back(std::make_unique<Table>(pasta.banco(), def.nome));
    tabelas.back()->open();
  }
  return tabelas;
}
}  // namespace

TEST(TableAnexos, MaisTabelasAbertasQueOLimiteDeAnexos) {
  PastaDados pasta;
  std::vector<std::unique_ptr<Table>> tabelas = abreTabelas(pasta, 14, QStringLiteral("T"));
  // All fourteen tables stay open while each is written and then read back through refresh.
  for (int i = 0; i < 14; ++i) insereLojas(*tabelas[i], {{double(i), "x", "", ""}});
  for (int i = 0; i < 14; ++i) {
    tabelas[i]->refresh();
    EXPECT_EQ(tabelas[i]->fieldByName("CODIGO").asInteger(), i);
  }
  // Pack attaches one more file of its own.
  tabelas[3]->close();
  tabelas[3]->setExclusive(true);
  tabelas[3]->open();
  EXPECT_NO_THROW(tabelas[3]->pack());
}

// While a session and an import open table after table, the desk's tables lose their attachment
// to others again and again: a detail row posted before that, and an index switched after it,
// still find their table.
TEST(TableAnexos, LinhaPendenteETrocaDeIndiceDepoisDePerderOAnexo) {
  PastaDados pasta;
  pasta.criaLojas();
  pasta.criaItens();
  Table lojas(pasta.banco(), "LOJAS"), itens(pasta.banco(), "ITENS");
  lojas.open();
  insereLojas(lojas, {{1, "Casa", "RS", ""}});
  itens.setMasterSource(&lojas, "CODIGO");
  itens.open();
  const std::vector<std::unique_ptr<Table>> outras = abreTabelas(pasta, 12, QStringLiteral("OUTRA"));
  // There are a hundred rounds. Each posts a detail row and refreshes the twelve other tables so
  // they take the attachments. It then reads the detail and switches the master's index.
  for (int vez = 1; vez <= 100; ++vez) {
    SCOPED_TRACE(vez);
    itens.append();
    itens.fieldByName("ITEM").setAsInteger(vez);
    itens.post();
    SalvaTabela(itens);  // as the desk flushes every post
    for (auto& t : outras) t->refresh();  // every attachment taken by the others
    ASSERT_NO_THROW(itens.first());
    EXPECT_EQ(itens.recordCount(), vez);
    for (auto& t : outras) t->refresh();
    // Odd rounds use IDX_NOME and even rounds the key.
    ASSERT_NO_THROW(lojas.setIndexName(vez % 2 ? "IDX_NOME" : ""));
    EXPECT_EQ(lojas.fieldByName("NOME").asString(), "Casa");
  }
}

// The updater puts a table's new file in place by renaming it over the old one while the desk
// has the table closed but still attached: what the desk writes or reads next is the new file's.
TEST(TableAnexos, ArquivoTrocadoPorOutroProgramaEOQueSeUsaDepois) {
  // Each case uses the replaced file in a different way. The expected names show that the old row
  // Velha is gone and any write lands in the new file.
  const struct {
    const char* caso;
    std::function<void(Database&)> usa;
    QStringList esperados;  // names in the new file afterwards
  } casos[] = {
      {"linha gravada pela tabela",
       [](Database& banco) {
         Table t(banco, "LOJAS");
         t.open();
         insereLojas(t, {{3, "Gravada", "", ""}});
       },
       {"Nova", "Gravada"}},
      {"linha gravada por consulta",
       [](Database& banco) {
         Query q(banco);
         q.setSQL("insert into LOJAS (CODIGO, NOME) values (3, 'Gravada')");
         q.execSQL();
       },
       {"Nova", "Gravada"}},
      {"leitura por consulta",
       [](Database& banco) {
         Query q(banco);
         q.setSQL("select NOME from LOJAS");
         q.open();
         EXPECT_EQ(q.recordCount(), 1);
         EXPECT_EQ(q.field(0).asString(), "Nova");
       },
       {"Nova"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The new LOJAS.DB is built in nova, its database is closed, and mv renames it over pasta's
    // file.
    PastaDados pasta, nova;
    pasta.criaLojas();
    nova.criaLojas();
    {
      Table velha(pasta.banco(), "LOJAS");
      velha.open();
      insereLojas(velha, {{1, "Velha", "", ""}});
    }  // closed, still attached
    {
      Table t(nova.banco(), "LOJAS");
      t.open();
      insereLojas(t, {{2, "Nova", "", ""}});
    }
    nova.banco().close();
    ASSERT_EQ(QProcess::execute("mv", {nova.caminho() + "LOJAS.DB", pasta.caminho() + "LOJAS.DB"}), 0);

    ASSERT_NO_THROW(c.usa(pasta.banco()));
    Database outro(pasta.caminho());
    Table lida(outro, "LOJAS");
    lida.open();
    EXPECT_EQ(nomes(lida), c.esperados);
  }
}

namespace {
// A package's transaction that wrote ten tables, every attachment the connection has, and a table
// beyond them, FORA0, read meanwhile through the read-only connection.
struct TransacaoComTodosOsAnexos {
  // Members are built in declaration order: pasta first, then the ten written tables, then FORA0.
  // outra refers into fora, which is declared before it.
  PastaDados pasta;
  std::vector<std::unique_ptr<Table>> escritas = abreTabelas(pasta, 10, QStringLiteral("T"));
  std::vector<std::unique_ptr<Table>> fora = abreTabelas(pasta, 1, QStringLiteral("FORA"));
  Table& outra = *fora[0];
  TransacaoComTodosOsAnexos() {
    // FORA0 gets its row before the transaction and is closed. It is reopened after the ten
    // writes, so its open needs an attachment beyond those the transaction holds.
    insereLojas(outra, {{1, "Fora", "", ""}});
    outra.close();
    pasta.banco().startTransaction();
    for (int i = 0; i < 10; ++i) insereLojas(*escritas[i], {{double(i), "x", "", ""}});
    outra.open();
    EXPECT_EQ(nomes(outra), QStringList{"Fora"});
  }
};
}  // namespace

// A package's transaction holds every attachment the connection has; a table it did not touch is
// still read. Joined with one the package wrote, it reads the package's rows or is busy, never the
// state before them; a write to it is busy until the package committed, and goes through then.
TEST(TableAnexos, LeituraAlemDosAnexosDaTransacao) {
  TransacaoComTodosOsAnexos t;
  PastaDados& pasta = t.pasta;
  Table& outra = t.outra;
  for (const char* sql : {"select count(*) from FORA0, T3", "select count(*) from T3, FORA0"}) {
    SCOPED_TRACE(sql);
    Query juntas(pasta.banco());
    juntas.setSQL(sql);
    const int codigo = codigoDoErro([&] { juntas.open(); });
    // The 1 is FORA0's one row times T3's one row written by the package. Either that or a busy
    // error is accepted.
    if (codigo == 0) EXPECT_EQ(juntas.field(0).asInteger(), 1);  // the package's own row
    else EXPECT_EQ(codigo, CodigoErro::TabelaOcupada);
  }
  // A write to FORA0 during the transaction is busy. cancel drops the pending row before the
  // commit.
  EXPECT_EQ(codigoDoErro([&] { insereLojas(outra, {{2, "Durante", "", ""}}); }), CodigoErro::TabelaOcupada);
  outra.cancel();
  pasta.banco().commit();
  Query juntas(pasta.banco());
  juntas.setSQL("select count(*) from FORA0, T3");
  juntas.open();
  EXPECT_EQ(juntas.field(0).asInteger(), 1);

  // After the commit, the same open table writes, and another connection sees both rows.
  ASSERT_NO_THROW(insereLojas(outra, {{2, "Depois", "", ""}}));
  Database outro(pasta.caminho());
  Table lida(outro, "FORA0");
  lida.open();
  EXPECT_EQ(nomes(lida), QStringList({"Fora", "Depois"}));
}

// The store switch reads a table beyond the attachments a big package's transaction holds; the
// next package writes that table, through the table still open or a query, and its rows stay.
TEST(TableAnexos, PacoteSeguinteGravaATabelaLidaAlemDosAnexos) {
  const struct {
    const char* caso;
    std::function<void(Table&)> grava;
    QStringList esperados;
  } casos[] = {
      {"linha incluída pela tabela", [](Table& t) { insereLojas(t, {{2, "Depois", "", ""}}); }, {"Fora", "Depois"}},
      {"linha apagada pela tabela",
       [](Table& t) {
         // Deleting Fora, the only row, leaves the table empty.
         t.first();
         t.deleteRecord();
       },
       {}},
      {"linha incluída por consulta",
       [](Table& t) {
         Query q(t.database());
         q.setSQL("insert into FORA0 (CODIGO, NOME) values (2, 'Depois')");
         q.execSQL();
       },
       {"Fora", "Depois"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TransacaoComTodosOsAnexos t;
    // The first transaction is committed, so the next package starts with FORA0 still open from
    // the read beyond the attachments.
    t.pasta.banco().commit();

    t.pasta.banco().startTransaction();
    insereLojas(*t.escritas[0], {{20, "y", "", ""}});
    ASSERT_NO_THROW(c.grava(t.outra));
    t.pasta.banco().commit();
    Database outro(t.pasta.caminho());
    Table lida(outro, "FORA0");
    lida.open();
    EXPECT_EQ(nomes(lida), c.esperados);
  }
}

TEST(TableErros, VerificacaoAchaDanoNoMeioDoArquivo) {
  PastaDados pasta;
  pasta.criaLojas();
  {
    Table t(pasta.banco(), "LOJAS");
    t.open();
    for (int i = 0; i < 300; ++i) {
      t.append();
      t.fieldByName("CODIGO").setAsInteger(i);
      t.fieldByName("NOME").setAsString(QStringLiteral("Loja %1").arg(i));
      t.post();
    }
    SalvaTabela(t);
    // checkIntegrity passes on the intact file after 300 rows have been saved.
    EXPECT_NO_THROW(t.checkIntegrity());
  }
  pasta.banco().close();
  QFile f(pasta.caminho() + "LOJAS.DB");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // 2000 bytes of 0xff are written from 100 bytes into the fourth 4096-byte block, past the file's
  // start. Either open or checkIntegrity must report ArquivoCorrompido.
  f.seek(3 * 4096 + 100);
  f.write(QByteArray(2000, '\xff'));
  f.close();
  Table t(pasta.banco(), "LOJAS");
  EXPECT_EQ(codigoDoErro([&] { t.open(); t.checkIntegrity(); }), CodigoErro::ArquivoCorrompido);
}

TEST_F(TableTest, BuscasDepoisDeMudarChavesApagarEIncluir) {
  lojas.setIndexName("IDX_NOME");
  ASSERT_TRUE(lojas.findKey({"Casa"}));
  ASSERT_TRUE(lojas.findKey({"Bola"}));
  lojas.edit();
  lojas.fieldByName("NOME").setAsString("Zebra");
  lojas.post();
  // After Bola is renamed Zebra, the name index no longer finds the old key and does find the new
  // one.
  EXPECT_FALSE(lojas.findKey({"Bola"}));
  EXPECT_TRUE(lojas.findKey({"Zebra"}));
  lojas.last();
  lojas.deleteRecord();  // the highest rowid may be given again
  lojas.append();
  lojas.fieldByName("CODIGO").setAsInteger(50);
  lojas.fieldByName("NOME").setAsString("Abelha");
  lojas.post();
  ASSERT_TRUE(lojas.findKey({"Abelha"}));
  EXPECT_EQ(lojas.fieldByName("CODIGO").asInteger(), 50);
  // Abelha, code 50, takes its place between ábaco and Árvore in the folded name order.
  EXPECT_EQ(nomes(lojas), QStringList({"ábaco", "Abelha", "Árvore", "Casa"}));
}
