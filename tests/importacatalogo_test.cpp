/*
 * Tests the catalog import: each test fills tables through a PastaImportacao fixture, puts a
 * package in its import folder, runs the import and reads the tables back. Packages are produced
 * either by p.gera, which returns JSON describing every generated product, group and motive, or by
 * editing the two fixture records at fixed 1-based positions. importa() returns the run's error
 * text, empty on success. The Tabela helper opens a table on its primary index, finds rows by key
 * and reads fields from the current row.
 */
#include "core/importacao/ImportaCatalogo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QSet>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaEstoque.h"
#include "core/importacao/ImportaItens.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Appending a state and ".ZIP" gives a package name, e.g. kNome + "RJ.ZIP".
const QString kNome = QStringLiteral("40_CPC00010010000000");  // branch 1001, then the state

// The fixture's group record and product record (product 100001, group 10, "EMS S/A").
QStringList fixture() {
  // The records are Latin-1 lines separated by CRLF. An unreadable file yields an empty list.
  QFile f(QStringLiteral(TEST_DATA_DIR "/pacotes/catalogo_produto.txt"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Positions are 1-based, as in the record layout. For example, altera(linha, 62, "M") replaces
// index 61. Inside the line, the replaced span is as long as the new value, so the line keeps its
// length.
QString altera(QString linha, int posicao, const QString& valor) {
  return linha.replace(posicao - 1, valor.size(), valor);
}

// The product code starts at position 2. comCodigo(linha, 200001) writes its six digits over
// positions 2 to 7.
QString comCodigo(const QString& linha, int codigo) { return altera(linha, 2, QString::number(codigo)); }

// Writes each line in Latin-1 followed by CRLF, the form fixture() reads back. An empty list gives
// empty bytes.
QByteArray texto(const QStringList& linhas) {
  QByteArray bytes;
  for (const QString& l : linhas) bytes += l.toLatin1() + "\r\n";
  return bytes;
}

// A table opened on its primary index.
struct Tabela {
  Tabela(Database& banco, const QString& nome) : t(banco, nome) { t.open(); }
  // On success the found row becomes the current one, which operator[] then reads.
  bool acha(const QVariantList& chave) { return t.findKey(chave); }
  QVariant operator[](const char* campo) const { return t.fieldByName(QLatin1String(campo)).value(); }
  // The key of every row, its numbers joined by "/".
  QSet<QString> chaves(const QStringList& campos) {
    QSet<QString> todas;
    // Walks every row from the first one. Three key fields give strings such as
    // "1001/2001/555555".
    for (t.first(); !t.eof(); t.next()) {
      QStringList chave;
      for (const QString& c : campos) chave << QString::number(t.fieldByName(c).asLargeInt());
      todas << chave.join('/');
    }
    return todas;
  }
  Table t;
};

class ImportaCatalogo : public ::testing::Test {
 protected:
  // Adds a store of a branch in a state. pv is the flag the import reads on the first store in key
  // order.
  void loja(qint64 filial, qint64 codigo, const QString& uf, bool pv = false) {
    Table clientes(p.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.insert();
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(filial);
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(codigo);
    clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("Farmácia Popular"));
    clientes.fieldByName(QStringLiteral("UF")).setAsString(uf);
    clientes.fieldByName(QStringLiteral("PV")).setAsBoolean(pv);
    clientes.post();
    SalvaTabela(clientes);
  }
  // Changes the PV flag of the first store in key order, the one that decides whether restricted
  // products enter.
  void pvDaPrimeiraLoja(bool pv) {
    Table clientes(p.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.first();
    clientes.edit();
    clientes.fieldByName(QStringLiteral("PV")).setAsBoolean(pv);
    clientes.post();
    SalvaTabela(clientes);
  }
  void itemDevolucao(qint64 filial, qint64 loja, qint64 item) {
    Table t(p.banco(), QStringLiteral("ITENS_DEVOLUCAO"));
    t.open();
    t.insert();
    t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(filial);
    t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja);
    t.fieldByName(QStringLiteral("CODIGO_DO_ITEM")).setValue(item);
    t.fieldByName(QStringLiteral("ACEITA_DEVOLUCAO")).setAsString(QStringLiteral("S"));
    t.post();
    SalvaTabela(t);
  }
  // The store edition runs AtualizaCadastroProdutos and the installer edition runs
  // AtualizaCadastroProdutosInstalador, both on packages whose names start with "40_CPC".
  QString importa(EdicaoImportacao edicao = EdicaoImportacao::Loja) {
    return p.importa(QStringLiteral("40_CPC"),
                     edicao == EdicaoImportacao::Loja ? AtualizaCadastroProdutos : AtualizaCadastroProdutosInstalador,
                     edicao);
  }
  // The product codes of every row, as numbers.
  QSet<qint64> codigos(const QString& tabela) {
    QSet<qint64> todos;
    Tabela t(p.banco(), tabela);
    for (const QString& c : t.chaves({QStringLiteral("CODIGO_DO_PRODUTO")})) todos << c.toLongLong();
    return todos;
  }

  PastaImportacao p;
};
}  // namespace

TEST_F(ImportaCatalogo, CatalogoGeradoReconstroiOEstado) {
  loja(1001, 2001, "RS");
  loja(1001, 2002, "RS");
  loja(1006, 3001, "RS");
  itemDevolucao(1001, 1234, 555555);  // the branch's rows go, whatever the store
  itemDevolucao(1006, 3001, 555555);
  {
    Table labs(p.banco(), QStringLiteral("LABORATORIOS"));
    labs.open();
    labs.insert();
    labs.fieldByName(QStringLiteral("CODIGO_DO_LABORATORIO")).setValue(7);
    labs.fieldByName(QStringLiteral("DESCRICAO_DO_LABORATORIO")).setAsString(QStringLiteral("EMS S/A"));
    labs.post();
    SalvaTabela(labs);
  }
  // Two seconds earlier, because archive times go by two seconds and the stamp the import writes
  // can fall before the current clock.
  const QDateTime antes = DataHoraAtual().addSecs(-2);
  // A fixed seed makes the 300-product catalog the same on every run. The returned JSON is the
  // reference the checks compare with.
  const QJsonObject gerado = p.gera({"--semente", "7", "catalogo", "--uf", "RS", "--produtos", "300"});
  EXPECT_EQ(importa(), "");
  const QDateTime depois = DataHoraAtual().addSecs(2);  // archive times go by two seconds

  // The first store in key order (1001/1234) has PV false: restricted products stay out.
  const QJsonObject grupos = gerado["grupos"].toObject();
  QSet<qint64> esperados, semDevolucao;
  QHash<QString, qint64> laboratorios;
  Tabela produtos(p.banco(), QStringLiteral("PRODUTOSRS"));
  for (const QJsonValue v : gerado["produtos"].toArray()) {
    const QJsonObject g = v.toObject();
    const qint64 codigo = g["codigo"].toInteger();
    // The first store's PV is false, so restricted products are neither expected nor looked up.
    if (g["restrito"].toString() == "S") continue;
    esperados << codigo;
    if (g["aceita"].toString() == "N") semDevolucao << codigo;
    SCOPED_TRACE(codigo);
    ASSERT_TRUE(produtos.acha({codigo}));
    EXPECT_EQ(produtos["DESCRICAO_DO_PRODUTO"].toString(), g["descricao"].toString());
    EXPECT_EQ(produtos["CODIGO_DE_BARRAS"].toString(), g["codigo_de_barras"].toString());
    EXPECT_DOUBLE_EQ(produtos["PRECO_FABRICA"].toDouble(), g["preco_fabrica"].toDouble());
    // Only price-controlled ("M") products of type "1" keep a consumer price. Every other product
    // gets null.
    if (g["controle"].toString() == "M" && g["tipo"].toString() == "1")
      EXPECT_DOUBLE_EQ(produtos["PRECO_CONSUMIDOR"].toDouble(), g["preco_consumidor"].toDouble());
    else
      EXPECT_TRUE(produtos["PRECO_CONSUMIDOR"].isNull());
    EXPECT_EQ(produtos["GRUPO_DO_PRODUTO"].toInt(), g["grupo"].toInt());
    EXPECT_EQ(produtos["NOME_DO_GRUPO_DO_PRODUTO"].toString(), grupos[QString::number(g["grupo"].toInt())].toString());
    // A blank deadline in the file becomes 4.
    EXPECT_EQ(produtos["PRAZO_DEVOLUCAO"].toInt(),
              g["prazo"].toString().trimmed().isEmpty() ? 4 : g["prazo"].toString().toInt());
    const QString laboratorio = g["laboratorio"].toString();
    EXPECT_EQ(produtos["NOME_DO_LABORATORIO"].toString(), laboratorio);
    // Every product of a laboratory carries the same code.
    const qint64 codigoLaboratorio = produtos["CODIGO_DO_LABORATORIO"].toLongLong();
    // value() defaults to the code itself, so a laboratory's first product always passes. Later
    // products must repeat the first code seen.
    EXPECT_EQ(laboratorios.value(laboratorio, codigoLaboratorio), codigoLaboratorio);
    laboratorios[laboratorio] = codigoLaboratorio;
  }
  // At least one of the 300 products was restricted and left out.
  EXPECT_LT(esperados.size(), 300);
  EXPECT_EQ(codigos("PRODUTOSRS"), esperados);  // the product that was there is gone

  // One laboratory row per name; a known name keeps its code.
  Tabela labs(p.banco(), QStringLiteral("LABORATORIOS"));
  EXPECT_EQ(labs.t.recordCount(), laboratorios.size());
  // The default 7 lets this pass when no generated product uses the preset name. When one does,
  // the row inserted above must keep code 7.
  EXPECT_EQ(laboratorios.value("EMS S/A", 7), 7);
  EXPECT_EQ(Tabela(p.banco(), "GRUPOS_DE_PRODUTOS").t.recordCount(), grupos.size());

  // Items not taken back, for every store of the branch; another branch's rows stay.
  QSet<QString> devolucao{QStringLiteral("1006/3001/555555")};
  for (const qint64 codigo : semDevolucao)
    for (const qint64 loja : {1234, 2001, 2002}) devolucao << QStringLiteral("1001/%1/%2").arg(loja).arg(codigo);
  Tabela itens(p.banco(), QStringLiteral("ITENS_DEVOLUCAO"));
  EXPECT_EQ(itens.chaves({"CODIGO_DA_ENT_COMERCIAL_1", "CODIGO_DA_ENT_COMERCIAL_2", "CODIGO_DO_ITEM"}), devolucao);

  // The stores of the state receive the file's date; the store in RJ keeps its own.
  Tabela clientes(p.banco(), QStringLiteral("CLIENTES"));
  for (const qint64 loja : {2001, 2002}) {
    ASSERT_TRUE(clientes.acha({1001, loja}));
    EXPECT_GE(clientes["ATUALIZACAO_PRECOS"].toDateTime(), antes);
    EXPECT_LE(clientes["ATUALIZACAO_PRECOS"].toDateTime(), depois);
    EXPECT_TRUE(p.log().contains(
        QStringLiteral("Cadastro de Preços válidos em Rio Grande do Sul da loja %1 atualizado").arg(loja)));
  }
  // This store is under another branch; the check is only that it has a date.
  ASSERT_TRUE(clientes.acha({1006, 3001}));
  EXPECT_FALSE(clientes["ATUALIZACAO_PRECOS"].isNull());
  ASSERT_TRUE(clientes.acha({1001, 1234}));
  // The store's date from before the import stays as it was.
  EXPECT_EQ(clientes["ATUALIZACAO_PRECOS"].toDateTime(), DataHora(QDate(2026, 3, 15), QTime(10, 0)));

  EXPECT_TRUE(p.alteracoes.Produtos);
  // The package was consumed, so nothing is left in the import folder.
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaCatalogo, CodigosDoArquivoViramOsTextosDaTabela) {
  const QStringList f = fixture();
  ASSERT_EQ(f.size(), 2);
  // Each case writes a code at a 1-based position of the product record and names the column and
  // the value expected. A null QVariant expects a null field.
  const struct {
    int posicao;
    const char* codigo;
    const char* campo;
    QVariant esperado;
  } casos[] = {
      {62, "M", "CONTROLE_DE_PRECOS", "Monitorado"},
      {62, "L", "CONTROLE_DE_PRECOS", "Liberado"},
      {62, "M", "PRECO_CONSUMIDOR", 6.24},
      {62, "L", "PRECO_CONSUMIDOR", QVariant()},
      {192, "2", "PRECO_CONSUMIDOR", QVariant()},
      {192, "1", "TIPO_DE_ITEM", "Medicamento"},
      {192, "2", "TIPO_DE_ITEM", "Perfumaria"},
      {81, "P", "TARJA_DO_PRODUTO", "Preta"},
      {81, "V", "TARJA_DO_PRODUTO", "Vermelha"},
      {81, " ", "TARJA_DO_PRODUTO", "Sem tarja"},
      {106, "S", "ONEROSO", "Sim"},
      {106, "N", "ONEROSO", "Não"},
      {114, "S", "PSICOTROPICO", "Sim"},
      {114, "X", "PSICOTROPICO", "Não"},
      {125, "I", "TIPO_DE_ICMS", "Isento"},
      {125, "S", "TIPO_DE_ICMS", "Subst. Tribut."},
      {125, "T", "TIPO_DE_ICMS", "Tributado"},
      {125, " ", "TIPO_DE_ICMS", "Não definido"},
      {191, "F", "LISTA_PISCOFINS", "Negativa"},
      {191, "I", "LISTA_PISCOFINS", "Positiva"},
      {191, "N", "LISTA_PISCOFINS", "Neutra"},
      {193, "B", "NIVEL_DE_ESTOQUE", "Baixo"},
      {193, "N", "NIVEL_DE_ESTOQUE", "Normal"},
      {193, "S", "NIVEL_DE_ESTOQUE", "Sem estoque"},
      {193, "X", "NIVEL_DE_ESTOQUE", QVariant()},
      {194, " ", "CATEGORIA", QVariant()},
      {194, "G", "CATEGORIA", "Genérico"},
      {194, "R", "CATEGORIA", "Referência"},
      {194, "S", "CATEGORIA", "Similar"},
      {194, "X", "CATEGORIA", QVariant()},
      {256, "   ", "PRAZO_DEVOLUCAO", 4},
      {256, " 15", "PRAZO_DEVOLUCAO", 15},
      {63, "0010", "NOME_DO_GRUPO_DO_PRODUTO", "ANALGÉSICOS E ANTITÉRMICOS"},
      {63, "9999", "NOME_DO_GRUPO_DO_PRODUTO", QVariant()},  // a group the file does not describe
      {67, "0012345", "PRECO_FABRICA", 123.45},
      {126, "01200", "PERCENTUAL_DE_ICMS", 12.0},
      {82, "0030", "QUANTIDADE_NA_EMBALAGEM", 30},
      {107, "0000030", "QUANTIDADE_UNITARIA", 30},
      {22, "  AAS INFANTIL 100MG                    ", "DESCRICAO_DO_PRODUTO", "AAS INFANTIL 100MG"},
      {8, "7891234567    ", "CODIGO_DE_BARRAS", "7891234567    "},  // as the file carries it
      {8, " 7891234567895", "CODIGO_DE_BARRAS", " 7891234567895"},
      {8, "00000012345670", "CODIGO_DE_BARRAS", "00000012345670"},
      {8, "              ", "CODIGO_DE_BARRAS", QVariant()},  // no barcode
  };
  // The group record comes first. A record starting with "9" is of a kind the import skips: it
  // adds no product and no error.
  QStringList linhas{f[0], QStringLiteral("9 a record of a kind the desk does not read")};
  int codigo = 200000;
  // ++codigo gives case n the code 200000+n, so the loop below finds each case by rebuilding the
  // same sequence.
  for (const auto& c : casos) linhas << comCodigo(altera(f[1], c.posicao, QString::fromUtf8(c.codigo)), ++codigo);
  p.pacote(kNome + "RJ.ZIP", texto(linhas));

  EXPECT_EQ(importa(), "");
  Tabela produtos(p.banco(), QStringLiteral("PRODUTOSRJ"));
  codigo = 200000;
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("posição %1 \"%2\"").arg(c.posicao).arg(c.codigo).toStdString());
    ASSERT_TRUE(produtos.acha({++codigo}));
    // Null expected values check for null, doubles compare with tolerance, and everything else
    // compares as text.
    if (c.esperado.isNull())
      EXPECT_TRUE(produtos[c.campo].isNull()) << produtos[c.campo].toString().toStdString();
    else if (c.esperado.typeId() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(produtos[c.campo].toDouble(), c.esperado.toDouble());
    else
      EXPECT_EQ(produtos[c.campo].toString(), c.esperado.toString());
  }
  // One row per case: the group record and the skipped record add none. The product the state's
  // table held before is gone.
  EXPECT_EQ(produtos.t.recordCount(), int(std::size(casos)));
}

TEST_F(ImportaCatalogo, APrimeiraLojaDecideSeOsProdutosRestritosEntram) {
  const QStringList f = fixture();
  // A "S" or a lowercase "s" at position 195 both mark the product as restricted.
  const QStringList linhas{f[0], comCodigo(f[1], 300001), comCodigo(altera(f[1], 195, "S"), 300002),
                           comCodigo(altera(f[1], 195, "s"), 300003)};
  for (const bool pv : {false, true}) {
    SCOPED_TRACE(pv);
    pvDaPrimeiraLoja(pv);
    // A new package is needed on each pass because the previous one was consumed.
    p.pacote(kNome + "RJ.ZIP", texto(linhas));
    EXPECT_EQ(importa(), "");
    // With PV false only the unrestricted product enters. With PV true all three enter.
    EXPECT_EQ(codigos("PRODUTOSRJ"), (pv ? QSet<qint64>{300001, 300002, 300003} : QSet<qint64>{300001}));
  }
}

TEST_F(ImportaCatalogo, ItensSemDevolucaoParaCadaLojaDaFilial) {
  loja(1001, 2001, "SC");
  loja(1001, 2002, "PR");
  loja(1006, 3001, "RJ");
  const QStringList f = fixture();
  // An "N" at 259 refuses returns. 400002 also blanks the deadline at 256, and 400003 accepts
  // returns, so it adds no item.
  p.pacote(kNome + "RJ.ZIP", texto({f[0], comCodigo(altera(f[1], 259, "N"), 400001),
                                    comCodigo(altera(altera(f[1], 256, "   "), 259, "N"), 400002),
                                    comCodigo(altera(f[1], 259, "S"), 400003)}));
  EXPECT_EQ(importa(), "");

  Tabela itens(p.banco(), QStringLiteral("ITENS_DEVOLUCAO"));
  // Two refused products times the three stores of branch 1001 (1234, 2001, 2002) give 6 rows,
  // whatever each store's state. Branch 1006 gets none.
  EXPECT_EQ(itens.t.recordCount(), 6);
  for (const qint64 loja : {1234, 2001, 2002}) {
    // 400001 carries the fixture's own deadline of 30. 400002's blank deadline becomes 4, both
    // here and in the product table.
    for (const auto& [codigo, prazo] : {std::pair{400001, 30}, std::pair{400002, 4}}) {
      ASSERT_TRUE(itens.acha({1001, loja, codigo})) << loja << ' ' << codigo;
      EXPECT_EQ(itens["ACEITA_DEVOLUCAO"].toString(), "N");
      EXPECT_EQ(itens["PRAZO_DEVOLUCAO"].toInt(), prazo);
    }
  }
  Tabela produtos(p.banco(), QStringLiteral("PRODUTOSRJ"));
  ASSERT_TRUE(produtos.acha({400002}));
  EXPECT_EQ(produtos["PRAZO_DEVOLUCAO"].toInt(), 4);
}

TEST_F(ImportaCatalogo, ComESemSimplesOUltimoDoEstadoVale) {
  const QJsonObject primeiro = p.gera({"--semente", "1", "catalogo", "--uf", "RS", "--produtos", "40"});
  // The --simples package is named with "_SN". Both packages are for RS and are imported in the
  // same run.
  const QJsonObject segundo = p.gera({"--semente", "2", "catalogo", "--uf", "RS", "--simples", "--produtos", "30"});
  EXPECT_TRUE(segundo["nome"].toString().endsWith("RS_SN.ZIP"));
  pvDaPrimeiraLoja(true);
  EXPECT_EQ(importa(), "");

  QSet<qint64> esperados;
  for (const QJsonValue v : segundo["produtos"].toArray()) esperados << v["codigo"].toInteger();
  // Only the second package's products remain: the last package of a state replaces the first.
  EXPECT_EQ(codigos("PRODUTOSRS"), esperados);
  // The status reads the count of packages processed over the total.
  EXPECT_EQ(p.progresso.lblStatus->text(), "2 / 2");
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaCatalogo, GruposDepoisDosProdutosTambemDaoNomeAosProdutos) {
  // --grupos-depois puts the group records after the products. Names must still reach the
  // products, so the import cannot rely on having read the groups first.
  const QJsonObject gerado = p.gera({"catalogo", "--uf", "RS", "--produtos", "20", "--grupos-depois"});
  pvDaPrimeiraLoja(true);
  EXPECT_EQ(importa(), "");
  const QJsonObject grupos = gerado["grupos"].toObject();
  EXPECT_EQ(Tabela(p.banco(), "GRUPOS_DE_PRODUTOS").t.recordCount(), grupos.size());
  Tabela produtos(p.banco(), QStringLiteral("PRODUTOSRS"));
  EXPECT_EQ(produtos.t.recordCount(), 20);
  for (produtos.t.first(); !produtos.t.eof(); produtos.t.next())
    EXPECT_EQ(produtos["NOME_DO_GRUPO_DO_PRODUTO"].toString(),
              grupos[QString::number(produtos["GRUPO_DO_PRODUTO"].toInt())].toString());
}

TEST_F(ImportaCatalogo, SoOInstaladorPreencheOsMotivosDeDevolucao) {
  for (const EdicaoImportacao edicao : {EdicaoImportacao::Loja, EdicaoImportacao::Instalador}) {
    const bool instalador = edicao == EdicaoImportacao::Instalador;
    SCOPED_TRACE(instalador);
    {
      // Before each pass the table holds only a marker row, code 99, so it is visible whether the
      // import replaced the table.
      Table motivos(p.banco(), QStringLiteral("MOTIVOS_DEVOLUCAO"));
      motivos.open();
      motivos.emptyTable();
      motivos.insert();
      motivos.fieldByName(QStringLiteral("CODIGO_DEVOLUCAO")).setValue(99);
      motivos.fieldByName(QStringLiteral("NIVEL")).setValue(1);
      motivos.post();
      SalvaTabela(motivos);
    }
    const QJsonObject gerado = p.gera({"catalogo", "--uf", "RJ", "--produtos", "5"});
    EXPECT_EQ(importa(edicao), "");

    Tabela motivos(p.banco(), QStringLiteral("MOTIVOS_DEVOLUCAO"));
    const QJsonArray esperados = gerado["motivos"].toArray();
    // The store edition leaves the marker as the only row. The installer replaces the table with
    // exactly the generated motives.
    EXPECT_EQ(motivos.t.recordCount(), instalador ? esperados.size() : 1);
    EXPECT_EQ(motivos.acha({99}), !instalador);
    if (!instalador) continue;
    for (const QJsonValue v : esperados) {
      const QJsonArray m = v.toArray();  // code, company, level, parent, text, origin, type per item, analytic
      ASSERT_TRUE(motivos.acha({m[0].toInt()}));
      EXPECT_EQ(motivos["CODIGO_EMPRESA"].toString(), m[1].toString());
      EXPECT_EQ(motivos["NIVEL"].toInt(), m[2].toInt());
      EXPECT_EQ(motivos["CODIGO_DO_TIPO_PAI"].toInt(), m[3].toInt());
      EXPECT_EQ(motivos["DESCRICAO_DEVOLUCAO"].toString(), m[4].toString());
      EXPECT_EQ(motivos["OBRIGA_ORIGEM_DO_ITEM"].toBool(), m[5].toString() == "S");
      EXPECT_EQ(motivos["OBRIGA_TIPO_POR_ITEM"].toBool(), m[6].toString() == "S");
      EXPECT_EQ(motivos["ANALITICO"].toString(), m[7].toString());
    }
  }
}

TEST_F(ImportaCatalogo, LojasDoEstadoRecebemADataDoArquivo) {
  loja(1001, 4001, "SP");
  loja(1006, 4002, "SP");
  // The package entry's moment. Both stores below are in SP, under different branches, and both
  // get it.
  const QDateTime quando(QDate(2024, 3, 5), QTime(10, 15, 30));
  p.pacote(kNome + "SP.ZIP", texto(fixture()), quando);
  EXPECT_EQ(importa(), "");
  Tabela clientes(p.banco(), QStringLiteral("CLIENTES"));
  for (const auto& [filial, loja] : {std::pair{1001, 4001}, std::pair{1006, 4002}}) {
    ASSERT_TRUE(clientes.acha({filial, loja}));
    // The entry's moment as the PC's clock reads it.
    EXPECT_EQ(clientes["ATUALIZACAO_PRECOS"].toDateTime().toString(Qt::ISODateWithMs),
              NoRelogioLocal(quando).toString(Qt::ISODateWithMs));
    // A state without a name of its own.
    EXPECT_TRUE(p.log().contains(QStringLiteral("Cadastro de Preços válidos em  da loja %1 atualizado").arg(loja)));
  }
}

TEST_F(ImportaCatalogo, ProdutoQueNaoGravaEContadoEORestoFica) {
  const QStringList f = fixture();
  p.pacote(kNome + "RJ.ZIP", texto({f[0], comCodigo(f[1], 500001),
                                    comCodigo(altera(f[1], 22, QString(40, ' ')), 500002), comCodigo(f[1], 500003)}));
  EXPECT_EQ(importa(), "1");
  EXPECT_EQ(codigos("PRODUTOSRJ"), (QSet<qint64>{500001, 500003}));
  // The package is consumed even with one failed product.
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaCatalogo, PacoteRuimERecusadoSemTocarNasTabelas) {
  const QStringList f = fixture();
  const struct {
    const char* caso;
    QString uf;
    QStringList linhas;
    QString erro;  // the start of the run's errors
  } casos[] = {
      {"estado com dígito", "1X", f, "Arquivo 40_CPC000100100000001X.TXT: \"1X\" no nome não é a sigla de um estado"},
      {"estado minúsculo", "rj", f, "Arquivo 40_CPC00010010000000rj.TXT: \"rj\" no nome"},
      {"nome curto", "R", f, "Arquivo 40_CPC00010010000000R.TXT: \"R.\" no nome"},
      {"estado sem tabela", "ZZ", f, "Arquivo 40_CPC00010010000000ZZ.TXT: não há tabela de produtos do estado ZZ"},
      {"arquivo vazio", "RJ", {}, ""},
      {"sem produtos", "RJ", {f[0]}, ""},
      {"letra no preço",
       "RJ",
       {f[0], altera(f[1], 67, "00A0450")},
       "Arquivo 40_CPC00010010000000RJ.TXT, linha 2: \"00A0450\" (posições 67 a 73) não é um número"},
      {"letra no grupo",
       "RJ",
       {altera(f[0], 2, "00X0"), f[1]},
       "Arquivo 40_CPC00010010000000RJ.TXT, linha 1: \"00X0\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Cleared on each pass so the rejected folder lists only this case's package.
    QDir(p.pasta() + "Rejeitados").removeRecursively();
    const QString nome = kNome + c.uf + ".ZIP";
    p.pacote(nome, texto(c.linhas));
    const QString erros = importa();
    // An empty file or a file without products is refused with no error text.
    if (c.erro.isEmpty())
      EXPECT_EQ(erros, "");
    else
      EXPECT_TRUE(erros.startsWith(c.erro)) << erros.toStdString();
    // Whatever the reason, the package goes to the rejected folder, and the products and the
    // store's date stay as they were before.
    EXPECT_EQ(p.rejeitados(), QStringList{nome});
    EXPECT_TRUE(p.arquivos().isEmpty());
    EXPECT_EQ(codigos("PRODUTOSRJ"), QSet<qint64>{123456});
    Tabela clientes(p.banco(), QStringLiteral("CLIENTES"));
    ASSERT_TRUE(clientes.acha({1001, 1234}));
    EXPECT_EQ(clientes["ATUALIZACAO_PRECOS"].toDateTime(), DataHora(QDate(2026, 3, 15), QTime(10, 0)));
  }
}

// A package whose text is not there is refused, never taken for imported.
TEST_F(ImportaCatalogo, ArquivoQueFaltaNaoEhDadoPorImportado) {
  const struct {
    const char* arquivo;
    RotinaImportacao rotina;
  } casos[] = {
      {"40_CPC00010010000000RJ.TXT", AtualizaCadastroProdutos},
      {"40_CPE00010010000000RJ.TXT", AtualizaNivelEstoque},
      {"40_CID0001001000123405032024101500.TXT", AtualizaItensDevolucao},
  };
  // Built on the fixture's work folder, database and progress widgets, so each routine is called
  // directly instead of through importa().
  ImportacaoPacotes importacao(p.trabalho(), p.banco(), *p.progresso.ProgressBar1, *p.progresso.lblTitulo,
                               *p.progresso.lblStatus, p.alteracoes);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    try {
      // An entry built from the file name alone. The routine must throw ErroConteudo naming the
      // file; returning normally fails the test.
      c.rotina(importacao, {c.arquivo, {}, 0});
      ADD_FAILURE() << "imported";
    } catch (const ErroConteudo& e) {
      EXPECT_TRUE(e.mensagem().contains(QLatin1String(c.arquivo))) << e.mensagem().toStdString();
    }
  }
  EXPECT_EQ(codigos("PRODUTOSRJ"), QSet<qint64>{123456});
}

TEST_F(ImportaCatalogo, TabelaQueNaoAbreAvisaEOPacoteEspera) {
  // With the laboratory table file gone, opening that table fails during the import.
  ASSERT_TRUE(QFile::remove(p.dados() + "LABORATORIOS.DB"));
  const QString nome = kNome + "RJ.ZIP";
  p.pacote(nome, texto(fixture()));
  // The run reports an error, clears BancoDadosOK and asks one question. The package stays in the
  // import folder for a later run, and the products are not touched.
  EXPECT_FALSE(importa().isEmpty());
  EXPECT_FALSE(BancoDadosOK);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, "Banco de dados corrompido");
  EXPECT_EQ(p.arquivos(), QStringList{nome});
  EXPECT_EQ(codigos("PRODUTOSRJ"), QSet<qint64>{123456});
}
