/*
 * Tests of database validation and repair. Each test builds tables in an installed data folder and
 * writes the structure file while the files are sound. It then damages the files directly through
 * SQLite or the file system: garbage over pages, truncation, dropped indexes, removed or foreign
 * files. Finally it runs ValidaBancoDados or RecriaTabelas and checks the rows read back, the
 * ".erro.db" copies of damaged files, log lines, messages and the progress window. The fixture
 * fills and reads tables through Table. The free helpers read page statistics from SQLite's dbstat
 * table and overwrite bytes, so a test knows which rows a given damage costs.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include "core/AcessoBanco.h"
#include "core/EstruturaTabela.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/Colacao.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "core/gui/TfrmProgresso.h"
#include "tests/support/PastaInstalada.h"

namespace {
// Rows as texts, every field of a row joined by "|".
using Linhas = QStringList;

// A page of a table file as SQLite's page statistics describe it.
struct Pagina {
  // Page number in the file; leaves numbered below a truncation point survive the cut.
  qint64 numero;
  // Cells on the page; on a table leaf this is the number of rows it holds.
  int celulas;
  // Byte offset of the page in the file, where overwriting or truncation starts.
  qint64 posicao;
  int tamanho;
};

// The pages of one b-tree (a table or an index) of a table file, in key order.
QList<Pagina> paginas(const QString& arquivo, const QString& arvore, const char* tipo) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  // dbstat lists one row per page; ordering by path walks the b-tree depth first, so leaf pages
  // come out in key order and their cell counts can be summed to find row positions.
  sqlite3_prepare_v2(db, "SELECT pageno, ncell, pgoffset, pgsize FROM dbstat WHERE name=? AND pagetype=? ORDER BY path",
                     -1, &st, nullptr);
  const QByteArray nome = arvore.toUtf8();
  // The name is copied by SQLite, while the page type is a literal that outlives the statement and
  // can be bound as static.
  sqlite3_bind_text(st, 1, nome.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, tipo, -1, SQLITE_STATIC);
  QList<Pagina> lista;
  while (sqlite3_step(st) == SQLITE_ROW)
    lista << Pagina{sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int64(st, 2),
                    sqlite3_column_int(st, 3)};
  sqlite3_finalize(st);
  sqlite3_close(db);
  return lista;
}

// Fills `tamanho` bytes from `posicao` with a fixed byte, which leaves the page unreadable while
// the rest of the file stays intact.
void sobrescreve(const QString& arquivo, qint64 posicao, int tamanho) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(posicao);
  f.write(QByteArray(tamanho, char(0xA5)));
}

// Drops an index on a raw connection, so the table no longer matches its structure record and
// validation treats it as damaged.
void removeIndice(const QString& arquivo, const QString& indice) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // The program's collation is registered first, so the raw connection can handle the schema
  // before the drop.
  RegistraColacao(db);
  EXPECT_EQ(sqlite3_exec(db, ("DROP INDEX \"" + indice + "\"").toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

class ValidacaoTest : public PastaInstalada {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // A global flag that one test expects validation to set; it is reset so each test starts from
    // false.
    TerminacaoSolicitada = false;
  }

  // For example, "PRODUTOSSP" becomes the data folder plus "PRODUTOSSP.DB".
  QString arquivo(const QString& tabela) const { return dados() + tabela + ".DB"; }
  QString estrutura() const { return pasta() + "PCaravela.est"; }

  // The structure file of the data folder as it is now; the connection is closed afterwards, so
  // the files can be damaged.
  void gravaEstrutura() {
    Table t(banco);
    // The structure is recorded from the sound tables, so this must run before any damage; an
    // error text other than empty fails the test.
    ASSERT_EQ(GravaEstruturaTabelas(t, banco.tableNames(), estrutura()), "");
    banco.close();
  }

  // All rows go in one transaction, and the code equals the row number. For example, i=15 gives
  // description "...00015...", level "Baixo" (15%3 is 0), a null consumer price (15%5 is 0), group
  // 15 and category "Genérico".
  void preencheProdutos(const QString& tabela, int quantidade) {
    banco.startTransaction();
    Table t(banco, tabela);
    t.open();
    for (int i = 1; i <= quantidade; ++i) {
      t.append();
      t.fieldByName("CODIGO_DO_PRODUTO").setValue(i);
      t.fieldByName("DESCRICAO_DO_PRODUTO").setValue(QStringLiteral("Medicamento genérico %1 comprimidos").arg(i, 5, 10, QChar('0')));
      t.fieldByName("NIVEL_DE_ESTOQUE").setValue(i % 3 ? "Normal" : "Baixo");
      t.fieldByName("PRECO_FABRICA").setValue(1.25 * i);
      t.fieldByName("PRECO_CONSUMIDOR").setValue(i % 5 ? QVariant(1.9 * i) : QVariant());
      // A 14-digit, zero-padded text, e.g. i=7 gives "07890000000007".
      t.fieldByName("CODIGO_DE_BARRAS").setValue(QStringLiteral("%1").arg(7890000000000LL + i, 14, 10, QChar('0')));
      t.fieldByName("GRUPO_DO_PRODUTO").setValue(i % 40);
      t.fieldByName("NOME_DO_GRUPO_DO_PRODUTO").setValue(QStringLiteral("Grupo %1").arg(i % 40));
      t.fieldByName("TIPO_DE_ICMS").setValue("Tributado");
      t.fieldByName("PERCENTUAL_DE_ICMS").setValue(18);
      t.fieldByName("NOME_DO_LABORATORIO").setValue(QStringLiteral("Laboratório %1").arg(i % 90));
      t.fieldByName("CATEGORIA").setValue(i % 2 ? "Genérico" : "Similar");
      t.post();
    }
    t.close();
    banco.commit();
  }

  // Every field gets a value by its type, so a repair that drops any field shows up in the row
  // text. Numeric fields get i*10 plus the field index, e.g. row 3, field 5 gets 35.
  void preencheLojas(int quantidade) {
    Table t(banco, "CLIENTES");
    t.open();
    for (int i = 1; i <= quantidade; ++i) {
      t.append();
      for (Field* f : t.fields()) {
        switch (f->dataType()) {
          case TipoCampo::Texto: f->setValue(QStringLiteral("%1 %2").arg(f->fieldName().left(6)).arg(i)); break;
          case TipoCampo::Logico: f->setAsBoolean(i % 2); break;
          case TipoCampo::DataHora:
          case TipoCampo::Data: f->setAsDateTime(QDateTime(QDate(2024, 1, 1).addDays(i), QTime(8, 30))); break;
          default: f->setValue(i * 10 + f->index());
        }
      }
      // This field is overwritten with the same code on every row, after the generic loop.
      t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setValue(1001);
      t.post();
    }
    SalvaTabela(t);
  }

  // Every row in key order with every field's value; the session knows the master password.
  Linhas linhas(const QString& tabela) {
    Table t(banco, tabela);
    t.open();
    Linhas todas;
    for (t.first(); !t.eof(); t.next()) {
      QStringList linha;
      for (const Field* f : t.fields()) linha << f->value().toString();
      todas << linha.join('|');
    }
    return todas;
  }
};

// Rows whose codes (and row numbers) run from `primeiro` to `ultimo` are gone.
Linhas sem(const Linhas& todas, int primeiro, int ultimo) {
  Linhas resto;
  for (const QString& l : todas) {
    const int codigo = l.section('|', 0, 0).toInt();
    if (codigo < primeiro || codigo > ultimo) resto << l;
  }
  return resto;
}
}  // namespace

TEST_F(ValidacaoTest, ReparoTrazDeVoltaCadaLinhaLegivelEGuardaOArquivoDanificado) {
  const int produtos = 3000;
  // Six tables get identical rows, so the catalogue read from PRODUTOSSP is the expected content
  // of each of them.
  for (const QString& uf : QStringList{"SP", "RS", "SC", "PR", "MG", "BA"}) preencheProdutos("PRODUTOS" + uf, produtos);
  preencheLojas(200);
  gravaEstrutura();
  const Linhas catalogo = linhas("PRODUTOSSP");
  const Linhas lojas = linhas("CLIENTES");
  ASSERT_EQ(catalogo.size(), produtos);
  // 37 separators means 38 fields in CLIENTES, more than its structure record describes.
  ASSERT_EQ(lojas.first().count('|'), 37);
  banco.close();

  // Garbage over a leaf of the table in the middle of the file: that leaf's rows are lost.
  const QList<Pagina> folhasSP = paginas(arquivo("PRODUTOSSP"), "PRODUTOSSP", "leaf");
  const int meio = int(folhasSP.size()) / 2;
  int antes = 0;
  // `antes` sums the rows of the leaves before the middle one. With 40 rows per leaf and meio 20,
  // antes is 800 and the overwritten leaf holds codes 801 to 840.
  for (int i = 0; i < meio; ++i) antes += folhasSP[i].celulas;
  const Linhas esperadoSP = sem(catalogo, antes + 1, antes + folhasSP[meio].celulas);
  sobrescreve(arquivo("PRODUTOSSP"), folhasSP[meio].posicao, folhasSP[meio].tamanho);

  // Truncated at a leaf in the middle: the rows of the leaves before the cut stay readable.
  const QList<Pagina> folhasRS = paginas(arquivo("PRODUTOSRS"), "PRODUTOSRS", "leaf");
  const qint64 corte = folhasRS[folhasRS.size() / 2].numero;
  // Every internal page must lie before the cut, so the truncated file still reaches each leaf
  // that precedes it.
  for (const Pagina& p : paginas(arquivo("PRODUTOSRS"), "PRODUTOSRS", "internal")) ASSERT_LT(p.numero, corte);
  Linhas esperadoRS;
  int codigo = 0;
  // `codigo` walks all rows in key order across the leaves, keeping only those on leaves numbered
  // below the cut.
  for (const Pagina& p : folhasRS)
    for (int i = 0; i < p.celulas; ++i, ++codigo)
      if (p.numero < corte) esperadoRS << catalogo[codigo];
  // Cutting at the byte offset of the middle leaf removes it and every page after it.
  QFile::resize(arquivo("PRODUTOSRS"), folhasRS[folhasRS.size() / 2].posicao);

  // An index gone, a file that is not a table, a missing file, garbage over an index of CLIENTES
  // (a table its structure record describes only in part) and a table without indexes.
  removeIndice(arquivo("PRODUTOSSC"), "IDX_GRUPO");
  QFile naoTabela(arquivo("PRODUTOSPR"));
  ASSERT_TRUE(naoTabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // About 7 KB of text with no SQLite header.
  naoTabela.write(QByteArray("isto não é uma tabela\r\n").repeated(300));
  naoTabela.close();
  QFile::remove(arquivo("PRODUTOSMG"));
  const Pagina indiceLojas = paginas(arquivo("CLIENTES"), "CLIENTE_I", "leaf").first();
  sobrescreve(arquivo("CLIENTES"), indiceLojas.posicao, indiceLojas.tamanho);
  // Only the first 1000 bytes of this table remain.
  QFile::resize(arquivo("PARAMETROS_DO_SISTEMA"), 1000);

  // Damaged bytes are captured before validation to check that each kept copy is byte for byte the
  // damaged file.
  QMap<QString, QByteArray> danificados;
  for (const QString& t : QStringList{"PRODUTOSSP", "PRODUTOSRS", "PRODUTOSSC", "PRODUTOSPR", "CLIENTES", "PARAMETROS_DO_SISTEMA"})
    danificados[t] = conteudo(arquivo(t));

  ValidaBancoDados(banco);

  // The repair runs without asking anything and leaves no progress window behind.
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
  EXPECT_EQ(frmProgresso, nullptr);
  EXPECT_EQ(linhas("PRODUTOSSP"), esperadoSP);
  EXPECT_EQ(linhas("PRODUTOSRS"), esperadoRS);
  EXPECT_EQ(linhas("PRODUTOSSC"), catalogo);
  EXPECT_EQ(linhas("PRODUTOSBA"), catalogo);
  // A foreign file and a missing file both come back as empty tables.
  EXPECT_EQ(linhas("PRODUTOSPR"), Linhas());
  EXPECT_EQ(linhas("PRODUTOSMG"), Linhas());
  // Garbage over an index leaf costs no rows, because the rows are read from the table's own
  // pages.
  EXPECT_EQ(linhas("CLIENTES"), lojas);
  EXPECT_EQ(linhas("PARAMETROS_DO_SISTEMA").size(), 0);
  for (auto it = danificados.cbegin(); it != danificados.cend(); ++it)
    EXPECT_EQ(conteudo(arquivo(it.key()) + ".erro.db"), it.value()) << it.key().toStdString();
  // Sound and missing tables, and a name with no table, get no kept copy.
  for (const QString& sa : QStringList{"PRODUTOSBA", "PRODUTOSMG", "PRODUTOS"})
    EXPECT_FALSE(QFile::exists(arquivo(sa) + ".erro.db")) << sa.toStdString();

  // The new tables are whole: every index of the model, every field of CLIENTES.
  for (const QString& t : QStringList{"PRODUTOSSP", "PRODUTOSSC", "CLIENTES"}) {
    Table tabela(banco, t);
    tabela.open();
    EXPECT_NO_THROW(tabela.checkIntegrity());
    // Indexes and fields come from the data model, including the CLIENTES fields the structure
    // record leaves out.
    EXPECT_EQ(tabela.definition().indices, TabelaDoModelo(t)->indices) << t.toStdString();
    EXPECT_EQ(tabela.definition().campos, TabelaDoModelo(t)->campos) << t.toStdString();
  }

  const QStringList l = log();
  const auto importados = [](const QString& t, int n, int total) {
    return QStringLiteral("Tabela %1.DB teve %2 registros importados de um total de %3").arg(t).arg(n).arg(total);
  };
  EXPECT_TRUE(l.contains("Tabela PRODUTOSSP.DB recriada com sucesso"));
  // The total is the 3000 rows written; the imported count is 3000 minus the lost leaf's rows.
  EXPECT_TRUE(l.contains(importados("PRODUTOSSP", int(esperadoSP.size()), produtos)));
  EXPECT_TRUE(l.contains(importados("PRODUTOSSC", produtos, produtos)));
  EXPECT_TRUE(l.contains(importados("CLIENTES", 200, 200)));
  EXPECT_TRUE(l.contains(importados("PRODUTOSPR", 0, 0)));
  EXPECT_TRUE(l.contains("Tabela PRODUTOSMG.DB recriada com sucesso"));
  // A missing file is only re-created, with no import line.
  EXPECT_FALSE(l.join('\n').contains("PRODUTOSMG.DB teve"));
  bool truncada = false;
  for (const QString& linha : l)
    truncada |= linha.startsWith(QStringLiteral("Tabela PRODUTOSRS.DB teve %1 registros importados").arg(esperadoRS.size()));
  EXPECT_TRUE(truncada);
  EXPECT_FALSE(l.join('\n').contains("senha mestre"));

  // Re-created tables carry the master password.
  Database semSenha(dados());
  Table protegida(semSenha, "PRODUTOSMG");
  try {
    protegida.open();
    ADD_FAILURE() << "opened without the master password";
  } catch (const ErroBanco& e) {
    EXPECT_EQ(e.codigo(), CodigoErro::SenhaInvalida);
  }
}

TEST_F(ValidacaoTest, ArquivoAfastadoAnteriorGanhaNomeNumerado) {
  preencheProdutos("PRODUTOSSP", 50);
  gravaEstrutura();
  const Linhas catalogo = linhas("PRODUTOSSP");
  banco.close();
  // Copies from earlier repairs already hold both the plain name and number 1.
  for (const QString& nome : QStringList{".erro.db", ".erro.1.db"}) {
    QFile antigo(arquivo("PRODUTOSSP") + nome);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write(("reparo anterior " + nome).toUtf8());
  }
  removeIndice(arquivo("PRODUTOSSP"), "IDX_DESCRICAO");
  const QByteArray danificado = conteudo(arquivo("PRODUTOSSP"));

  ValidaBancoDados(banco);

  EXPECT_EQ(linhas("PRODUTOSSP"), catalogo);
  EXPECT_EQ(conteudo(arquivo("PRODUTOSSP") + ".erro.db"), danificado);
  EXPECT_EQ(conteudo(arquivo("PRODUTOSSP") + ".erro.1.db"), "reparo anterior .erro.1.db");
  // The expected outcome: the new damaged copy takes ".erro.db", number 1 stays, and the older
  // ".erro.db" moves to the next free number, 2.
  EXPECT_EQ(conteudo(arquivo("PRODUTOSSP") + ".erro.2.db"), "reparo anterior .erro.db");
}

TEST_F(ValidacaoTest, DiarioSegueOArquivoDanificado) {
  preencheProdutos("PRODUTOSSP", 20);
  gravaEstrutura();
  removeIndice(arquivo("PRODUTOSSP"), "IDX_GRUPO");
  QFile diario(arquivo("PRODUTOSSP") + "-journal");
  ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
  diario.write(QByteArray(512, '\0'));  // a journal without a valid header is not hot
  diario.close();
  QFile companheiro(dados() + "PRODUTOSSP.PX");
  ASSERT_TRUE(companheiro.open(QIODevice::WriteOnly));
  companheiro.close();

  ValidaBancoDados(banco);

  EXPECT_EQ(linhas("PRODUTOSSP").size(), 20);
  // The journal must move with the damaged file under the matching name, so SQLite never pairs it
  // with the new table.
  EXPECT_EQ(conteudo(arquivo("PRODUTOSSP") + ".erro.db-journal"), QByteArray(512, '\0'));
  EXPECT_FALSE(QFile::exists(arquivo("PRODUTOSSP") + "-journal"));
  // The empty companion file beside the table is expected to be gone after the repair.
  EXPECT_FALSE(QFile::exists(dados() + "PRODUTOSSP.PX"));
}

// The line that tells of the re-creation goes into the new log after the old lines, so it takes
// no key that an old line holds.
TEST_F(ValidacaoTest, LogRecriadoGuardaCadaLinhaAntiga) {
  const QStringList antigas{"primeira", "segunda", "terceira"};
  for (const QString& linha : antigas) ASSERT_EQ(GravaLog(linha), "");
  const EstruturaTabela registro =
      EstruturaTabela::daDefinicao(*TabelaDoModelo("LOGS_DE_OCORRENCIA"), "LOGS_DE_OCORRENCIA.DB");
  banco.close();

  QString erro;
  RecriaTabelas(banco, {registro}, 1, erro);

  EXPECT_EQ(erro, "");
  // Old lines come first and in order, followed by the two lines about the re-creation.
  EXPECT_EQ(log(), antigas + QStringList({"Tabela LOGS_DE_OCORRENCIA.DB recriada com sucesso",
                                          "Tabela LOGS_DE_OCORRENCIA.DB teve 3 registros importados de um total de 3"}));
}

TEST_F(ValidacaoTest, TabelaQueNaoPodeSerRecriadaVoltaComoEstava) {
  preencheProdutos("PRODUTOSSP", 10);
  const QByteArray original = conteudo(arquivo("PRODUTOSSP"));
  EstruturaTabela registro = EstruturaTabela::daDefinicao(*TabelaDoModelo("PRODUTOSSP"), "PRODUTOSSP.DB");
  // An index on a field the table lacks makes the re-creation fail.
  registro.indices << DefinicaoIndice{"IDX_NENHUM", "CAMPO_QUE_NAO_EXISTE", 0};
  banco.close();

  QString erro;
  RecriaTabelas(banco, {registro}, 1, erro);

  EXPECT_EQ(erro, "");
  // On failure, the original file is left byte for byte as it was and no copy is kept.
  EXPECT_EQ(conteudo(arquivo("PRODUTOSSP")), original);
  EXPECT_FALSE(QFile::exists(arquivo("PRODUTOSSP") + ".erro.db"));
  ASSERT_EQ(log().size(), 1);
  EXPECT_TRUE(log().first().startsWith("Tabela PRODUTOSSP.DB não pode ser recriada. Erro: ")) << log().first().toStdString();
}

TEST_F(ValidacaoTest, TabelaEmUsoNaoEhMexida) {
  preencheProdutos("PRODUTOSSP", 10);
  const EstruturaTabela registro = EstruturaTabela::daDefinicao(*TabelaDoModelo("PRODUTOSSP"), "PRODUTOSSP.DB");
  // The table is held in an open transaction with a pending edit, so the re-creation meets it
  // busy.
  banco.startTransaction();
  Table t(banco, "PRODUTOSSP");
  t.open();
  t.first();
  t.edit();
  t.fieldByName("NIVEL_DE_ESTOQUE").setValue("Zerado");
  t.post();

  QString erro;
  RecriaTabelas(banco, {registro}, 1, erro);

  EXPECT_FALSE(QFile::exists(arquivo("PRODUTOSSP") + ".erro.db"));
  // Rolling back the edit leaves the ten rows as they were.
  banco.rollback();
  t.close();
  EXPECT_EQ(linhas("PRODUTOSSP").size(), 10);
  ASSERT_EQ(log().size(), 1);
  EXPECT_TRUE(log().first().startsWith("Tabela PRODUTOSSP.DB não pode ser recriada. Erro: Table is busy"))
      << log().first().toStdString();
}

TEST_F(ValidacaoTest, TabelaOcupadaParaTudoEPedeOFimDoPrograma) {
  // Held by another program: a sound table (shared or exclusive) listed after a damaged one, or
  // the damaged table itself.
  const QList<QPair<QString, bool>> casos{
      {"LOGS_DE_OCORRENCIA", false}, {"LOGS_DE_OCORRENCIA", true}, {"CLIENTES", false}};
  // Each case rebuilds the data folder and damages CLIENTES again, so one case's outcome never
  // carries into the next.
  for (const auto& [ocupada, exclusivo] : casos) {
    banco.close();
    CriaDadosInstalados(dados());
    gravaEstrutura();
    removeIndice(arquivo("CLIENTES"), "CLIENTE_I");
    // A second Database with the session password stands in for another program holding the table,
    // shared or exclusive.
    Database outroPrograma(dados());
    outroPrograma.addPassword(SenhaSessao());
    Table aberta(outroPrograma, ocupada);
    aberta.setExclusive(exclusivo);
    aberta.open();
    // The recorded messages and the global flags are reset, since each case asserts on them.
    RespostasMensagem::limpa();
    BancoDadosOK = true;
    TerminacaoSolicitada = false;

    ValidaBancoDados(banco);

    const std::string caso = ocupada.toStdString() + (exclusivo ? " exclusiva" : "");
    ASSERT_EQ(RespostasMensagem::perguntas().size(), 1) << caso;
    const PerguntaMensagem p = RespostasMensagem::perguntas().first();
    EXPECT_EQ(p.titulo, "Validação do banco de dados");
    EXPECT_EQ(p.tipo, mtError);
    EXPECT_EQ(p.botoes, mbOK);
    EXPECT_TRUE(p.texto.startsWith("Não foi possível recuperar a tabela danificada devido ao seguinte erro:\rTable is busy"))
        << p.texto.toStdString();
    EXPECT_TRUE(p.texto.endsWith("\rTente reiniciar o computador e iniciar o e-Norva. Se o erro persistir, entre em contato!"));
    // A busy table marks the database as not OK and asks the program to end.
    EXPECT_FALSE(BancoDadosOK) << caso;
    EXPECT_TRUE(TerminacaoSolicitada) << caso;
    EXPECT_FALSE(QFile::exists(arquivo("CLIENTES") + ".erro.db")) << caso;
    // The progress window is left hidden rather than destroyed; the test deletes it itself.
    ASSERT_NE(frmProgresso, nullptr);
    EXPECT_FALSE(frmProgresso->isVisible());
    aberta.close();
    delete frmProgresso;
  }
}

TEST_F(ValidacaoTest, ProgressoDaValidacaoEDaRecriacao) {
  const QStringList nomes = banco.tableNames();
  gravaEstrutura();
  removeIndice(arquivo("CLIENTES"), "CLIENTE_I");
  QFile::remove(arquivo("PRODUTOSSP"));
  const int tabelas = int(nomes.size());

  QStringList vistos;
  // A zero-interval timer fires whenever events are processed during validation, recording each
  // new title, heading and status once in a row.
  QTimer espia;
  QObject::connect(&espia, &QTimer::timeout, [&] {
    if (!frmProgresso) return;
    const QString visto = frmProgresso->windowTitle() + " " + frmProgresso->lblTitulo->text() + " " +
                          frmProgresso->lblStatus->text();
    if (vistos.isEmpty() || vistos.last() != visto) vistos << visto;
  });
  espia.start(0);
  ValidaBancoDados(banco);
  espia.stop();

  ASSERT_GE(vistos.size(), 3);
  // Table names include ".DB", and the count covers every table; CLIENTES is expected first.
  EXPECT_EQ(vistos.first(), QStringLiteral("Validando banco de dados CLIENTES.DB 1/%1").arg(tabelas));
  EXPECT_TRUE(vistos.contains(QStringLiteral("Validando banco de dados PRODUTOSSP.DB %1/%2")
                                  .arg(nomes.indexOf("PRODUTOSSP.DB") + 1)
                                  .arg(tabelas)));
  // Only the two damaged tables are re-created, in order: CLIENTES, then PRODUTOSSP.
  EXPECT_EQ(vistos.mid(vistos.size() - 2),
            QStringList({"Recriando tabelas danificadas CLIENTES.DB 1/2", "Recriando tabelas danificadas PRODUTOSSP.DB 2/2"}));
}

TEST_F(ValidacaoTest, SoValidaAteORegistroSemNome) {
  gravaEstrutura();
  const QList<EstruturaTabela> todas = LeArquivoEstrutura(estrutura());
  QFile f(estrutura());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(todas.at(0).registro());
  // A record with no name between two real ones ends the list that validation walks.
  f.write(EstruturaTabela{}.registro());
  f.write(todas.at(1).registro());
  f.close();
  // The first table loses the last index its model gives.
  removeIndice(arquivo(Database::normalizeName(todas.at(0).tabela)), TabelaDoModelo(todas.at(0).tabela)->indices.last().nome);
  QFile::remove(arquivo(Database::normalizeName(todas.at(1).tabela)));

  ValidaBancoDados(banco);

  EXPECT_TRUE(QFile::exists(arquivo(Database::normalizeName(todas.at(0).tabela)) + ".erro.db"));
  // The second table, past the nameless record, is neither validated nor re-created, so its file
  // stays missing.
  EXPECT_FALSE(QFile::exists(arquivo(Database::normalizeName(todas.at(1).tabela))));
}

TEST_F(ValidacaoTest, SemArquivoDeEstruturaNadaAcontece) {
  // Both a missing structure file and one too short to hold a record must raise an exception.
  for (const QByteArray& conteudoArquivo : {QByteArray(), QByteArray("curto")}) {
    QFile::remove(estrutura());
    if (!conteudoArquivo.isEmpty()) {
      QFile f(estrutura());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(conteudoArquivo);
    }
    QFile::remove(arquivo("CLIENTES"));
    EXPECT_THROW(ValidaBancoDados(banco), ErroArquivoEstrutura);
    EXPECT_EQ(frmProgresso, nullptr);
    // No table is created when the structure cannot be read.
    EXPECT_FALSE(QFile::exists(arquivo("CLIENTES")));
  }
}

TEST_F(ValidacaoTest, TabelaSaEhCompactadaEProtegida) {
  preencheProdutos("PRODUTOSSP", 200);
  {
    Table t(banco, "PRODUTOSSP");
    t.open();
    // Deleting 150 of the 200 rows leaves free pages, so compaction should shrink the file.
    for (int i = 0; i < 150; ++i) t.deleteRecord();
    SalvaTabela(t);
  }
  gravaEstrutura();
  const Linhas antes = linhas("PRODUTOSSP");
  banco.close();
  const qint64 tamanho = QFileInfo(arquivo("PRODUTOSSP")).size();

  ValidaBancoDados(banco);

  // Validation compacts a sound table: the file gets smaller, the rows stay the same and no copy
  // is kept.
  EXPECT_LT(QFileInfo(arquivo("PRODUTOSSP")).size(), tamanho);
  EXPECT_EQ(linhas("PRODUTOSSP"), antes);
  EXPECT_FALSE(QFile::exists(arquivo("PRODUTOSSP") + ".erro.db"));
  Database semSenha(dados());
  Table t(semSenha, "PRODUTOSSP");
  EXPECT_THROW(t.open(), ErroBanco);
}

TEST_F(ValidacaoTest, AjudantesExigemTabelaAbertaEExclusiva) {
  struct Caso {
    bool abrir, exclusivo;
    std::function<void(Table&)> chamada;
    const char* mensagem;
  };
  // Each case gives the helper a table that is closed or not exclusive, and expects an ErroBanco
  // with this exact message.
  const QList<Caso> casos{
      {false, true, [](Table& t) { CompactaTabela(t); }, "Tabela deve estar aberta para pack"},
      {true, false, [](Table& t) { CompactaTabela(t); }, "Tabela deve estar aberta em modo exclusivo para pack"},
      {true, false, [](Table& t) { DefineSenhaMestre(t, "x"); },
       "Tabela deve estar aberta em modo exclusivo para definir a senha mestre"},
      {false, true, [](Table& t) { DefineSenhaMestre(t, "x"); },
       "Tabela deve estar aberta em modo exclusivo para definir a senha mestre"},
  };
  for (const Caso& c : casos) {
    Table t(banco, "CLIENTES");
    t.setExclusive(c.exclusivo);
    if (c.abrir) t.open();
    try {
      c.chamada(t);
      ADD_FAILURE() << c.mensagem;
    } catch (const ErroBanco& e) {
      EXPECT_EQ(e.mensagem(), c.mensagem);
    }
  }

  // With the table open and exclusive, the new master password is set and a session that knows it
  // can open the table.
  Table t(banco, "CLIENTES");
  t.setExclusive(true);
  t.open();
  DefineSenhaMestre(t, "outra senha");
  t.close();
  Database sessao(dados());
  sessao.addPassword("outra senha");
  Table comSenha(sessao, "CLIENTES");
  EXPECT_NO_THROW(comSenha.open());
}

TEST_F(ValidacaoTest, CopiaRegistrosPelosCamposComunsERegistraNoLog) {
  preencheProdutos("PRODUTOSSP", 30);
  Table origem(banco, "PRODUTOSSP"), destino(banco, "PRODUTOS_TEMP");
  // The target has no ".DB" in its name, and the last argument asks for the log line checked next.
  EXPECT_EQ(CopiaRegistros(origem, destino, ModoBatch::Append, true), "");
  EXPECT_EQ(linhas("PRODUTOS_TEMP").size(), 30);
  EXPECT_EQ(log(), QStringList({"Tabela PRODUTOS_TEMP teve 30 registros importados de um total de 30"}));
  // A second append breaks the key at the first row and stops there.
  EXPECT_FALSE(CopiaRegistros(origem, destino, ModoBatch::Append, false).isEmpty());
  // After the failed copy, the log still holds only the first line.
  EXPECT_EQ(log().size(), 1);
}
