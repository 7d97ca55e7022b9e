/*
 * Tests the package driver ImportacaoPacotes. The driver lists the received ZIP packages in the
 * work folder, extracts the text each one announces and passes it to the routine registered for
 * its kind. Depending on what that routine returns or throws, the package is then deleted, kept or
 * moved to Rejeitados. The fixture installs a data folder through PastaInstalada, builds packages
 * with CompactaArquivo or GravaZip, and can swap routines for recording ones that append to
 * `chamadas` what they saw, including the progress widgets' state. Cases cover kind order, name
 * case, 40_CBA coverage companions for promotions, one transaction per package, the record of
 * imported packages, update packages and database failures, with AlteracoesImportacao reporting
 * which areas changed.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTest>

#include "core/AcessoBanco.h"
#include "core/EstruturaTabela.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/ErroBanco.h"
#include "core/db/Sqlite.h"
#include "core/db/Table.h"
#include "core/gui/TfrmProgresso.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"
#include "core/importacao/ImportaPromocoes.h"
#include "core/importacao/PacotesImportados.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/ZipDeTeste.h"

namespace {
// Fourteen characters placed after the six-character kind; package names end with a suffix and
// ".ZIP".
const QString kLojaNaNorva = QStringLiteral("00010010001234");  // branch and store of the names

// The kinds in the driver's order, with the title and the flag of their step.
struct Tipo {
  const char* tipo;
  const char* titulo;
  // Flag the kind's step is expected to raise; null for kinds whose step raises none (40_CEN,
  // 40_CNE, 40_CMD).
  bool AlteracoesImportacao::*alteracao;
};
// The order here is the order calls are expected in, and tests pick kinds by index: 1 is 40_CAO, 5
// 40_CIF, 6 40_CID, 8 40_CPC, 10 40_CPM and 12 40_CTS.
const Tipo kTipos[] = {
    {"40_CAD", "Atualizando dados cadastrais", &AlteracoesImportacao::Lojas},
    {"40_CAO", "Atualizando status dos pedidos", &AlteracoesImportacao::Pedidos},
    {"40_CRP", "Atualizando retornos de pedido", &AlteracoesImportacao::Pedidos},
    {"40_CEN", "Atualizando espelhos de nota fiscal", nullptr},
    {"40_CNE", "Atualizando espelhos de nota eletronica", nullptr},
    {"40_CIF", "Atualizando itens faltantes", &AlteracoesImportacao::Produtos},
    {"40_CID", "Atualizando itens para devolução", &AlteracoesImportacao::Produtos},
    {"40_CMD", "Atualizando mensagens", nullptr},
    {"40_CPC", "Atualizando cadastro de produtos", &AlteracoesImportacao::Produtos},
    {"40_CPE", "Atualizando nível de estoque", &AlteracoesImportacao::Produtos},
    {"40_CPM", "Atualizando cadastro de promoções", &AlteracoesImportacao::Promocoes},
    {"40_CPA", "Atualizando promoções automáticas", &AlteracoesImportacao::Produtos},
    {"40_CTS", "Atualizando importação de pedidos", &AlteracoesImportacao::Pedidos},
};

// What a stand-in routine saw when the driver called it.
struct Chamada {
  QString tipo, arquivo, abrangencias;
  // Zero-based place of the package among the run's packages of its kind.
  int posicao;
  QString titulo, status;
  // The progress bar's value and maximum at the moment of the call.
  int valor, maximo;
  // Contents of the extracted text and of the companion text, or "<ausente>" when the file could
  // not be read.
  QByteArray texto, textoAbrangencias;
};

// A file that cannot be opened yields the marker "<ausente>", so a missing text differs from an
// empty one.
QByteArray le(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QStringList arquivos(const QString& pasta) {
  // Sorted by name, so expectations list files in QDir::Name order.
  return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

// A sibling program played by a script that writes its arguments, one a line, beside itself.
const char kScript[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
    "mv \"$0.tmp\" \"$0.args\"\n";

class Importacao : public PastaInstalada {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // Both paths end with '/' so file names can be appended directly; only the work folder is
    // created here.
    trabalho = pasta() + "Arquivos/";
    rejeitados = pasta() + "Rejeitados/";
    QDir(pasta()).mkdir("Arquivos");
  }
  void TearDown() override {
    PastaInstalada::TearDown();
    // `executa` leaves the current directory on the work folder, as one test checks, so it is
    // moved elsewhere once the test ends.
    QDir::setCurrent(QDir::tempPath());
  }

  ImportacaoPacotes importacao(EdicaoImportacao edicao = EdicaoImportacao::Loja) {
    // The driver reports through the progress form's bar and labels and through the fixture's
    // flags, which the tests read afterwards.
    return ImportacaoPacotes(trabalho, banco, *progresso.ProgressBar1, *progresso.lblTitulo, *progresso.lblStatus,
                             alteracoes, edicao);
  }

  // A package as the distributor sends it: one text file of its name in a password ZIP.
  void pacote(const QString& nome, const QByteArray& texto = "linha\r\n") {
    // Replaces the four-character ".ZIP" with ".TXT", e.g. "...1.ZIP" becomes "...1.TXT".
    const QString txt = nome.left(nome.size() - 4) + ".TXT";
    escreve(trabalho + txt, texto);
    // CompactaArquivo returns empty text on success.
    ASSERT_EQ(CompactaArquivo(txt, trabalho), "");
    // Only the ZIP stays in the folder, as a received package would.
    QFile::remove(trabalho + txt);
  }
  // A case that imports the same package as the last one: a new delivery for the run.
  void esqueceImportados() {
    Table registros(banco, "PACOTES_IMPORTADOS");
    registros.open();
    registros.emptyTable();
  }
  static QString nome(const Tipo& t, const QString& resto = "1") {
    // For example nome(kTipos[1]) gives "40_CAO" + "00010010001234" + "1" + ".ZIP".
    return t.tipo + kLojaNaNorva + resto + ".ZIP";
  }

  // A routine that writes down what it was given and answers with `resultado`.
  RotinaImportacao substituta(const QString& tipo, std::function<QString()> resultado = {}) {
    // `i.caminho` turns a name into a path in the driver's folder, so the routine reads the texts
    // while they exist. With no `resultado` the routine returns empty text, meaning imported; a
    // `resultado` can also throw to drive the failure paths.
    return [this, tipo, resultado](ImportacaoPacotes& i, const ArquivosPacote& a) {
      chamadas << Chamada{tipo, a.arquivo, a.abrangencias, a.posicao,
                          progresso.lblTitulo->text(), progresso.lblStatus->text(),
                          progresso.ProgressBar1->value(), progresso.ProgressBar1->maximum(),
                          le(i.caminho(a.arquivo)), a.abrangencias.isEmpty() ? QByteArray() : le(i.caminho(a.abrangencias))};
      return resultado ? resultado() : QString();
    };
  }
  void substituiTodas(ImportacaoPacotes& imp) {
    // Registers a recording routine for every kind of kTipos, replacing whatever the driver had
    // for it.
    for (const Tipo& t : kTipos) imp.defineRotina(t.tipo, substituta(t.tipo));
  }

  // Paths of the work folder and of the folder damaged or unrecognised packages are moved to.
  QString trabalho, rejeitados;
  TfrmProgresso progresso;
  AlteracoesImportacao alteracoes;
  QList<Chamada> chamadas;
};

bool algumaAlteracao(const AlteracoesImportacao& a) {
  // Mensagens is included although no kind in kTipos maps to it.
  return a.Lojas || a.Pedidos || a.Produtos || a.Promocoes || a.Mensagens;
}
}  // namespace

// A sent file and a companion on its own are neither listed nor removed; with nothing to import,
// the title label keeps only its "Atualizando " prefix.
TEST_F(Importacao, PastaSemPacoteNadaFoiRecebido) {
  escreve(trabalho + "CPD00010010001234.ZIP", "enviado, não recebido");
  pacote("40_CBA" + kLojaNaNorva + "1.ZIP");  // a companion is never listed by itself
  auto imp = importacao();
  substituiTodas(imp);
  EXPECT_EQ(imp.executa(), NenhumArquivoRecebido);
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_FALSE(algumaAlteracao(alteracoes));
  EXPECT_EQ(progresso.lblTitulo->text(), "Atualizando ");
  EXPECT_EQ(arquivos(trabalho).size(), 2);
  EXPECT_TRUE(log().isEmpty());
}

// A 40_CBL package makes the result empty instead of NenhumArquivoRecebido, yet no routine runs
// and the package stays.
TEST_F(Importacao, PacotesDeBloqueioSoContamComoRecebidos) {
  pacote("40_CBL" + kLojaNaNorva + "1.ZIP");
  auto imp = importacao();
  substituiTodas(imp);
  EXPECT_EQ(imp.executa(), "");
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_FALSE(algumaAlteracao(alteracoes));
  EXPECT_EQ(arquivos(trabalho), QStringList{"40_CBL" + kLojaNaNorva + "1.ZIP"});
}

TEST_F(Importacao, TiposNaOrdemFixaENomesSemDistinguirCaixa) {
  // Written in reverse, and two catalogues whose order by bytes is not their order by name.
  for (auto t = std::rbegin(kTipos); t != std::rend(kTipos); ++t) pacote(nome(*t));
  // Together with "1" from the loop, the expected catalogue order is "1", "A", "b".
  pacote(nome(kTipos[8], "b"));
  pacote(nome(kTipos[8], "A"));
  // A companion for the promotion package, which takes the rest of that package's name.
  pacote("40_CBA" + nome(kTipos[10]).mid(6));
  // Its branch part differs, so this return package matches no list and must remain in the folder.
  pacote("40_CRP0002001" + QString("0001234") + "1.ZIP");  // a branch the return kind does not take
  auto imp = importacao();
  substituiTodas(imp);

  EXPECT_EQ(imp.executa(), "");
  EXPECT_EQ(QDir::currentPath() + '/', trabalho);
  QStringList esperados;
  for (const Tipo& t : kTipos) {
    esperados << t.tipo;
    // 40_CPC has three packages, so its kind appears three times in a row.
    if (QString(t.tipo) == "40_CPC") esperados << t.tipo << t.tipo;
  }
  QStringList tipos;
  for (const Chamada& c : chamadas) tipos << c.tipo;
  EXPECT_EQ(tipos, esperados);
  for (const Chamada& c : chamadas) {
    const Tipo& t = *std::find_if(std::begin(kTipos), std::end(kTipos), [&](const Tipo& x) { return c.tipo == x.tipo; });
    EXPECT_EQ(c.titulo, t.titulo);
    EXPECT_EQ(c.texto, "linha\r\n") << c.arquivo.toStdString();
  }
  // 40_CPC is index 8 and every earlier kind has one package, so calls 8 to 10 are the catalogues.
  const QList<Chamada> catalogos = chamadas.mid(8, 3);
  EXPECT_EQ(catalogos[0].arquivo, "40_CPC" + kLojaNaNorva + "1.TXT");
  EXPECT_EQ(catalogos[1].arquivo, "40_CPC" + kLojaNaNorva + "A.TXT");
  EXPECT_EQ(catalogos[2].arquivo, "40_CPC" + kLojaNaNorva + "b.TXT");
  // Values for the i-th catalogue: for the second one, position 1, bar 1 of 3 and status "2 / 3".
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(catalogos[i].posicao, i);
    EXPECT_EQ(catalogos[i].valor, i);
    EXPECT_EQ(catalogos[i].maximo, 3);
    EXPECT_EQ(catalogos[i].status, QString("%1 / 3").arg(i + 1));
  }
  // Everything imported is gone; what no list takes stays.
  EXPECT_EQ(arquivos(trabalho), QStringList{"40_CRP00020010001234" + QString("1.ZIP")});
  EXPECT_TRUE(alteracoes.Lojas && alteracoes.Pedidos && alteracoes.Produtos && alteracoes.Promocoes);
  EXPECT_FALSE(alteracoes.Mensagens);  // the messages routine sets it itself
}

// A package that is an empty file is damaged: no routine runs, the package goes to Rejeitados and
// the flag of its kind is still raised.
TEST_F(Importacao, PacoteDanificadoMarcaAAlteracaoDoSeuTipoEVaiParaRejeitados) {
  for (const Tipo& t : kTipos) {
    SCOPED_TRACE(t.tipo);
    // Flags are reset each round so only this kind's flag can be set.
    alteracoes = {};
    escreve(trabalho + nome(t), "");
    auto imp = importacao();
    substituiTodas(imp);
    // Only the messages step tells of a damaged archive.
    EXPECT_EQ(imp.executa(), QString(t.tipo) == "40_CMD" ? NenhumArquivoRecebido : QString());
    AlteracoesImportacao esperadas;
    // Sets in the expected flags the one field the kind names, if any.
    if (t.alteracao) esperadas.*t.alteracao = true;
    EXPECT_EQ(alteracoes.Lojas, esperadas.Lojas);
    EXPECT_EQ(alteracoes.Pedidos, esperadas.Pedidos);
    EXPECT_EQ(alteracoes.Produtos, esperadas.Produtos);
    EXPECT_EQ(alteracoes.Promocoes, esperadas.Promocoes);
    EXPECT_FALSE(alteracoes.Mensagens);
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_TRUE(arquivos(trabalho).isEmpty());
    EXPECT_TRUE(QFile::exists(rejeitados + nome(t)));
  }
}

// Outcomes per answer of the routine. Empty text deletes the package. NenhumArquivoRecebido
// rejects it without an error. Busy table, SQL disk error and corrupt file keep it for the next
// run. Key violation, invalid operation, content errors, other exceptions and returned text reject
// it and return the message.
TEST_F(Importacao, OQueAconteceComOPacoteConformeARotinaResponde) {
  const struct {
    const char* caso;
    std::function<QString()> rotina;
    QString erros;
    bool fica, rejeitado;
    QString ultimoLog;
  } casos[] = {
      {"importado", [] { return QString(); }, "", false, false, ""},
      {"não reconhecido", [] { return NenhumArquivoRecebido; }, "", false, true,
       "Pacote 40_CAO00010010001234X.ZIP rejeitado (conteúdo não reconhecido): movido para "},
      {"ilegível", []() -> QString { throw ErroConteudo("Arquivo X.TXT, linha 2: curta"); }, "Arquivo X.TXT, linha 2: curta",
       false, true, "Pacote 40_CAO00010010001234X.ZIP rejeitado (Arquivo X.TXT, linha 2: curta): movido para "},
      {"falha do banco", []() -> QString { throw ErroBanco(CodigoErro::TabelaOcupada, "Table is busy"); }, "Table is busy",
       true, false, "Pacote 40_CAO00010010001234X.ZIP mantido na pasta para a próxima atualização"},
      {"disco do banco", []() -> QString { throw ErroBanco(CodigoErro::ErroSql, "disk I/O error"); }, "disk I/O error",
       true, false, "Pacote 40_CAO00010010001234X.ZIP mantido na pasta para a próxima atualização"},
      {"tabela danificada", []() -> QString { throw ErroBanco(CodigoErro::ArquivoCorrompido, "Corrupt table/index header."); },
       "Corrupt table/index header.", true, false,
       "Pacote 40_CAO00010010001234X.ZIP mantido na pasta para a próxima atualização"},
      // What the package holds and the routine could not use would fail the same way next time.
      {"chave repetida", []() -> QString { throw ErroBanco(CodigoErro::ViolacaoChave, "Key violation."); },
       "Key violation.", false, true, "Pacote 40_CAO00010010001234X.ZIP rejeitado (Key violation.): movido para "},
      {"valor inválido", []() -> QString { throw ErroBanco(CodigoErro::OperacaoInvalida, "'x' is not a valid date"); },
       "'x' is not a valid date", false, true,
       "Pacote 40_CAO00010010001234X.ZIP rejeitado ('x' is not a valid date): movido para "},
      {"outra falha", []() -> QString { throw std::runtime_error("valor fora da faixa"); }, "valor fora da faixa", false,
       true, "Pacote 40_CAO00010010001234X.ZIP rejeitado (valor fora da faixa): movido para "},
      {"erro devolvido", [] { return QString("Erro qualquer"); }, "Erro qualquer", false, true,
       "Pacote 40_CAO00010010001234X.ZIP rejeitado (Erro qualquer): movido para "},
  };
  const QString pacoteCao = "40_CAO" + kLojaNaNorva + "X.ZIP";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Each round starts with no rejected folder, no old package and no import record, so an
    // earlier "importado" round cannot make the driver skip this one.
    QDir(rejeitados).removeRecursively();
    QFile::remove(trabalho + pacoteCao);
    esqueceImportados();
    pacote(pacoteCao);
    auto imp = importacao();
    imp.defineRotina("40_CAO", substituta("40_CAO", c.rotina));
    EXPECT_EQ(imp.executa(), c.erros);
    // The extracted text is removed whatever the outcome.
    EXPECT_FALSE(QFile::exists(trabalho + "40_CAO" + kLojaNaNorva + "X.TXT"));
    EXPECT_EQ(QFile::exists(trabalho + pacoteCao), c.fica);
    EXPECT_EQ(QFile::exists(rejeitados + pacoteCao), c.rejeitado);
    if (!c.ultimoLog.isEmpty()) {
      EXPECT_TRUE(log().last().startsWith(c.ultimoLog)) << log().last().toStdString();
    }
  }
}

TEST_F(Importacao, CadaPacoteEhUmaTransacao) {
  // The first package writes a row and fails; the second writes one and is imported.
  const struct {
    const char* caso;
    std::function<void()> falha;
  } casos[] = {
      {"conteúdo", [] { throw ErroConteudo("linha curta"); }},
      {"banco", [] { throw ErroBanco(CodigoErro::TabelaOcupada, "Table is busy"); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    {
      Table t(banco, "DISTRIBUIDORAS");
      t.open();
      t.emptyTable();
    }
    esqueceImportados();
    for (const char* resto : {"1", "2"}) pacote("40_CAO" + kLojaNaNorva + resto + ".ZIP");
    auto imp = importacao();
    int vez = 0;
    // `vez` counts calls over both packages. The first call inserts code 1 and then fails, so only
    // code 2 may survive, which shows the failed package's row was rolled back.
    imp.defineRotina("40_CAO", [&](ImportacaoPacotes&, const ArquivosPacote&) {
      insere("DISTRIBUIDORAS", {{"CODIGO_DA_ENT_COMERCIAL_1", ++vez}});
      GravaLog(QString("rotina %1").arg(vez));
      if (vez == 1) c.falha();
      return QString();
    });
    imp.executa();
    Table t(banco, "DISTRIBUIDORAS");
    t.open();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").asInteger(), 2);
    EXPECT_TRUE(log().contains("rotina 1"));  // the log keeps its lines
    QDir(rejeitados).removeRecursively();
    // Clears both folders so the next case starts from two fresh packages.
    for (const QString& p : arquivos(trabalho)) QFile::remove(trabalho + p);
  }
}

// A package of a kind that adds rows at each import is recorded: met again with the text it was
// imported with, still in the folder or delivered again after the first was deleted, it is
// deleted unread, while the same name with another text is imported. Kinds written by their keys
// are imported again as before.
TEST_F(Importacao, PacoteImportadoSoVoltaComoNovaEntrega) {
  const struct {
    const char* caso;
    const char* tipo;
    bool fica;           // the package is still in the folder after its import
    QByteArray depois;   // the text the second run finds under its name
    int importacoes;     // of both runs
  } casos[] = {
      {"entregue de novo", "40_CMD", false, "Bom dia\r\n", 1},
      {"deixado na pasta", "40_CMD", true, "Bom dia\r\n", 1},
      {"reescrito com outro texto", "40_CMD", true, "Boa tarde\r\n", 2},
      {"de um tipo gravado por chaves", "40_CPA", true, "Bom dia\r\n", 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const QString nomePacote = c.tipo + kLojaNaNorva + "1.ZIP";
    const QString jaImportado = "Pacote " + nomePacote + " já importado";
    // The log accumulates across rounds, so only lines added by this round are counted.
    const int linhasDoLog = log().filter(jaImportado).size();
    esqueceImportados();
    int importacoes = 0;
    // The first run always sees "Bom dia"; the second sees the case's text under the same name.
    for (const QByteArray& texto : {QByteArray("Bom dia\r\n"), c.depois}) {
      const bool primeira = importacoes == 0;
      pacote(nomePacote, texto);
      auto imp = importacao();
      imp.defineRotina(c.tipo, [&](ImportacaoPacotes& i, const ArquivosPacote&) {
        ++importacoes;
        // On the first run the routine asks the driver to keep the package after a successful
        // import.
        if (primeira && c.fica) i.mantemPacote();
        return QString();
      });
      EXPECT_EQ(imp.executa(), "");
      EXPECT_EQ(QFile::exists(trabalho + nomePacote), primeira && c.fica);
    }
    EXPECT_EQ(importacoes, c.importacoes);
    // Exactly one "already imported" line appears when the second run skipped the package.
    EXPECT_EQ(log().filter(jaImportado).size() - linhasDoLog, c.importacoes == 1 ? 1 : 0);
    Table registros(banco, "PACOTES_IMPORTADOS");
    registros.open();
    // 40_CMD leaves one record of its import; 40_CPA leaves none.
    EXPECT_EQ(registros.recordCount(), QString(c.tipo) == "40_CPA" ? 0 : 1);
  }
}

// What a session's listings showed brings the records up to date: a package listed is seen today,
// one gone from its store's folder, which answered, and
// from the work folder is forgotten; one whose store's folder was not listed (its listing failed),
// or that is still in the work folder, stays.
TEST_F(Importacao, RegistroDoImportadoVaiQuandoAPastaDaLojaNaoOTemMais) {
  const QDate antigo(2024, 3, 1);
  const struct {
    const char* caso;
    QString pacote;
    bool naPasta;  // in the work folder
    bool fica;
    QDate dia;     // ULTIMO_DIA_VISTO afterwards
  } casos[] = {
      {"listado", "40_CMD" + kLojaNaNorva + "1.ZIP", false, true, QDate::currentDate()},
      {"fora da pasta da loja listada", "40_CMD" + kLojaNaNorva + "2.ZIP", false, false, {}},
      {"de uma loja cuja pasta não foi listada", "40_CMD00010010009999" "3.ZIP", false, true, antigo},
      {"ainda na pasta de trabalho", "40_CMD" + kLojaNaNorva + "4.ZIP", true, true, antigo},
  };
  // Size and checksum are filler; only the name and the last day seen matter here.
  QList<Valores> registros;
  for (const auto& c : casos) {
    registros << Valores{{"NOME_DO_PACOTE", c.pacote}, {"TAMANHO_DO_TEXTO", 9}, {"SOMA_DO_TEXTO", "ab"},
                         {"ULTIMO_DIA_VISTO", antigo}};
    if (c.naPasta) pacote(c.pacote);
  }
  insere("PACOTES_IMPORTADOS", registros);
  ListagensDoServidor listagens;
  listagens.lojas = {"0001234"};
  // The listed name is uppercased and still counts as its record, so names match regardless of
  // case; the 40_CAO name has no record at all.
  listagens.nomes = {casos[0].pacote.toUpper(), "40_CAO" + kLojaNaNorva + "9.ZIP"};
  AcompanhaPacotesNoServidor(banco, trabalho, listagens);

  Table t(banco, "PACOTES_IMPORTADOS");
  t.open();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // `findKey` both checks that the record survived and positions the table for the date check.
    ASSERT_EQ(t.findKey({c.pacote}), c.fica);
    if (c.fica) {
      EXPECT_EQ(t.fieldByName("ULTIMO_DIA_VISTO").asDateTime().date(), c.dia);
    }
  }
}

// A data folder without the record of imported packages (programs brought up without their
// table) keeps the package, as for any table an import cannot open; the validation of the next
// start lays the table out from the structure file, and the package is then imported.
TEST_F(Importacao, SemORegistroDosImportadosOPacoteEsperaAValidacao) {
  {
    Table tabela(banco);
    // The structure file of the current tables lets the later validation rebuild the table removed
    // below.
    ASSERT_EQ(GravaEstruturaTabelas(tabela, banco.tableNames(), pasta() + "PCaravela.est"), "");
  }
  // The connection is closed first so the table file can be deleted.
  banco.close();
  ASSERT_TRUE(QFile::remove(dados() + "PACOTES_IMPORTADOS.DB"));
  const QString nomePacote = "40_CMD" + kLojaNaNorva + "1.ZIP";
  pacote(nomePacote, "Bom dia\r\n");
  // Without the record table the import reports an error, marks the database as not OK and keeps
  // the package.
  EXPECT_FALSE(importacao().executa().isEmpty());
  EXPECT_FALSE(BancoDadosOK);
  EXPECT_EQ(arquivos(trabalho), QStringList{nomePacote});

  ValidaBancoDados(banco);
  // The failed run cleared the flag; it is set again as a fresh start would do.
  BancoDadosOK = true;
  EXPECT_EQ(importacao().executa(), "");
  EXPECT_EQ(arquivos(trabalho), QStringList());
  Table mensagens(banco, "MENSAGENS_RECEBIMENTO");
  mensagens.open();
  EXPECT_EQ(mensagens.recordCount(), 1);
}

// With the orders status table removed, the routine fails: the error is returned, the database is
// marked not OK, one question is shown, the package stays and the orders flag is still raised.
TEST_F(Importacao, TabelaQueNaoAbreEhErroDaRotinaEOPacoteFica) {
  ASSERT_TRUE(QFile::remove(pasta() + "Dados/STATUS_EM_PEDIDOS.DB"));
  const QString pacoteCao = "40_CAO" + kLojaNaNorva + "1.ZIP";
  pacote(pacoteCao, "00000000042=1,2,05032024101500,Pedido faturado\r\n");
  const QString erros = importacao().executa();
  EXPECT_FALSE(erros.isEmpty());
  EXPECT_FALSE(BancoDadosOK);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, "Banco de dados corrompido");
  EXPECT_EQ(arquivos(trabalho), QStringList{pacoteCao});
  EXPECT_TRUE(alteracoes.Pedidos);
}

// A table file the connection can no longer write (as one renamed away under it) fails every
// post of a package, and so does one that another program holds while the rest can be written:
// whatever the routine does with a refused row, the package stays for the next run, nothing
// says it was imported and none of its rows is kept.
TEST_F(Importacao, PacoteCujasLinhasNaoChegamAoArquivoFicaNaPasta) {
  const QByteArray promocoes = le(TEST_DATA_DIR "/pacotes/promocoes_secoes.txt");
  const QByteArray cadastro = le(TEST_DATA_DIR "/pacotes/cadastro_rotas_e_mascaras.txt");
  const QByteArray importados = "100012340001001\r\n2                         0000000012345600002\r\n";
  // The distributor's answer to order 42, its record alone.
  const QByteArray retorno = "1000123400000000042" + QByteArray(19, ' ') + "OFF" + QByteArray(38, ' ') +
                             "00010010000000010000000000077\r\n";
  // The distributor's status for return request 11, whose items came from no invoice.
  const QByteArray devolucao = "10000000077" "0001001" "0001234" "000000000005002" + QByteArray(10, ' ') +
                               QByteArray("APROVADA").leftJustified(60) + "01032026\r\n";
  // A later promotion package of the run, which keeps what the first one wrote.
  const RotinaImportacao promocoesSeguintes = [](ImportacaoPacotes& i, ArquivosPacote a) {
    a.posicao = 1;
    return AtualizaPromocoes(i, a);
  };
  const struct {
    const char* tipo;
    const char* tabela;
    QByteArray texto;
    const char* ocupada = nullptr;  // the table held elsewhere; none: no table can be written
    const char* falha = "readonly";
    const char* importado = " atualizado";  // the log's line of an imported package
    QByteArray abrangencias = {};
    RotinaImportacao rotina = {};
    EdicaoImportacao edicao = EdicaoImportacao::Loja;
  } casos[] = {
      {"40_CPA", "PROMO_AUTOMATICA", "1234560001230250\r\n"},
      {"40_CMD", "MENSAGENS_RECEBIMENTO", "Bom dia\r\n"},
      {"40_CPM", "PROMOCOES", promocoes, "PROMOCOES", "locked", "Atualizando promoção", "0001234=P000101\r\n",
       promocoesSeguintes},
      {"40_CPM", "PROMOCOES", promocoes, "ITENS_PROMOCAO", "locked", " atualizado", "0001234=P000101\r\n",
       promocoesSeguintes},
      {"40_CTS", "STATUS_EM_PEDIDOS", importados, "ITENS_DOS_PEDIDOS_DE_VENDA", "locked", " realizada"},
      {"40_CTS", "STATUS_EM_PEDIDOS", importados, "CLIENTES", "locked", " realizada"},  // the order's number
      {"40_CTS", "STATUS_EM_PEDIDOS", importados, "STATUS_EM_PEDIDOS", "locked", " realizada"},
      {"40_CAO", "STATUS_EM_PEDIDOS", "00000000042=1,2,05032024101500,Pedido faturado\r\n", nullptr, "readonly",
       " realizada"},
      {"40_CRP", "STATUS_EM_PEDIDOS", retorno, "STATUS_EM_PEDIDOS", "locked"},
      {"40_CAD", "ROTAS_DE_ENTREGA", cadastro, "ROTAS_DE_ENTREGA", "locked", "0001234 atualizado"},
      {"40_CRE", "STATUS_DEVOLUCAO", devolucao, "STATUS_DEVOLUCAO", "locked", " realizada", {}, {},
       EdicaoImportacao::Instalador},
  };
  // Rows the routines look up: the store, order 42, return reason 2 and return request 11.
  insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001}, {"CODIGO_DA_ENT_COMERCIAL_2", 1234},
                      {"NOME_ENTIDADE_COMERCIAL", "Drogaria Central"}});
  insere("PEDIDOS_DE_VENDA", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001}, {"CODIGO_DA_ENT_COMERCIAL_2", 1234},
                              {"NUMERO_DO_PEDIDO", 42}, {"DATA_GERACAO_DO_PEDIDO", QDateTime(QDate(2024, 3, 1), {})}});
  insere("MOTIVOS_DEVOLUCAO", {{"CODIGO_DEVOLUCAO", 2}, {"NIVEL", 1}, {"OBRIGA_ORIGEM_DO_ITEM", false}});
  insere("DEVOLUCAO", {{"SOLICITACAO", 11}, {"CODIGO_DA_ENT_COMERCIAL_2", 1234}, {"MOTIVO_DEVOLUCAO", "Avaria"},
                       {"CODIGO_DEVOLUCAO", 2}, {"IDENTIFICADOR_EDI", 5002}});
  for (const auto& c : casos) {
    // Names the kind and the held table, or "todas" when the connection is read-only.
    SCOPED_TRACE(std::string(c.tipo) + ' ' + (c.ocupada ? c.ocupada : "todas"));
    const QString nomePacote = c.tipo + kLojaNaNorva + "1.ZIP";
    const QString companheiro = "40_CBA" + kLojaNaNorva + "1.ZIP";
    pacote(nomePacote, c.texto);
    QStringList esperados{nomePacote};
    if (!c.abrangencias.isEmpty()) {
      pacote(companheiro, c.abrangencias);
      // The companion sorts before the promotion package, since "40_CBA" comes before "40_CPM".
      esperados.prepend(companheiro);
    }
    for (const char* tabela : {"CLIENTES", c.tabela}) Table(banco, tabela).open();  // attached while writable
    sqlite3* outro = nullptr;
    if (c.ocupada) {
      // A second connection holds a write lock with BEGIN IMMEDIATE. A busy timeout of 0 makes the
      // driver's writes fail at once with "locked" instead of waiting.
      sqlite3_open((pasta() + "Dados/" + c.ocupada + ".DB").toUtf8().constData(), &outro);
      ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_busy_timeout(banco.handle(), 0);
    } else {
      // query_only makes every write of the driver's connection fail with "readonly".
      sqlite3_exec(banco.handle(), "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }
    auto imp = importacao(c.edicao);
    if (c.rotina) imp.defineRotina(c.tipo, c.rotina);
    const QString erros = imp.executa();
    // Restores the driver's connection before checking, so the checks and later cases can read and
    // write.
    sqlite3_exec(banco.handle(), "PRAGMA query_only=0", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(banco.handle(), 3000);
    sqlite3_close(outro);  // its transaction goes with it

    // The package and any companion remain, no "imported" log line was written, the target table
    // is empty and the database is still considered OK.
    EXPECT_TRUE(erros.contains(c.falha)) << erros.toStdString();
    EXPECT_EQ(arquivos(trabalho), esperados);
    EXPECT_TRUE(log().filter(c.importado).isEmpty()) << log().join('\n').toStdString();
    Table tabela(banco, c.tabela);
    tabela.open();
    EXPECT_EQ(tabela.recordCount(), 0);
    EXPECT_TRUE(BancoDadosOK);
    for (const QString& p : esperados) QFile::remove(trabalho + p);
  }
}

TEST_F(Importacao, PromocaoLevaAAbrangenciaDosCaracteres7a36DoNome) {
  // A short name gives the companion the rest of the name, ".ZIP" included; names that agree up
  // to character 36 share one companion, named by those 30 characters alone.
  const QString curta = "40_CPM" + kLojaNaNorva + "20240305.ZIP";
  pacote(curta, "promocoes curta");
  pacote("40_CBA" + kLojaNaNorva + "20240305.ZIP", "abrangencias curta");
  // `comum` is 14 + 16 = 30 characters, so "40_CPM" + comum fills characters 1 to 36 and the
  // suffixes 1 and 2 fall after it.
  const QString comum = kLojaNaNorva + "2024030510150AAA";
  const QString compartilhada = "40_CBA" + comum;
  for (const QString fim : {"1", "2"}) pacote("40_CPM" + comum + fim + ".ZIP", ("promocoes " + fim).toLatin1());
  // The shared companion is written under the 30-character name with no ".ZIP" suffix and holds
  // that name plus ".TXT".
  GravaZip(trabalho + compartilhada, {{compartilhada + ".TXT", "abrangencias longas"}});
  auto imp = importacao();
  imp.defineRotina("40_CPM", substituta("40_CPM"));

  EXPECT_EQ(imp.executa(), "");
  ASSERT_EQ(chamadas.size(), 3);
  EXPECT_EQ(chamadas[0].arquivo, "40_CPM" + kLojaNaNorva + "20240305.TXT");
  EXPECT_EQ(chamadas[0].abrangencias, "40_CBA" + kLojaNaNorva + "20240305.TXT");
  EXPECT_EQ(chamadas[0].texto, "promocoes curta");
  EXPECT_EQ(chamadas[0].textoAbrangencias, "abrangencias curta");
  for (int i = 1; i < 3; ++i) {
    const QString fim = QString::number(i);
    // The short promotion takes position 0, so the two long ones take 1 and 2.
    EXPECT_EQ(chamadas[i].posicao, i);
    EXPECT_EQ(chamadas[i].arquivo, "40_CPM" + comum + fim + ".TXT");
    EXPECT_EQ(chamadas[i].abrangencias, compartilhada + ".TXT");
    EXPECT_EQ(chamadas[i].texto, "promocoes " + fim.toLatin1());
    EXPECT_EQ(chamadas[i].textoAbrangencias, "abrangencias longas");
  }
  EXPECT_TRUE(arquivos(trabalho).isEmpty());
}

// A promotion whose companion is absent is neither called nor an error: it stays, the promotions
// flag is raised and one waiting line is logged. A companion of another day does not count.
TEST_F(Importacao, PromocaoSemAbrangenciaEsperaSemErroParaOUsuario) {
  const QString promocao = "40_CPM" + kLojaNaNorva + "20240305.ZIP";
  const QString abrangencias = "40_CBA" + kLojaNaNorva + "20240305.ZIP";
  const QString outroDia = "40_CBA" + kLojaNaNorva + "20240306.ZIP";
  const QString aguarda = "O pacote " + promocao + " aguarda o pacote " + abrangencias + ", que não foi recebido";
  pacote(promocao);
  pacote(outroDia);
  auto imp = importacao();
  imp.defineRotina("40_CPM", substituta("40_CPM"));
  EXPECT_EQ(imp.executa(), "");
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_TRUE(alteracoes.Promocoes);
  EXPECT_EQ(arquivos(trabalho), (QStringList{outroDia, promocao}));
  EXPECT_EQ(log().count(aguarda), 1);

  // A damaged companion is set aside; the promotion still waits and leaves no text behind.
  escreve(trabalho + abrangencias, "");
  auto outra = importacao();
  outra.defineRotina("40_CPM", substituta("40_CPM"));
  EXPECT_EQ(outra.executa(), "");
  EXPECT_EQ(arquivos(trabalho), (QStringList{outroDia, promocao}));
  EXPECT_TRUE(QFile::exists(rejeitados + abrangencias));
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_EQ(log().count(aguarda), 2);
}

TEST_F(Importacao, CadaPacoteSoEntregaOTextoQueSeuNomeAnuncia) {
  // The coverage package also carries a text named like the promotions waiting for it, and one
  // that no package announces.
  const QString promocao = "40_CPM" + kLojaNaNorva + "20240305.ZIP";
  const QString abrangencias = "40_CBA" + kLojaNaNorva + "20240305.ZIP";
  pacote(promocao, "quarenta promocoes\r\n");
  // The routine must get the promotion's text from its own package, not the copy inside the
  // companion, and the extra entry is ignored.
  GravaZip(trabalho + abrangencias, {{TextoDoPacote(abrangencias), "abrangencias\r\n"},
                                     {TextoDoPacote(promocao), "tres promocoes\r\n"},
                                     {"LEIAME.TXT", "leia\r\n"}});
  // An empty archive, and one whose only entry is not its text.
  const QString vazio = nome(kTipos[5]), outro = nome(kTipos[6]);
  GravaZip(trabalho + vazio, {});
  GravaZip(trabalho + outro, {{"OUTRO.TXT", "outro\r\n"}});
  auto imp = importacao();
  substituiTodas(imp);

  EXPECT_EQ(imp.executa(), "");
  ASSERT_EQ(chamadas.size(), 1);
  EXPECT_EQ(chamadas[0].texto, "quarenta promocoes\r\n");
  EXPECT_EQ(chamadas[0].textoAbrangencias, "abrangencias\r\n");
  EXPECT_TRUE(arquivos(trabalho).isEmpty());
  // Sorted by name, so 40_CID comes before 40_CIF.
  EXPECT_EQ(arquivos(rejeitados), (QStringList{outro, vazio}));
  const QStringList linhas = log();
  auto registrado = [&](const QString& inicio) {
    return std::any_of(linhas.cbegin(), linhas.cend(), [&](const QString& l) { return l.startsWith(inicio); });
  };
  EXPECT_TRUE(registrado("Pacote " + vazio + " rejeitado (pacote vazio): movido para "));
  EXPECT_TRUE(registrado("Pacote " + outro + " rejeitado (o pacote não traz o arquivo " + TextoDoPacote(outro) + ")"));
  // Both rejected packages are product kinds, so the products flag is raised although no routine
  // ran.
  EXPECT_TRUE(alteracoes.Produtos);
}

TEST_F(Importacao, ErroDeExtracaoRegistradoUmaVezEOPacoteFica) {
  const QString pacoteCao = nome(kTipos[1]);
  pacote(pacoteCao);
  // A directory with the text's name stops extraction from writing the text.
  ASSERT_TRUE(QDir(trabalho).mkdir(TextoDoPacote(pacoteCao)));  // its text cannot be written
  auto imp = importacao();
  substituiTodas(imp);
  const QString erros = imp.executa();
  EXPECT_TRUE(erros.startsWith("Arquivo " + pacoteCao + ": " + TextoDoPacote(pacoteCao) + " não foi extraído: "))
      << erros.toStdString();
  // The extraction error is logged exactly once, and the package stays.
  EXPECT_EQ(log().count(erros), 1);
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_TRUE(QFile::exists(trabalho + pacoteCao));
}

TEST_F(Importacao, TipoSemRotinaFicaIntocado) {
  pacote(nome(kTipos[8]));
  auto imp = importacao();
  // An empty routine leaves the kind's package untouched and its flag down.
  imp.defineRotina("40_CPC", {});
  EXPECT_EQ(imp.executa(), "");
  EXPECT_EQ(arquivos(trabalho), QStringList{nome(kTipos[8])});
  EXPECT_FALSE(alteracoes.Produtos);
}

TEST_F(Importacao, EdicaoDoInstaladorImportaRetornosDeDevolucaoDepoisDosPedidos) {
  const QString devolucao = "40_CRE" + kLojaNaNorva + "1.ZIP";
  pacote(devolucao);
  {
    auto imp = importacao();
    imp.defineRotina("40_CRE", substituta("40_CRE"));
    // In the store edition a 40_CRE package is not listed, so nothing counts as received.
    EXPECT_EQ(imp.executa(), NenhumArquivoRecebido);
    EXPECT_TRUE(chamadas.isEmpty());
  }
  pacote(nome(kTipos[12]));
  auto imp = importacao(EdicaoImportacao::Instalador);
  substituiTodas(imp);
  imp.defineRotina("40_CRE", substituta("40_CRE"));
  // The installer edition calls the return-request routine after the order-import one, with its
  // own title.
  EXPECT_EQ(imp.executa(), "");
  ASSERT_EQ(chamadas.size(), 2);
  EXPECT_EQ(chamadas[0].tipo, "40_CTS");
  EXPECT_EQ(chamadas[1].tipo, "40_CRE");
  EXPECT_EQ(chamadas[1].titulo, "Atualizando retornos de devolução");
  EXPECT_TRUE(arquivos(trabalho).isEmpty());
}

TEST_F(Importacao, AtualizacaoEntregaOPacoteMaisRecenteDepoisDeTudo) {
  QFile script(pasta() + "PRenova");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(kScript);
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  // Two update packages whose names differ only in their last characters; `novo` is the one the
  // driver must pass on.
  const QString velho = "40_CAX00000000000000-0000040100.ZIP", novo = "40_CAX00000000000000-0000040123.ZIP";
  pacote(novo);
  pacote(velho);
  pacote(nome(kTipos[1]));
  int encerramentos = 0;
  // The program-end hook counts calls here instead of ending the test process.
  DefineEncerramentoPrograma([&] { ++encerramentos; });
  auto imp = importacao();
  int perguntasAntes = -1;
  imp.defineRotina("40_CAO", [&](ImportacaoPacotes&, const ArquivosPacote&) {
    perguntasAntes = RespostasMensagem::perguntas().size();
    return QString();
  });

  EXPECT_EQ(imp.executa(), "");
  DefineEncerramentoPrograma({});
  // The update notice is shown only after the routines ran, since none had been asked when 40_CAO
  // ran.
  EXPECT_EQ(perguntasAntes, 0);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  const PerguntaMensagem p = RespostasMensagem::perguntas()[0];
  EXPECT_EQ(p.titulo, "Atualização de versão do e-Norva");
  EXPECT_EQ(p.texto, "Há uma nova versão disponível para atualização.\rO programa será encerrado agora e a nova versão "
                     "será instalada.\rAguarde o reinício do sistema");
  EXPECT_EQ(p.tipo, mtInformation);
  EXPECT_EQ(p.botoes, BotoesMensagem(mbOK));
  EXPECT_EQ(encerramentos, 1);
  // The driver closes the database before handing over to the update program.
  EXPECT_FALSE(banco.connected());

  // The script runs apart from the test; the wait polls for up to 60 seconds until its argument
  // file appears.
  const QDeadlineTimer limite(60000);
  while (!QFile::exists(pasta() + "PRenova.args") && !limite.hasExpired()) QTest::qWait(20);
  const QStringList args = QString::fromUtf8(le(pasta() + "PRenova.args")).split('\n');
  ASSERT_GE(args.size(), 3);
  // The third argument is the path of the newest update package.
  EXPECT_EQ(args[2], trabalho + novo);
  // Both update packages stay in the folder, and the older one is logged as superseded.
  EXPECT_EQ(arquivos(trabalho), (QStringList{velho, novo}));
  EXPECT_TRUE(log().contains("Pacote de atualização " + velho + " deixado na pasta: " + novo + " é mais recente"));
}

// The desk waits on the installer: the package stays for the desk's own import.
TEST_F(Importacao, EdicaoDoInstaladorDeixaAAtualizacaoParaODesk) {
  const QString novo = "40_CAX00000000000000-0000040123.ZIP";
  pacote(novo);
  int encerramentos = 0;
  DefineEncerramentoPrograma([&] { ++encerramentos; });
  auto imp = importacao(EdicaoImportacao::Instalador);
  EXPECT_EQ(imp.executa(), "");
  DefineEncerramentoPrograma({});
  EXPECT_EQ(encerramentos, 0);
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
  EXPECT_EQ(arquivos(trabalho), QStringList{novo});
  EXPECT_TRUE(log().contains("Pacote de atualização " + novo + " deixado na pasta para o e-Norva"));
}

TEST_F(Importacao, BancoQueNaoAbreDeixaOPacoteNaPasta) {
  pacote(nome(kTipos[1]));
  // A database in a folder that does not exist cannot be opened: an error is returned, no routine
  // runs and the package stays.
  Database semPasta(pasta() + "NaoExiste");
  auto imp = ImportacaoPacotes(trabalho, semPasta, *progresso.ProgressBar1, *progresso.lblTitulo,
                               *progresso.lblStatus, alteracoes);
  imp.defineRotina("40_CAO", substituta("40_CAO"));
  EXPECT_FALSE(imp.executa().isEmpty());
  EXPECT_TRUE(chamadas.isEmpty());
  EXPECT_EQ(arquivos(trabalho), QStringList{nome(kTipos[1])});
}

TEST_F(Importacao, AtualizaArquivosRecebidosSoLigaAsAlteracoes) {
  QProcess gerador;
  // The generator script writes a status package for store 9999 into the work folder and prints
  // JSON that names it.
  gerador.start("/usr/bin/python3", {SOURCE_DIR "/tools/gerador/gera_pacotes.py", "--pasta", trabalho, "status",
                                     "--loja", "9999", "--pedido", "42"});
  ASSERT_TRUE(gerador.waitForFinished(-1));
  ASSERT_EQ(gerador.exitCode(), 0) << gerador.readAllStandardError().toStdString();
  const QString gerado =
      QJsonDocument::fromJson(gerador.readAllStandardOutput())["pacotes"][0]["nome"].toString();

  // `lojas` starts true and `erros` holds old text: the call must replace the errors and only
  // raise flags, never lower them.
  bool lojas = true, pedidos = false, produtos = false, promocoes = false, mensagens = false;
  QString erros = "de antes";
  AtualizaArquivosRecebidos(trabalho, banco, *progresso.ProgressBar1, *progresso.lblTitulo, *progresso.lblStatus,
                            lojas, pedidos, produtos, promocoes, mensagens, erros);
  EXPECT_EQ(erros, "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001");
  EXPECT_TRUE(lojas);
  EXPECT_TRUE(pedidos);
  EXPECT_FALSE(produtos || promocoes || mensagens);
  EXPECT_TRUE(gerado.startsWith("40_CAO00010010009999")) << gerado.toStdString();
  // 6 + 7 + 7 + 14 + 4 = 38 characters: kind, two seven-character codes, fourteen characters and
  // ".ZIP".
  EXPECT_EQ(gerado.size(), 6 + 7 + 7 + 14 + 4);
  // The package leaves the folder even though its store is not registered.
  EXPECT_TRUE(arquivos(trabalho).isEmpty());
}

TEST_F(Importacao, LojaCadastrada) {
  insere("CLIENTES", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                      {"CODIGO_DA_ENT_COMERCIAL_2", 1234},
                      {"NOME_ENTIDADE_COMERCIAL", "Drogaria Central"}});

  EXPECT_TRUE(LojaCadastrada(banco, "0001001", "0001234"));
  // Codes match with or without leading zeros, while a code containing a letter does not match.
  EXPECT_TRUE(LojaCadastrada(banco, "1001", "1234"));
  EXPECT_FALSE(LojaCadastrada(banco, "0001006", "0001234"));
  EXPECT_FALSE(LojaCadastrada(banco, "0001001", "0001235"));
  EXPECT_FALSE(LojaCadastrada(banco, "0001001", "00012A4"));
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());

  ASSERT_TRUE(QFile::remove(pasta() + "Dados/CLIENTES.DB"));
  // Without the clients table the lookup throws ErroBanco, marks the database as not OK and shows
  // one message asking for a restart.
  EXPECT_THROW(LojaCadastrada(banco, "0001001", "0001234"), ErroBanco);
  EXPECT_FALSE(BancoDadosOK);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].texto,
            "Ocorreu um erro ao abrir o banco de dados.\rReinicie a aplicação para que as correções sejam feitas");
}
