/*
 * Tests the import of received order packages through AtualizaArquivosRecebidos, against a
 * database seeded with one store and two orders: 42 with two items and 43 with none. A package
 * comes either from a Python generator, whose JSON report supplies the expected values, or from a
 * hand-written text file compressed under a fixed package name. Each test runs the import, then
 * reads back STATUS_EM_PEDIDOS, the order and item rows, the log, the working folder and the
 * Rejeitados folder. Status tests check the history rows and the error texts. Return tests check
 * that served fields reach the order and its items, and that bad or unrecognised files leave
 * nothing half written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <algorithm>

#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "core/gui/TfrmProgresso.h"
#include "core/importacao/ImportaPacotes.h"
#include "tests/support/PastaInstalada.h"

namespace {
// Generation time given to every seeded order; the tests expect it to be copied onto status rows
// and onto returned items.
const QDateTime kCriacao = DataHora(QDate(2024, 3, 1), QTime(9, 30));
// Package names for the hand-written fixtures; the expected messages name them with ".TXT", and
// rejections name them with ".ZIP".
const QString kStatus = QStringLiteral("40_CAO00010010001234") + "05032024101500";
const QString kRetorno = QStringLiteral("40_CRP00010010001234") + "00000000042";

struct Status {
  qint64 pedido;
  QDateTime horario;
  QString texto;
  QDateTime criacao;
  // Ordering leaves out criacao, so a sorted expected list can be compared with the rows the table
  // yields, which the test expects in order of number, time and text; equality still compares all
  // four fields.
  bool operator<(const Status& o) const { return std::tie(pedido, horario, texto) < std::tie(o.pedido, o.horario, o.texto); }
  bool operator==(const Status& o) const = default;
};
// Lets gtest print Status values in failure messages.
void PrintTo(const Status& s, std::ostream* os) {
  *os << s.pedido << ' ' << s.horario.toString(Qt::ISODate).toStdString() << ' ' << s.texto.toStdString() << ' '
      << s.criacao.toString(Qt::ISODate).toStdString();
}

// Parses the generator's "ddMMyyyyHHmmss" text, for example "05032024101500" becomes 5 March 2024
// at 10:15:00; text that does not fit gives an invalid date or time.
QDateTime dataHora(const QJsonValue& v) {
  const QString s = v.toString();
  return DataHora(QDate::fromString(s.left(8), "ddMMyyyy"), QTime::fromString(s.mid(8), "HHmmss"));
}

class ImportaPedidos : public PastaInstalada {
 protected:
  // The base setup runs before pasta() and the database are used. Arquivos is the working folder:
  // the generator writes packages there and the import reads them from it.
  void SetUp() override {
    PastaInstalada::SetUp();
    trabalho = pasta() + "Arquivos/";
    QDir(pasta()).mkdir("Arquivos");
    loja(1001, 1234);
    pedido(42, {{123456, 5}, {777777, 2}});
    pedido(43, {});
  }
  // Leaves the process's current directory at the temp path after the base teardown.
  void TearDown() override {
    PastaInstalada::TearDown();
    QDir::setCurrent(QDir::tempPath());
  }

  void loja(int filial, int codigo) {
    insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", filial},
                        {"CODIGO_DA_ENT_COMERCIAL_2", codigo},
                        {"NOME_ENTIDADE_COMERCIAL", "Drogaria São Jorge"}});
  }
  // An order of store 1234 with its items (product, quantity asked).
  void pedido(int numero, const QList<std::pair<int, int>>& itens) {
    // Every order is keyed to branch 1001 and store 1234 and carries kCriacao as its generation
    // date.
    insere("PEDIDOS_DE_VENDA", chave(numero) + Valores{{"DATA_GERACAO_DO_PEDIDO", kCriacao}});
    QList<Valores> linhas;
    for (const auto& [produto, quantidade] : itens)
      linhas << chave(numero) + Valores{{"CODIGO_DO_PRODUTO", produto},
                                        {"QUANTIDADE_SOLICITADA", quantidade},
                                        {"DESCRICAO_DO_PRODUTO", "DIPIRONA 500MG 10 COMPR"}};
    insere("ITENS_DOS_PEDIDOS_DE_VENDA", linhas);
  }
  // Key fields shared by order rows and item rows; Linha adds the same 1001 and 1234 prefix when
  // it searches.
  static Valores chave(int numero) {
    return {{"CODIGO_DA_ENT_COMERCIAL_1", 1001}, {"CODIGO_DA_ENT_COMERCIAL_2", 1234}, {"NUMERO_DO_PEDIDO", numero}};
  }

  // Runs the sample distributor's generator; what it says it wrote.
  QJsonObject gera(const QStringList& args) {
    QProcess p;
    // SOURCE_DIR is joined to the literal at compile time; "--pasta" sends the generated packages
    // to the working folder.
    p.start("/usr/bin/python3", QStringList{SOURCE_DIR "/tools/gerador/gera_pacotes.py", "--pasta", trabalho} + args);
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Only the first package in the report is returned; output that is not JSON yields an empty
    // object, and every field read from it is then empty.
    return QJsonDocument::fromJson(p.readAllStandardOutput())["pacotes"][0].toObject();
  }
  // A hand-written text file of tests/data/pacotes as the package `nome` (without ".ZIP").
  void fixture(const QString& arquivo, const QString& nome) {
    // The copy takes the name the import expects, CompactaArquivo returns an empty string on
    // success, and the text file is then removed so only the compressed package is left to import.
    ASSERT_TRUE(QFile::copy(TEST_DATA_DIR "/pacotes/" + arquivo, trabalho + nome + ".TXT"));
    ASSERT_EQ(CompactaArquivo(nome + ".TXT", trabalho), "");
    QFile::remove(trabalho + nome + ".TXT");
  }

  // The five flags report which kinds of data changed. Every test expects the order flag to be
  // set, even when the file is rejected. The returned text is what the user would be told.
  QString importa() {
    bool lojas = false, pedidos = false, produtos = false, promocoes = false, mensagens = false;
    QString erros;
    AtualizaArquivosRecebidos(trabalho, banco, *progresso.ProgressBar1, *progresso.lblTitulo, *progresso.lblStatus,
                              lojas, pedidos, produtos, promocoes, mensagens, erros);
    EXPECT_TRUE(pedidos);
    return erros;
  }

  // Reads the whole status table in the order it yields rows.
  QList<Status> status() {
    QList<Status> s;
    Table t(banco, "STATUS_EM_PEDIDOS");
    t.open();
    for (t.first(); !t.eof(); t.next())
      s << Status{t.fieldByName("NUMERO_DO_PEDIDO").asLargeInt(), t.fieldByName("HORARIO").asDateTime(),
                  t.fieldByName("CODIGO_DO_STATUS").asString(), t.fieldByName("DATA_GERACAO_DO_PEDIDO").asDateTime()};
    return s;
  }
  // Sorted file names; an empty list means the import consumed or moved every package.
  QStringList arquivos() { return QDir(trabalho).entryList(QDir::Files, QDir::Name); }
  bool rejeitado(const QString& pacote) { return QFile::exists(pasta() + "Rejeitados/" + pacote); }

  QString trabalho;
  TfrmProgresso progresso;
};

// The row of order 42 or of one of its items, positioned.
struct Linha {
  // Searches with the store key in front, so {42, 123456} looks up 1001, 1234, 42, 123456;
  // encontrada records whether a row matched.
  Linha(Database& banco, const QString& tabela, QVariantList chave) : t(banco, tabela) {
    t.open();
    encontrada = t.findKey(QVariantList{1001, 1234} + chave);
  }
  QVariant operator[](const char* campo) const { return t.fieldByName(campo).value(); }
  Table t;
  bool encontrada;
};
}  // namespace

// --- Order status ---

TEST_F(ImportaPedidos, StatusGeradoViraOHistoricoDosPedidos) {
  // Two lines for each of two orders give the four rows asserted below.
  const QJsonObject gerado = gera({"status", "--loja", "1234", "--pedido", "42", "--pedido", "43", "--linhas", "2",
                                   "--inicio", "05032024101500"});
  EXPECT_EQ(importa(), "");

  QList<Status> esperados;
  for (const QJsonValue l : gerado["linhas"].toArray())
    esperados << Status{l["pedido"].toInteger(), dataHora(l["horario"]), l["status"].toString().left(40), kCriacao};
  ASSERT_EQ(esperados.size(), 4);
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(status(), esperados);
  // One log line per imported status line, so two for each order.
  EXPECT_EQ(log().count("Atualização do status do pedido 42 da loja 0001234 realizada"), 2);
  EXPECT_EQ(log().count("Atualização do status do pedido 43 da loja 0001234 realizada"), 2);
  EXPECT_TRUE(arquivos().isEmpty());

  // The same package again (the server kept it) fails nothing and is deleted unread: the history
  // keeps each line once.
  gera({"status", "--loja", "1234", "--pedido", "42", "--pedido", "43", "--linhas", "2", "--inicio", "05032024101500"});
  // A second import of the same package must add no error and no row.
  EXPECT_EQ(importa(), "");
  EXPECT_EQ(status(), esperados);
  EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(ImportaPedidos, StatusDePedidoNaoCadastradoEhRelatadoEOsOutrosEntram) {
  gera({"status", "--loja", "1234", "--pedido", "99", "--pedido", "42", "--linhas", "1"});
  // Order 99 yields one error, with store and branch codes padded to seven digits; order 42's
  // single line is still stored.
  EXPECT_EQ(importa(), "Pedido não cadastrado no sistema. Loja: 0001234 Norva: 0001001 Pedido: 99");
  ASSERT_EQ(status().size(), 1);
  EXPECT_EQ(status()[0].pedido, 42);
  EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(ImportaPedidos, StatusIlegivelNaoGravaNadaEVaiParaRejeitados) {
  const QString txt = kStatus + ".TXT";
  const struct {
    const char* fixture;
    QString erro;
  } casos[] = {
      {"status_sem_igual.txt", "Arquivo " + txt + ", linha 2: falta o \"=\" depois do número do pedido"},
      {"status_letra_no_pedido.txt", "Arquivo " + txt + ", linha 2: \"0000000004X\" (número do pedido) não é um número"},
      {"status_data_invalida.txt",
       "Arquivo " + txt + ", linha 2: \"32032024112507\" (data e hora do status) não é uma data e hora ddmmaaaahhmmss"},
      {"status_campos_faltando.txt", "Arquivo " + txt + ", linha 2: faltam campos separados por vírgula"},
      {"status_sem_texto.txt", "Arquivo " + txt + ", linha 2: falta o texto do status"},
      {"vazio.txt", ""},  // not recognised: nothing to tell the user, the log says why
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fixture);
    // Rejeitados is emptied for each case, so rejeitado checks only this case's package.
    QDir(pasta() + "Rejeitados").removeRecursively();
    fixture(c.fixture, kStatus);
    // The empty-file case expects no user message, yet the package is still rejected and the log
    // gives the reason.
    EXPECT_EQ(importa(), c.erro);
    EXPECT_TRUE(status().isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_TRUE(rejeitado(kStatus + ".ZIP"));
    // The reason follows in parentheses after the rejection message.
    EXPECT_TRUE(log().last().startsWith("Pacote " + kStatus + ".ZIP rejeitado (")) << log().last().toStdString();
  }
}

// --- Order return ---

TEST_F(ImportaPedidos, RetornoGeradoAtualizaPedidoItensEStatus) {
  // Two named items plus three generated ones make the five items asserted below.
  const QJsonObject gerado = gera({"retorno", "--loja", "1234", "--pedido", "42", "--item", "123456:5:3", "--item",
                                   "777777:2", "--itens", "3"});
  EXPECT_EQ(importa(), "");

  const Linha pedido(banco, "PEDIDOS_DE_VENDA", {42});
  ASSERT_TRUE(pedido.encontrada);
  EXPECT_EQ(pedido["NUMERO_DO_PEDIDO_NORVA"].toLongLong(), gerado["pedido_norva"].toInteger());
  EXPECT_NEAR(pedido["VALOR_TOTAL_ATENDIDO"].toDouble(), gerado["total_atendido"].toDouble(), 0.001);
  qint64 unidades = 0;
  const QJsonArray itens = gerado["itens"].toArray();
  // Each generated item, asked or not, must exist as an item row of order 42 holding the served
  // values from the report.
  ASSERT_EQ(itens.size(), 5);
  for (const QJsonValue i : itens) {
    const qint64 produto = i["produto"].toInteger();
    SCOPED_TRACE(produto);
    const Linha item(banco, "ITENS_DOS_PEDIDOS_DE_VENDA", {42, produto});
    ASSERT_TRUE(item.encontrada);
    EXPECT_EQ(item["QUANTIDADE_ATENDIDA"].toLongLong(), i["atendida"].toInteger());
    EXPECT_EQ(item["MOTIVO_NAO_ATENDIMENTO"].toString(), i["motivo"].toString());
    EXPECT_EQ(item["CODIGO_DA_PROM_ATENDIDA"].toString(), i["promocao"].toString());
    EXPECT_NEAR(item["PRECO_TOTAL_ITEM_ATENDIDO"].toDouble(), i["total"].toDouble(), 0.001);
    EXPECT_NEAR(item["DESCONTO_FINANCEIRO"].toDouble(), i["desconto_financeiro"].toDouble(), 0.001);
    EXPECT_NEAR(item["DESCONTO_CLIENTE"].toDouble(), i["desconto_cliente"].toDouble(), 0.001);
    EXPECT_NEAR(item["DESCONTO_PROMOCAO_ATEND"].toDouble(), i["desconto_promocao"].toDouble(), 0.001);
    EXPECT_EQ(item["DATA_GERACAO_DO_PEDIDO"].toDateTime(), kCriacao);
    // What the store asked stays; the items it did not ask come with the served fields only.
    const bool pedido = produto == 123456 || produto == 777777;
    // Items the store did not ask for get null asked quantity and description.
    EXPECT_EQ(item["QUANTIDADE_SOLICITADA"].isNull(), !pedido);
    EXPECT_EQ(item["DESCRICAO_DO_PRODUTO"].isNull(), !pedido);
    unidades += i["atendida"].toInteger();
  }
  // The asked quantity of 5 survives the import.
  EXPECT_EQ(Linha(banco, "ITENS_DOS_PEDIDOS_DE_VENDA", {42, 123456})["QUANTIDADE_SOLICITADA"].toInt(), 5);
  // The order's served units equal the sum of the items' served quantities.
  EXPECT_EQ(pedido["UNIDADES_ITENS_ATENDIDOS"].toLongLong(), unidades);

  const QList<Status> s = status();
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(s[0].pedido, 42);
  EXPECT_EQ(s[0].texto, "Retorno de pedido atualizado");
  EXPECT_EQ(s[0].criacao, kCriacao);
  // The status time is the import time, so it only has to fall within ten minutes of now.
  EXPECT_LE(qAbs(s[0].horario.secsTo(DataHoraAtual())), 600);
  EXPECT_EQ(log().last(), "Retorno do pedido 42 da loja 0001234 atualizado");
  EXPECT_TRUE(arquivos().isEmpty());
}

// The fixture mixes in records of unknown types; the known records must still be applied, and
// accented text must come out unchanged.
TEST_F(ImportaPedidos, RetornoComRegistrosDeOutrosTiposEAcentos) {
  fixture("retorno_tipo_desconhecido.txt", kRetorno);
  EXPECT_EQ(importa(), "");
  const Linha pedido(banco, "PEDIDOS_DE_VENDA", {42});
  EXPECT_EQ(pedido["NUMERO_DO_PEDIDO_NORVA"].toLongLong(), 98765);
  EXPECT_DOUBLE_EQ(pedido["VALOR_TOTAL_ATENDIDO"].toDouble(), 123.45);
  EXPECT_EQ(pedido["UNIDADES_ITENS_ATENDIDOS"].toLongLong(), 5);

  const Linha primeiro(banco, "ITENS_DOS_PEDIDOS_DE_VENDA", {42, 123456});
  EXPECT_EQ(primeiro["QUANTIDADE_ATENDIDA"].toLongLong(), 3);
  EXPECT_TRUE(primeiro["MOTIVO_NAO_ATENDIMENTO"].isNull());
  EXPECT_EQ(primeiro["CODIGO_DA_PROM_ATENDIDA"].toString(), "000123");
  EXPECT_DOUBLE_EQ(primeiro["PRECO_TOTAL_ITEM_ATENDIDO"].toDouble(), 45.0);
  EXPECT_DOUBLE_EQ(primeiro["DESCONTO_FINANCEIRO"].toDouble(), 0.9);
  EXPECT_DOUBLE_EQ(primeiro["DESCONTO_CLIENTE"].toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(primeiro["DESCONTO_PROMOCAO_ATEND"].toDouble(), 4.5);

  const Linha segundo(banco, "ITENS_DOS_PEDIDOS_DE_VENDA", {42, 654321});
  EXPECT_EQ(segundo["QUANTIDADE_ATENDIDA"].toLongLong(), 2);
  // Accented reason text is read back exactly as written.
  EXPECT_EQ(segundo["MOTIVO_NAO_ATENDIMENTO"].toString(), "SUSPENSO PELO LABORATÓRIO");
  EXPECT_DOUBLE_EQ(segundo["PRECO_TOTAL_ITEM_ATENDIDO"].toDouble(), 19.99);
  EXPECT_DOUBLE_EQ(segundo["DESCONTO_FINANCEIRO"].toDouble(), 0.4);
  EXPECT_DOUBLE_EQ(segundo["DESCONTO_CLIENTE"].toDouble(), 1.0);
}

// A missing order and a missing store each give one error and must change nothing: Norva number
// null, the two seeded items only, no status row.
TEST_F(ImportaPedidos, RetornoDePedidoOuLojaQueNaoHaEhRelatadoENadaEscrito) {
  const struct {
    QStringList args;
    QString erro;
  } casos[] = {
      {{"--loja", "1234", "--pedido", "77"}, "Pedido 77 da loja 0001234 inexistente"},
      {{"--loja", "9999", "--pedido", "42"}, "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.erro.toStdString());
    gera(QStringList{"retorno", "--itens", "2"} + c.args);
    EXPECT_EQ(importa(), c.erro);
    EXPECT_TRUE(Linha(banco, "PEDIDOS_DE_VENDA", {42})["NUMERO_DO_PEDIDO_NORVA"].isNull());
    Table itens(banco, "ITENS_DOS_PEDIDOS_DE_VENDA");
    itens.open();
    // Only the two items seeded for order 42 exist, so the return added no item.
    EXPECT_EQ(itens.recordCount(), 2);
    EXPECT_TRUE(status().isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
  }
}

TEST_F(ImportaPedidos, RetornoSemRegistroDePedidoNaoEscreveNada) {
  // A file with a header but no order record is consumed without writing, logging or rejecting.
  fixture("retorno_so_cabecalho.txt", kRetorno);
  const int linhasDeLog = log().size();
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(Linha(banco, "PEDIDOS_DE_VENDA", {42})["NUMERO_DO_PEDIDO_NORVA"].isNull());
  EXPECT_TRUE(status().isEmpty());
  // The log must not grow at all.
  EXPECT_EQ(log().size(), linhasDeLog);
  EXPECT_TRUE(arquivos().isEmpty());
  EXPECT_FALSE(rejeitado(kRetorno + ".ZIP"));
}

TEST_F(ImportaPedidos, RetornoIlegivelNaoDeixaNadaPelaMetade) {
  const QString txt = kRetorno + ".TXT";
  const struct {
    const char* fixture;
    QString erro;
  } casos[] = {
      {"retorno_linha_curta.txt",
       "Arquivo " + txt + ", linha 4: \"            \" (posições 131 a 142) não é um número"},
      {"retorno_letra_na_quantidade.txt", "Arquivo " + txt + ", linha 4: \"00A02\" (posições 53 a 57) não é um número"},
      {"retorno_item_sem_pedido.txt", "Arquivo " + txt + ", linha 2: item sem o registro do pedido (tipo 1) antes dele"},
      {"retorno_sem_off.txt", ""},  // not recognised
      {"vazio.txt", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fixture);
    QDir(pasta() + "Rejeitados").removeRecursively();
    fixture(c.fixture, kRetorno);
    EXPECT_EQ(importa(), c.erro);
    const Linha pedido(banco, "PEDIDOS_DE_VENDA", {42});
    EXPECT_TRUE(pedido["NUMERO_DO_PEDIDO_NORVA"].isNull());
    EXPECT_TRUE(pedido["UNIDADES_ITENS_ATENDIDOS"].isNull());
    EXPECT_TRUE(Linha(banco, "ITENS_DOS_PEDIDOS_DE_VENDA", {42, 123456})["QUANTIDADE_ATENDIDA"].isNull());
    EXPECT_TRUE(status().isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_TRUE(rejeitado(kRetorno + ".ZIP"));
  }
}
