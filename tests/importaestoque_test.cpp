/*
 * Checks AtualizaNivelEstoque, which reads fixed-width lines holding a 13-digit product code and a
 * level letter from a package whose name ends in a state, writes the level text into that state's
 * PRODUTOS table and stamps ATUALIZACAO_ESTOQUE on the state's stores. The fixture adds stores to
 * CLIENTES and reads single fields back by key. The cases cover levels applied after the catalogue
 * of the same state, a stamp taken from the clock and not from the file, an empty file, bad files
 * that are rejected unchanged, and database failures that keep the package for the next run.
 */
#include "core/importacao/ImportaEstoque.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "core/importacao/ImportaCatalogo.h"
#include "tests/support/PastaImportacao.h"

namespace {
// The last two characters before ".ZIP" are the state; a pair that is not a state, such as "R1"
// below, gets the file rejected.
const QString kNomeRJ = QStringLiteral("40_CPE00010010000000RJ.ZIP");

// The level texts of the file's codes.
const QHash<QString, QString> kNiveis{{"B", "Baixo"}, {"N", "Normal"}, {"S", "Sem estoque"}};

class ImportaEstoque : public ::testing::Test {
 protected:
  // Adds a store row with the given branch, code and state, whose stock stamp is then checked by
  // key.
  void loja(qint64 filial, qint64 codigo, const QString& uf) {
    Table clientes(p.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.insert();
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(filial);
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(codigo);
    clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("Drogaria Avenida"));
    clientes.fieldByName(QStringLiteral("UF")).setAsString(uf);
    clientes.post();
    SalvaTabela(clientes);
  }
  // Reads one field of the row under the key, or the text "<sem linha>" when there is no row, so a
  // missing row never passes as a null field.
  QVariant campo(const QString& tabela, const QVariantList& chave, const QString& nome) {
    Table t(p.banco(), tabela);
    t.open();
    return t.findKey(chave) ? t.fieldByName(nome).value() : QVariant(QStringLiteral("<sem linha>"));
  }
  QString nivel(const QString& tabela, qint64 produto) {
    return campo(tabela, {produto}, QStringLiteral("NIVEL_DE_ESTOQUE")).toString();
  }
  QDateTime atualizacao(qint64 filial, qint64 loja) {
    return campo(QStringLiteral("CLIENTES"), {filial, loja}, QStringLiteral("ATUALIZACAO_ESTOQUE")).toDateTime();
  }

  PastaImportacao p;
};
}  // namespace

TEST_F(ImportaEstoque, NiveisChegamDepoisDoCatalogoDoMesmoEstado) {
  loja(1001, 2001, "RS");
  loja(1006, 3001, "RS");
  // Both packages use the same seed so the level file refers to the catalogue's products; the
  // checks below expect at least 3 codes outside the catalogue and some lines whose letter is
  // outside kNiveis.
  const QJsonObject catalogo = p.gera({"--semente", "3", "catalogo", "--uf", "RS", "--produtos", "50"});
  const QJsonObject estoque = p.gera({"--semente", "3", "estoque", "--uf", "RS", "--produtos", "50", "--linhas", "30",
                                      "--ausentes", "3", "--niveis", "BNSX"});
  const QDateTime antes = DataHoraAtual();
  ImportacaoPacotes importacao(p.trabalho(), p.banco(), *p.progresso.ProgressBar1, *p.progresso.lblTitulo,
                               *p.progresso.lblStatus, p.alteracoes);
  // Both routines run in one pass: the catalogue creates the PRODUTOSRS rows that the level file
  // then updates.
  importacao.defineRotina(QStringLiteral("40_CPC"), AtualizaCadastroProdutos);
  importacao.defineRotina(QStringLiteral("40_CPE"), AtualizaNivelEstoque);
  EXPECT_EQ(importacao.executa(), "");
  const QDateTime depois = DataHoraAtual();

  // What the catalogue gave, then what the levels changed; restricted products are not there.
  QHash<qint64, QString> esperados;
  for (const QJsonValue v : catalogo["produtos"].toArray())
    if (v["restrito"].toString() != "S") esperados[v["codigo"].toInteger()] = kNiveis.value(v["nivel"].toString());
  int ausentes = 0, inalterados = 0;
  for (const QJsonValue v : estoque["niveis"].toArray()) {
    const qint64 codigo = v["codigo"].toInteger();
    // A code not in the catalogue is counted and skipped, because the import adds no row for it.
    if (!esperados.contains(codigo)) {
      ++ausentes;
      continue;
    }
    // A known letter replaces the level; any other letter keeps the catalogue's level, e.g. X
    // leaves "Normal" as it was.
    if (kNiveis.contains(v["nivel"].toString()))
      esperados[codigo] = kNiveis.value(v["nivel"].toString());
    else
      ++inalterados;
  }
  EXPECT_GE(ausentes, 3);
  EXPECT_GT(inalterados, 0);
  Table produtos(p.banco(), QStringLiteral("PRODUTOSRS"));
  produtos.open();
  EXPECT_EQ(produtos.recordCount(), esperados.size());  // the absent lines added nothing
  for (auto e = esperados.cbegin(); e != esperados.cend(); ++e)
    EXPECT_EQ(nivel("PRODUTOSRS", e.key()), e.value()) << e.key();

  // Every store of the state, whatever its branch, with the moment of the import.
  for (const auto& [filial, loja] : {std::pair{1001, 2001}, std::pair{1006, 3001}}) {
    // The stamp must fall between the clock reads taken before and after the run, less one
    // millisecond at the low end.
    EXPECT_GE(atualizacao(filial, loja), antes.addMSecs(-1));
    EXPECT_LE(atualizacao(filial, loja), depois);
    EXPECT_TRUE(p.log().contains(
        QStringLiteral("Nível de estoque de Preços válidos em Rio Grande do Sul da loja %1 atualizado").arg(loja)));
  }
  // Store 1234, which the RJ tests below stamp, is not touched by an RS file.
  EXPECT_TRUE(campo("CLIENTES", {1001, 1234}, "ATUALIZACAO_ESTOQUE").isNull());
  EXPECT_TRUE(p.alteracoes.Produtos);
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaEstoque, ALojaGuardaOMomentoDaImportacaoNaoADataDoArquivo) {
  const QString txt = kNomeRJ.left(kNomeRJ.size() - 4) + ".TXT";
  QFile f(p.trabalho() + txt);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("0000000123456B\r\n");
  f.flush();
  // The text file gets an old modification time before zipping, so a stamp copied from the file
  // would fall far before antes.
  ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(8, 0)), QFileDevice::FileModificationTime));
  f.close();
  ASSERT_EQ(CompactaArquivo(txt, p.trabalho()), "");
  QFile::remove(p.trabalho() + txt);

  const QDateTime antes = DataHoraAtual();
  EXPECT_EQ(p.importa(QStringLiteral("40_CPE"), AtualizaNivelEstoque), "");
  EXPECT_EQ(nivel("PRODUTOSRJ", 123456), "Baixo");
  EXPECT_GE(atualizacao(1001, 1234), antes.addMSecs(-1));
  // RJ has no name of its own in the log.
  EXPECT_TRUE(p.log().contains("Nível de estoque de Preços válidos em  da loja 1234 atualizado"));
}

TEST_F(ImportaEstoque, ArquivoVazioAindaDataAsLojasDoEstado) {
  loja(1006, 3001, "RS");
  // An empty RJ package still stamps the RJ store and counts as imported, while the RS store keeps
  // a null stamp.
  p.pacote(kNomeRJ, "");
  const QDateTime antes = DataHoraAtual();
  EXPECT_EQ(p.importa(QStringLiteral("40_CPE"), AtualizaNivelEstoque), "");
  EXPECT_GE(atualizacao(1001, 1234), antes.addMSecs(-1));
  EXPECT_TRUE(campo("CLIENTES", {1006, 3001}, "ATUALIZACAO_ESTOQUE").isNull());
  EXPECT_EQ(nivel("PRODUTOSRJ", 123456), "");
  EXPECT_TRUE(p.log().contains("Nível de estoque de Preços válidos em  da loja 1234 atualizado"));
  EXPECT_TRUE(p.arquivos().isEmpty());
  EXPECT_TRUE(p.rejeitados().isEmpty());
}

TEST_F(ImportaEstoque, ArquivoRuimERecusadoSemMudarNada) {
  const struct {
    const char* caso;
    QString nome;
    QByteArray texto;
    QString erro;  // the start of the run's errors
  } casos[] = {
      {"letra no código", kNomeRJ, "0000000123456B\r\n00000001234X6N\r\n",
       "Arquivo 40_CPE00010010000000RJ.TXT, linha 2: \"00000001234X6\" (posições 1 a 13) não é um número"},
      {"estado que não é sigla", "40_CPE00010010000000R1.ZIP", "0000000123456B\r\n",
       "Arquivo 40_CPE00010010000000R1.TXT: \"R1\" no nome não é a sigla de um estado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Clears the rejected folder so each case sees only its own package there.
    QDir(p.pasta() + "Rejeitados").removeRecursively();
    p.pacote(c.nome, c.texto);
    const QString erros = p.importa(QStringLiteral("40_CPE"), AtualizaNivelEstoque);
    if (c.erro.isEmpty())
      EXPECT_EQ(erros, "");
    else
      EXPECT_TRUE(erros.startsWith(c.erro)) << erros.toStdString();
    EXPECT_EQ(p.rejeitados(), QStringList{c.nome});
    EXPECT_TRUE(campo("PRODUTOSRJ", {123456}, "NIVEL_DE_ESTOQUE").isNull());
    EXPECT_TRUE(campo("CLIENTES", {1001, 1234}, "ATUALIZACAO_ESTOQUE").isNull());
  }
}

TEST_F(ImportaEstoque, TabelaQueNaoAbreAvisaEOPacoteEspera) {
  // Without the RJ products table the routine marks the database bad, asks the one
  // corrupted-database question and keeps the package.
  ASSERT_TRUE(QFile::remove(p.dados() + "PRODUTOSRJ.DB"));
  p.pacote(kNomeRJ, "0000000123456B\r\n");
  EXPECT_FALSE(p.importa(QStringLiteral("40_CPE"), AtualizaNivelEstoque).isEmpty());
  EXPECT_FALSE(BancoDadosOK);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, "Banco de dados corrompido");
  EXPECT_EQ(p.arquivos(), QStringList{kNomeRJ});
  EXPECT_TRUE(campo("CLIENTES", {1001, 1234}, "ATUALIZACAO_ESTOQUE").isNull());
}

// A level the database fails to write (not a row it refuses) keeps the package for the next run.
TEST_F(ImportaEstoque, FalhaDoBancoAoGravarUmNivelMantemOPacote) {
  // Adds a trigger whose body calls sem_funcao() before each update of PRODUTOSRJ, so writing a
  // level fails inside the database; it needs the sqlite3 command on the path.
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {p.dados() + "PRODUTOSRJ.DB",
                                            "CREATE TRIGGER falha BEFORE UPDATE ON PRODUTOSRJ BEGIN SELECT sem_funcao(); END;"});
  ASSERT_TRUE(sqlite.waitForFinished() && sqlite.exitCode() == 0) << sqlite.readAllStandardError().toStdString();
  p.pacote(kNomeRJ, "0000000123456B\r\n");
  EXPECT_FALSE(p.importa(QStringLiteral("40_CPE"), AtualizaNivelEstoque).isEmpty());
  // A write failure is not a refusal of the data: the package stays for the next run and nothing
  // goes to the rejected folder.
  EXPECT_EQ(p.arquivos(), QStringList{kNomeRJ});
  EXPECT_TRUE(p.rejeitados().isEmpty());
  EXPECT_TRUE(campo("CLIENTES", {1001, 1234}, "ATUALIZACAO_ESTOQUE").isNull());
}
