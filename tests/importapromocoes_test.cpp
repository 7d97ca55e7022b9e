/*
 * Exercises AtualizaPromocoes, which reads a 40_CPM promotion package together with its 40_CBA
 * coverage package, and AtualizaPromocoesAutomaticas for 40_CPA packages. SetUp registers stores
 * 2001 to 2003 under branch 1001 and store 3001 under branch 1006. It also gives store 3001 a
 * stale promotion 000042, so each test can see whether a run cleared, kept or added rows. Packages
 * come from the generator or from fixture text. The tests read PROMOCOES, ITENS_PROMOCAO,
 * PROMO_AUTOMATICA and CLIENTES back by key through Linha.
 */
#include "core/importacao/ImportaPromocoes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Branch, store and moment: the distributor keeps the name within 36 characters, which name the
// coverage package too.
const QString kResto = QStringLiteral("00010010001234050324101500.ZIP");
const QString kPromocoes = QStringLiteral("40_CPM") + kResto;
const QString kAbrangencias = QStringLiteral("40_CBA") + kResto;
// The store part of this name, 0001234, is what the automatic import files rows under, as the
// unknown-store case shows.
const QString kAutomaticas = QStringLiteral("40_CPA000100100012340503.ZIP");

// An unreadable fixture gives an empty array, which the importers accept as an empty package.
QByteArray fixture(const char* nome) {
  QFile f(QStringLiteral(TEST_DATA_DIR "/pacotes/") + QLatin1String(nome));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Zero-pads a code to six digits, 42 giving "000042", the form the promotion tables are keyed on.
QString promocao(int codigo) { return QStringLiteral("%1").arg(codigo, 6, 10, QChar('0')); }

// Generated dates come as ddMMyyyy text; an unparsable one gives an invalid QDate.
QDate dia(const QJsonValue& v) { return QDate::fromString(v.toString(), "ddMMyyyy"); }

// A table positioned on a key.
struct Linha {
  // findKey takes the key fields in the table's order, such as {store, code} for PROMOCOES or
  // {branch, store} for CLIENTES. achada records whether the row exists, and operator[] reads from
  // the table it leaves open.
  Linha(Database& banco, const QString& tabela, const QVariantList& chave) : t(banco, tabela) {
    t.open();
    achada = t.findKey(chave);
  }
  QVariant operator[](const char* campo) const { return t.fieldByName(QLatin1String(campo)).value(); }
  Table t;
  bool achada;
};

class ImportaPromocoes : public ::testing::Test {
 protected:
  // Store 1234 of branch 1001 is not added here. Store 3001's promotion is the row that a run's
  // first package must clear.
  void SetUp() override {
    for (const qint64 loja : {2001, 2002, 2003}) this->loja(1001, loja);
    this->loja(1006, 3001);
    promocaoDe(3001, "000042");  // another branch's, from an earlier run
  }
  // Branch goes in the first entity field and store in the second, the order Linha uses for
  // CLIENTES.
  void loja(qint64 filial, qint64 codigo) {
    Table clientes(p.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.insert();
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(filial);
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(codigo);
    clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("Drogaria Bom Preço"));
    clientes.post();
    SalvaTabela(clientes);
  }
  // A bare row with neither dates nor items, enough to show whether an import emptied the table.
  void promocaoDe(qint64 loja, const QString& codigo) {
    Table t(p.banco(), QStringLiteral("PROMOCOES"));
    t.open();
    t.insert();
    t.fieldByName(QStringLiteral("CODIGO_DO_CLIENTE")).setValue(loja);
    t.fieldByName(QStringLiteral("CODIGO_DA_PROMOCAO")).setAsString(codigo);
    t.fieldByName(QStringLiteral("DESCRICAO_DA_PROMOCAO")).setAsString(QStringLiteral("QUEIMA DE ESTOQUE"));
    t.post();
    SalvaTabela(t);
  }
  int linhas(const QString& tabela) { return p.linhasDaTabela(tabela); }
  // Both helpers return the run's error text, empty when nothing was reported.
  QString importa() { return p.importa(QStringLiteral("40_CPM"), AtualizaPromocoes); }
  QString importaAutomaticas() { return p.importa(QStringLiteral("40_CPA"), AtualizaPromocoesAutomaticas); }
  // Keeps every log line starting with the prefix, whatever its kind; it is also used to count
  // progress lines.
  QStringList errosDoLog(const QString& inicio) {
    QStringList achados;
    for (const QString& l : p.log())
      if (l.startsWith(inicio)) achados << l;
    return achados;
  }

  PastaImportacao p;
};
}  // namespace

TEST_F(ImportaPromocoes, CadaLojaDaFilialRecebeUmaCopiaDasSuasPromocoes) {
  // The stores' update stamps must fall within two seconds of the run on either side.
  const QDateTime antes = DataHoraAtual().addSecs(-2);
  const QJsonObject gerado = p.gera({"--semente", "4", "promocoes", "--produtos", "30", "--loja", "1234", "--loja",
                                     "2001", "--loja", "2002", "--promocoes", "4", "--itens", "3"});
  EXPECT_EQ(importa(), "");
  const QDateTime depois = DataHoraAtual().addSecs(2);

  QHash<int, QJsonObject> promocoes;
  // Generated promotions are indexed by numeric code, since the coverage lists codes as numbers.
  for (const QJsonValue v : gerado["promocoes"].toArray()) promocoes[v["codigo"].toInt()] = v.toObject();
  const QJsonObject abrangencia = gerado["abrangencia"].toObject();
  int esperadas = 0, itensEsperados = 0;
  // Each store in the coverage must own its own copy of each promotion listed for it, keyed by
  // store and six-digit code.
  for (auto a = abrangencia.begin(); a != abrangencia.end(); ++a) {
    const qint64 loja = a.key().toLongLong();
    for (const QJsonValue c : a.value().toArray()) {
      const QJsonObject g = promocoes.value(c.toInt());
      const QString codigo = promocao(c.toInt());
      SCOPED_TRACE((a.key() + ' ' + codigo).toStdString());
      const Linha l(p.banco(), "PROMOCOES", {loja, codigo});
      ASSERT_TRUE(l.achada);
      ++esperadas;
      EXPECT_EQ(l["DESCRICAO_DA_PROMOCAO"].toString(), g["descricao"].toString());
      EXPECT_EQ(l["CONDICAO_COMERCIALIZACAO"].toString(), g["condicao"].toString());
      EXPECT_EQ(l["DATA_INICIAL_DA_PROMOCAO"].toDate(), dia(g["inicio"]));
      EXPECT_EQ(l["DATA_FINAL_DA_PROMOCAO"].toDate(), dia(g["fim"]));
      EXPECT_EQ(l["QUANTIDADE_MINIMA_PROMOC"].toInt(), g["quantidade_minima"].toInt());
      EXPECT_EQ(l["NUMERO_MINIMO_ITENS"].toInt(), g["minimo_itens"].toInt());
      EXPECT_DOUBLE_EQ(l["VALOR_MINIMO_PROMOCAO"].toDouble(), g["valor_minimo"].toDouble());
      // The generator marks line breaks in the rule with @, and the import stores them as CR LF.
      EXPECT_EQ(l["REGRA_DA_PROMOCAO"].toString(), g["regra"].toString().replace('@', "\r\n"));
      // One log line per store and promotion, with the store padded to seven digits.
      EXPECT_TRUE(p.log().contains("Atualizando promoção " + codigo + "(" + g["descricao"].toString() + ") da loja " +
                                   QStringLiteral("%1").arg(loja, 7, 10, QChar('0'))));
      for (const QJsonValue i : g["itens"].toArray()) {
        // Items are keyed by store, code and product, and take the promotion's end date.
        const Linha item(p.banco(), "ITENS_PROMOCAO", {loja, codigo, i["produto"].toInteger()});
        ASSERT_TRUE(item.achada) << i["produto"].toInteger();
        ++itensEsperados;
        EXPECT_DOUBLE_EQ(item["PERCENTUAL_DE_DESCONTO"].toDouble(), i["desconto"].toDouble());
        EXPECT_EQ(item["QUANTIDADE_MINIMA"].toInt(), i["quantidade_minima"].toInt());
        EXPECT_DOUBLE_EQ(item["VALOR_MINIMO"].toDouble(), i["valor_minimo"].toDouble());
        EXPECT_EQ(item["ITEM_OBRIGATORIO"].toBool(), i["obrigatorio"].toBool());
        EXPECT_EQ(item["DATA_FINAL_DA_PROMOCAO"].toDate(), dia(g["fim"]));
      }
    }
  }
  // The first package of the run replaced every store's promotions.
  EXPECT_EQ(linhas("PROMOCOES"), esperadas);
  // Exact counts mean no other row survived, SetUp's 000042 included.
  EXPECT_EQ(linhas("ITENS_PROMOCAO"), itensEsperados);

  // Every store of the branch gets both dates, also one without coverage; another branch none.
  for (const qint64 loja : {1234, 2001, 2002, 2003}) {
    const Linha c(p.banco(), "CLIENTES", {1001, loja});
    for (const char* campo : {"ATUALIZACAO_PROMOCOES", "ATUALIZACAO_ABRANGENCIAS"}) {
      EXPECT_GE(c[campo].toDateTime(), antes) << loja << campo;
      EXPECT_LE(c[campo].toDateTime(), depois) << loja << campo;
    }
  }
  // Store 3001 of branch 1006 gets no stamp.
  EXPECT_TRUE(Linha(p.banco(), "CLIENTES", {1006, 3001})["ATUALIZACAO_PROMOCOES"].isNull());
  EXPECT_TRUE(p.alteracoes.Promocoes);
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaPromocoes, SecoesDoArquivoEsuasFalhas) {
  p.pacote(kPromocoes, fixture("promocoes_secoes.txt"));
  p.pacote(kAbrangencias, fixture("abrangencias_secoes.txt"));
  // The text inside each package bears the package's name with .TXT.
  const QString arquivo = "40_CPM00010010001234050324101500.TXT";
  // Both failures are reported, joined by CR. The first is 000103's impossible date, with file
  // line and column positions. The second is coverage naming 000999, which the promotion file
  // lacks. The remaining promotions still go in.
  EXPECT_EQ(importa(), "Erro ao atualizar promoção 000103: Arquivo " + arquivo +
                           ", linha 10: \"31022024\" (posições 122 a 129) não é uma data ddmmaaaa\r"
                           "Promoção 000999 da loja 0001234 não consta do arquivo " +
                           arquivo);

  // 000101 arrives with every field parsed, including a two-line rule and an obligatory item.
  const Linha saude(p.banco(), "PROMOCOES", {1234, "000101"});
  ASSERT_TRUE(saude.achada);
  EXPECT_EQ(saude["DESCRICAO_DA_PROMOCAO"].toString(), "SEMANA DA SAÚDE");
  EXPECT_EQ(saude["DATA_INICIAL_DA_PROMOCAO"].toDate(), QDate(2024, 3, 1));
  EXPECT_EQ(saude["DATA_FINAL_DA_PROMOCAO"].toDate(), QDate(2024, 3, 31));
  EXPECT_EQ(saude["QUANTIDADE_MINIMA_PROMOC"].toInt(), 12);
  EXPECT_EQ(saude["NUMERO_MINIMO_ITENS"].toInt(), 3);
  EXPECT_DOUBLE_EQ(saude["VALOR_MINIMO_PROMOCAO"].toDouble(), 250.0);
  EXPECT_EQ(saude["REGRA_DA_PROMOCAO"].toString(), "Válida para pedidos do e-Norva\r\nNão cumulativa");
  const Linha obrigatorio(p.banco(), "ITENS_PROMOCAO", {1234, "000101", 100001});
  ASSERT_TRUE(obrigatorio.achada);
  EXPECT_DOUBLE_EQ(obrigatorio["PERCENTUAL_DE_DESCONTO"].toDouble(), 12.5);
  EXPECT_EQ(obrigatorio["QUANTIDADE_MINIMA"].toInt(), 6);
  EXPECT_DOUBLE_EQ(obrigatorio["VALOR_MINIMO"].toDouble(), 30.5);
  EXPECT_TRUE(obrigatorio["ITEM_OBRIGATORIO"].toBool());
  EXPECT_EQ(obrigatorio["DATA_FINAL_DA_PROMOCAO"].toDate(), QDate(2024, 3, 31));
  EXPECT_FALSE(Linha(p.banco(), "ITENS_PROMOCAO", {1234, "000101", 100002})["ITEM_OBRIGATORIO"].toBool());

  // Blank dates leave a new promotion without dates, and its items too.
  const Linha semDatas(p.banco(), "PROMOCOES", {1234, "000102"});
  ASSERT_TRUE(semDatas.achada);
  EXPECT_TRUE(semDatas["DATA_INICIAL_DA_PROMOCAO"].isNull());
  EXPECT_TRUE(semDatas["DATA_FINAL_DA_PROMOCAO"].isNull());
  EXPECT_TRUE(Linha(p.banco(), "ITENS_PROMOCAO", {1234, "000102", 100003})["DATA_FINAL_DA_PROMOCAO"].isNull());

  // A promotion that fails leaves no row and takes its items with it; the lines above the first
  // section serve no promotion; a coverage line met twice counts once; a store not registered
  // takes none.
  EXPECT_FALSE(Linha(p.banco(), "PROMOCOES", {1234, "000103"}).achada);
  EXPECT_FALSE(Linha(p.banco(), "ITENS_PROMOCAO", {1234, "000103", 100004}).achada);
  EXPECT_FALSE(Linha(p.banco(), "PROMOCOES", {1234, "000999"}).achada);
  // Only two promotions and three items remain, so SetUp's 000042 was cleared along with the
  // failed one.
  EXPECT_EQ(linhas("PROMOCOES"), 2);
  EXPECT_EQ(linhas("ITENS_PROMOCAO"), 3);
  // The promotion is logged once although the coverage lists it twice.
  EXPECT_EQ(errosDoLog("Atualizando promoção 000101").size(), 1);
  EXPECT_TRUE(p.arquivos().isEmpty());
}

// Two generated packages from different moments: only the run's first clears the tables, and the
// second adds to them.
TEST_F(ImportaPromocoes, OSegundoPacoteDaImportacaoSomaAoPrimeiro) {
  const QJsonObject primeiro =
      p.gera({"--semente", "5", "promocoes", "--loja", "1234", "--promocoes", "2", "--quando", "05032024101500"});
  const QJsonObject segundo =
      p.gera({"--semente", "6", "promocoes", "--loja", "2001", "--promocoes", "3", "--quando", "05032024111500"});
  EXPECT_EQ(importa(), "");
  // The total is the two stores' coverages added together.
  EXPECT_EQ(linhas("PROMOCOES"),
            primeiro["abrangencia"]["1234"].toArray().size() + segundo["abrangencia"]["2001"].toArray().size());
  EXPECT_FALSE(Linha(p.banco(), "PROMOCOES", {3001, "000042"}).achada);
  // The status label counts packages processed, here two of two.
  EXPECT_EQ(p.progresso.lblStatus->text(), "2 / 2");
}

TEST_F(ImportaPromocoes, SemOPrimeiroPacoteNadaEEsvaziado) {
  // This name sorts before the generated one's, so it is the run's first package. Not being a ZIP,
  // it clears nothing, and 000042 stays beside the one promotion generated, giving 2.
  p.escreve("Arquivos/40_CPM00010010001234050324091500.ZIP", "não é um ZIP");
  p.gera({"promocoes", "--loja", "1234", "--promocoes", "1", "--quando", "05032024101500"});
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(Linha(p.banco(), "PROMOCOES", {3001, "000042"}).achada);
  EXPECT_EQ(linhas("PROMOCOES"), 2);
}

TEST_F(ImportaPromocoes, ArquivosQueNaoServemSaoRecusados) {
  const QByteArray promocoes = fixture("promocoes_secoes.txt");
  // In every case both packages must be rejected, leaving the promotions and the store's stamp as
  // before. erro is matched as a prefix, or the error text must be empty.
  const struct {
    const char* caso;
    QByteArray promocoes, abrangencias;
    QString erro;  // the start of the run's errors
  } casos[] = {
      {"sem seções", "1PROMOCAO SEM SECAO\r\n", "0001234=P000101\r\n", ""},
      {"produto que não é código", QByteArray(promocoes).replace("200000000100001", "2000000001000X1"),
       "0001234=P000101\r\n",
       "Arquivo 40_CPM00010010001234050324101500.TXT, linha 4: \"000000001000X1\" (posições 2 a 15) não é um número"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Clears Rejeitados so each case sees only its own two files.
    QDir(p.pasta() + "Rejeitados").removeRecursively();
    p.pacote(kPromocoes, c.promocoes);
    p.pacote(kAbrangencias, c.abrangencias);
    const QString erros = importa();
    if (c.erro.isEmpty())
      EXPECT_EQ(erros, "");
    else
      EXPECT_TRUE(erros.startsWith(c.erro)) << erros.toStdString();
    EXPECT_EQ(p.rejeitados(), (QStringList{kAbrangencias, kPromocoes}));
    EXPECT_TRUE(p.arquivos().isEmpty());
    // Only SetUp's 000042 remains: a refused run clears nothing.
    EXPECT_EQ(linhas("PROMOCOES"), 1);
    EXPECT_TRUE(Linha(p.banco(), "CLIENTES", {1001, 1234})["ATUALIZACAO_PROMOCOES"].isNull());
  }
}

// Empty files are accepted, unlike refused ones: the run's first package replaces every promotion
// with none and stamps the stores.
TEST_F(ImportaPromocoes, ArquivosVaziosSaoNenhumaPromocaoAgora) {
  const struct {
    const char* caso;
    QByteArray promocoes, abrangencias;
  } casos[] = {
      {"ambos vazios", "", ""},
      {"promoções vazias", "", "0001234=P000101\r\n"},
      {"abrangência vazia", fixture("promocoes_secoes.txt"), ""},
  };
  // Each case first restores a promotion for 2001 so that its removal is tested again. With an
  // empty promotion file, coverage naming 000101 raises no error.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    promocaoDe(2001, "000042");
    p.pacote(kPromocoes, c.promocoes);
    p.pacote(kAbrangencias, c.abrangencias);
    EXPECT_EQ(importa(), "");
    EXPECT_TRUE(p.arquivos().isEmpty());
    EXPECT_TRUE(p.rejeitados().isEmpty());
    // The first package of the run replaced every promotion with none.
    EXPECT_EQ(linhas("PROMOCOES"), 0);
    EXPECT_FALSE(Linha(p.banco(), "CLIENTES", {1001, 1234})["ATUALIZACAO_PROMOCOES"].isNull());
    EXPECT_FALSE(Linha(p.banco(), "CLIENTES", {1001, 2001})["ATUALIZACAO_ABRANGENCIAS"].isNull());
  }
}

// Each generated line becomes one PROMO_AUTOMATICA row keyed by branch, store and product, and the
// run flags products as changed.
TEST_F(ImportaPromocoes, AutomaticasGeradasEntramParaALoja) {
  const QJsonObject gerado = p.gera({"automaticas", "--loja", "1234", "--produtos", "30", "--linhas", "6"});
  EXPECT_EQ(importaAutomaticas(), "");
  const QJsonArray automaticas = gerado["automaticas"].toArray();
  EXPECT_EQ(linhas("PROMO_AUTOMATICA"), automaticas.size());
  for (const QJsonValue a : automaticas) {
    const Linha l(p.banco(), "PROMO_AUTOMATICA", {1001, 1234, a["produto"].toInteger()});
    ASSERT_TRUE(l.achada);
    EXPECT_EQ(l["CODIGO_DA_PROMOCAO"].toString(), a["promocao"].toString());
    EXPECT_DOUBLE_EQ(l["DESCONTO"].toDouble(), a["desconto"].toDouble());
  }
  EXPECT_TRUE(p.log().contains("Cadastro de promoções automáticas da loja 0001234 atualizado"));
  EXPECT_TRUE(p.alteracoes.Produtos);
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaPromocoes, AutomaticaJaGuardadaNaoMuda) {
  // The error case below places the discount at positions 13 to 16, in hundredths, so 0250 is 2.5.
  // The code 000777 sits just before it. The second line repeats product 100001 with another code,
  // and the first line wins.
  p.pacote(kAutomaticas, "1000010007770250\r\n1000010009990500\r\n");
  EXPECT_EQ(importaAutomaticas(), "");
  // The second package offers a new code for 100001 and a new product 100002. The stored row keeps
  // 000777 and 2.5, and only 100002 is added.
  p.pacote(kAutomaticas, "1000010008881000\r\n1000020008881000\r\n");
  EXPECT_EQ(importaAutomaticas(), "");
  const Linha primeira(p.banco(), "PROMO_AUTOMATICA", {1001, 1234, 100001});
  EXPECT_EQ(primeira["CODIGO_DA_PROMOCAO"].toString(), "000777");
  EXPECT_DOUBLE_EQ(primeira["DESCONTO"].toDouble(), 2.5);
  EXPECT_EQ(Linha(p.banco(), "PROMO_AUTOMATICA", {1001, 1234, 100002})["CODIGO_DA_PROMOCAO"].toString(), "000888");
  EXPECT_EQ(linhas("PROMO_AUTOMATICA"), 2);
}

TEST_F(ImportaPromocoes, AutomaticasVaziasNaoMudamNada) {
  p.pacote(kAutomaticas, "1000010007770250\r\n");
  ASSERT_EQ(importaAutomaticas(), "");
  // An empty package keeps the stored row, is neither rejected nor left waiting, and is still
  // logged as an update.
  p.pacote(kAutomaticas, "");
  EXPECT_EQ(importaAutomaticas(), "");
  EXPECT_EQ(linhas("PROMO_AUTOMATICA"), 1);
  EXPECT_EQ(p.log().count("Cadastro de promoções automáticas da loja 0001234 atualizado"), 2);
  EXPECT_TRUE(p.arquivos().isEmpty());
  EXPECT_TRUE(p.rejeitados().isEmpty());
}

TEST_F(ImportaPromocoes, AutomaticasRuinsOuDeLojaDesconhecida) {
  // Each case gives the expected error text and whether the package ends in Rejeitados.
  const struct {
    const char* caso;
    QString nome;
    QByteArray texto;
    QString erro;
    bool rejeitado;
  } casos[] = {
      {"loja não cadastrada", "40_CPA000100100099990503.ZIP", "1000010007770250\r\n",
       "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001", false},
      {"letra no desconto", kAutomaticas, "1000010007770250\r\n10000200077702X0\r\n",
       "Arquivo 40_CPA000100100012340503.TXT, linha 2: \"02X0\" (posições 13 a 16) não é um número", true},
  };
  // The store comes from the package name: the same line other tests file under 1234 is refused
  // for 0009999, and that package is not rejected.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(p.pasta() + "Rejeitados").removeRecursively();
    p.pacote(c.nome, c.texto);
    EXPECT_EQ(importaAutomaticas(), c.erro);
    EXPECT_EQ(p.rejeitados(), c.rejeitado ? QStringList{c.nome} : QStringList{});
    EXPECT_TRUE(p.arquivos().isEmpty());
    // In the bad-discount case the valid first line is not stored either, so a failing file adds
    // no rows.
    EXPECT_EQ(linhas("PROMO_AUTOMATICA"), 0);
  }
}
