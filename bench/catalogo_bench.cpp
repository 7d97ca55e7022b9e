// Figures of the catalogue import, one "name value" per line:
//   catalogue_import_50k_ms       a catalogue package of 50,000 products of one state through the
//                                 import driver, extraction included
//   catalogue_vs_sqlite_cli_ratio that time / the sqlite3 shell loading the same rows from CSV
//                                 into a table of the same columns and indexes
// Each side is the best of a few runs, so that other work on the machine weighs less.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Sqlite.h"
#include "core/db/Table.h"
#include "core/gui/TfrmProgresso.h"
#include "core/importacao/ImportaCatalogo.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
// Products in the catalogue and runs of each side; fewer with "--pequeno".
int totalProdutos = 50000;
int vezes = 3;
const QString kUF = QStringLiteral("RS");

// Elapsed time in milliseconds from the nanosecond count, kept fractional: 1,500,000 ns gives 1.5.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Prints the message on standard error and gives the exit status 1 that main returns.
int falha(const QString& texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  return 1;
}

// Three stores of branch 1001, numbered 1 to 3, in the bench's state with PV set, posted one by
// one and made durable once at the end.
void cadastraLojas(Database& banco) {
  Table clientes(banco, QStringLiteral("CLIENTES"));
  clientes.open();
  for (int loja = 1; loja <= 3; ++loja) {
    clientes.insert();
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(1001);
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja);
    clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL"))
        .setAsString(QStringLiteral("Farmácia %1").arg(loja));
    clientes.fieldByName(QStringLiteral("UF")).setAsString(kUF);
    clientes.fieldByName(QStringLiteral("PV")).setAsBoolean(true);
    clientes.post();
  }
  SalvaTabela(clientes);
}

// Writes the catalogue package into `pasta` and gives its name; the generator's complaint on failure.
QString geraCatalogo(const QString& pasta, QString& pacote) {
  const QString gerador = QStringLiteral(SOURCE_DIR "/tools/gerador/gera_pacotes.py");
  QProcess processo;
  // Only the generator's standard error is kept, for the failure message; its output is discarded.
  processo.setStandardOutputFile(QProcess::nullDevice());
  processo.start(QStringLiteral("/usr/bin/python3"),
                 {gerador, QStringLiteral("--pasta"), pasta, QStringLiteral("catalogo"), QStringLiteral("--uf"), kUF,
                  QStringLiteral("--produtos"), QString::number(totalProdutos), QStringLiteral("--resumido")});
  processo.waitForFinished(-1);
  if (processo.exitCode() != 0) return QString::fromUtf8(processo.readAllStandardError());
  // The folder is expected to hold just the new package, so the first file name is taken; value(0)
  // gives an empty name if none was written.
  pacote = QDir(pasta).entryList(QDir::Files).value(0);
  return {};
}

// Turns a stored value into one CSV field: null is an empty field, doubles keep 15 significant
// digits, integers are bare, and anything else is quoted with inner quotes doubled, so A"B becomes
// "A""B".
QString csv(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  if (v.typeId() == QMetaType::LongLong) return QString::number(v.toLongLong());
  return '"' + v.toString().replace('"', QStringLiteral("\"\"")) + '"';
}

// The imported rows, as stored, one a line.
void exportaCsv(Database& banco, const QString& arquivo) {
  QFile f(arquivo);
  f.open(QIODevice::WriteOnly);
  QTextStream saida(&f);
  Table produtos(banco, QStringLiteral("PRODUTOS") + kUF);
  produtos.open();
  for (produtos.first(); !produtos.eof(); produtos.next()) {
    QStringList campos;
    // toStorage gives each column in the form the engine stores it, so the shell loads the same
    // values the import wrote.
    for (const Field* c : produtos.fields()) campos << csv(c->toStorage(c->value()));
    saida << campos.join(',') << '\n';
  }
}

// The product table's columns and indexes in the shell's own terms (its default collation).
QString esquema() {
  const DefinicaoTabela& def = *TabelaDoModelo(QStringLiteral("PRODUTOS") + kUF);
  QStringList colunas;
  for (const DefinicaoCampo& c : def.campos)
    colunas << Aspas(c.nome) + ' ' + TipoSqlite(c) + (c.obrigatorio ? QStringLiteral(" NOT NULL") : QString());
  QString sql = QStringLiteral("CREATE TABLE PRODUTOS(%1);\n").arg(colunas.join(','));
  // Indexes are named I1, I2 and so on in model order; only the unique flag and the field list are
  // carried over.
  int n = 0;
  for (const DefinicaoIndice& ix : def.indices) {
    QStringList campos;
    for (const QString& c : ix.listaCampos()) campos << Aspas(c);
    sql += QStringLiteral("CREATE %1INDEX I%2 ON PRODUTOS(%3);\n")
               .arg((ix.opcoes & ixUnico) ? QStringLiteral("UNIQUE ") : QString())
               .arg(++n)
               .arg(campos.join(','));
  }
  return sql;
}

double carregaComShell(const QString& banco, const QString& arquivoCsv) {
  // Each run starts from no database file, so the shell always creates the table instead of adding
  // to a previous run's rows.
  QFile::remove(banco);
  QProcess shell;
  QElapsedTimer t;
  t.start();
  shell.start(QStringLiteral("sqlite3"), {banco});
  // The script creates the schema, then .bail on makes the shell stop with a nonzero status on the
  // first error, before .import loads the CSV into PRODUTOS.
  shell.write(
      (esquema() + QStringLiteral(".bail on\n.import --csv ") + arquivoCsv + QStringLiteral(" PRODUTOS\n")).toUtf8());
  // Closing stdin ends the script so the shell exits; the timer covers process start, schema
  // creation and load.
  shell.closeWriteChannel();
  shell.waitForFinished(-1);
  const double tempo = ms(t);
  return shell.exitCode() == 0 ? tempo : -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  totalProdutos = Tamanho(argc, argv, totalProdutos, 500);
  vezes = Tamanho(argc, argv, vezes, 1);
  QTemporaryDir dir;
  const QString pasta = dir.path() + '/';
  const QString trabalho = pasta + QStringLiteral("Arquivos/");
  DefinePastaPrograma(pasta);
  QDir(pasta).mkdir(QStringLiteral("Arquivos"));
  QString pacote;
  // If the generator fails, its standard error becomes the bench's message and exit status 1.
  if (const QString erro = geraCatalogo(trabalho, pacote); !erro.isEmpty()) return falha(erro);
  const QString modelo = pasta + pacote;
  // The package is moved out of the working folder as a model, and each run copies it back in
  // before importing.
  QFile::rename(trabalho + pacote, modelo);

  // Each run is the first catalogue of an installed data folder, as after the installer.
  double importacaoMs = 1e12;
  for (int vez = 0; vez < vezes; ++vez) {
    CriaDadosInstalados(pasta + QStringLiteral("Dados"));
    Database banco(pasta + QStringLiteral("Dados"));
    banco.addPassword(SenhaSessao());
    AbreLog(banco);
    cadastraLojas(banco);
    QFile::copy(modelo, trabalho + pacote);
    TfrmProgresso progresso;
    AlteracoesImportacao alteracoes;
    ImportacaoPacotes importacao(trabalho, banco, *progresso.ProgressBar1, *progresso.lblTitulo, *progresso.lblStatus,
                                 alteracoes);
    // The 40_CPC routine is bound to AtualizaCadastroProdutos before executa; only executa is
    // timed.
    importacao.defineRotina(QStringLiteral("40_CPC"), AtualizaCadastroProdutos);
    QElapsedTimer t;
    t.start();
    const QString erros = importacao.executa();
    // Keeps the fastest run; a run that returns errors still has its time taken before main fails.
    importacaoMs = std::min(importacaoMs, ms(t));
    if (!erros.isEmpty()) return falha(erros);
    FechaLog();
  }

  Database banco(pasta + QStringLiteral("Dados"));
  banco.addPassword(SenhaSessao());
  Table produtos(banco, QStringLiteral("PRODUTOS") + kUF);
  produtos.open();
  // Checks that the last run stored exactly the requested product count, for example 500 under
  // --pequeno.
  if (produtos.recordCount() != totalProdutos)
    return falha(QStringLiteral("%1 produtos importados").arg(produtos.recordCount()));
  // Closed before exporting, which opens its own Table on the same product table.
  produtos.close();
  const QString arquivoCsv = pasta + QStringLiteral("produtos.csv");
  exportaCsv(banco, arquivoCsv);
  double shellMs = 1e12;
  for (int vez = 0; vez < vezes; ++vez) {
    const double tempo = carregaComShell(pasta + QStringLiteral("shell.db"), arquivoCsv);
    if (tempo < 0) return falha(QStringLiteral("o sqlite3 não carregou o CSV"));
    shellMs = std::min(shellMs, tempo);
  }

  std::printf("catalogue_import_50k_ms %.1f\n", importacaoMs);
  // A ratio above 1 means the import took longer than the shell: 900 ms over 300 ms prints 3.000.
  std::printf("catalogue_vs_sqlite_cli_ratio %.3f\n", importacaoMs / shellMs);
  return 0;
}
