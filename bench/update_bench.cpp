// An update whose package replaces a product table of 50,000 rows with UPDATE: the whole run of the
// updater (instructions, extraction, check, carrying the rows, putting the new file in place).
// Prints "update_carry_50k_ms <milliseconds>". "--pequeno" carries 500 rows, for a quick check.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/Tamanho.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "updater/UUpgrade.h"

namespace {
// One name serves the filled table, the instruction line and the table file put into the package.
const QString Tabela = QStringLiteral("PRODUTOSRJ");

// Fills the installed table in one transaction. Row i gets code 100000 + 7i and barcode
// 7891000000000 + 13i padded to 14 digits; e.g. i = 2 gives "07891000000026", and i = 3 gets the
// description "PRODUTO 3 20MG".
void preencheProdutos(Database& banco, int quantos) {
  banco.startTransaction();
  Table t(banco, Tabela);
  t.open();
  for (int i = 1; i <= quantos; ++i) {
    t.append();
    t.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(100000 + i * 7);
    t.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO")).setValue(QStringLiteral("PRODUTO %1 %2MG").arg(i).arg(5 * (i % 100 + 1)));
    t.fieldByName(QStringLiteral("PRECO_FABRICA")).setValue(2.5 + (i % 997) * 0.37);
    t.fieldByName(QStringLiteral("CODIGO_DE_BARRAS")).setValue(QStringLiteral("%1").arg(7891000000000LL + i * 13, 14, 10, QChar('0')));
    t.fieldByName(QStringLiteral("GRUPO_DO_PRODUTO")).setValue(i % 60);
    t.fieldByName(QStringLiteral("TIPO_DE_ICMS")).setValue(QStringLiteral("Tributado"));
    // Odd rows get 18 and even rows get 12.
    t.fieldByName(QStringLiteral("PERCENTUAL_DE_ICMS")).setValue(i % 2 ? 18 : 12);
    t.post();
  }
  t.close();
  banco.commit();
}

// The package: the instruction file and the new table file, with one field more.
bool montaPacote(const QString& conteudo, const QString& pacote) {
  QFile instrucoes(conteudo + QStringLiteral("instrucoes.ini"));
  if (!instrucoes.open(QIODevice::WriteOnly)) return false;
  // The INI text uses CRLF line endings and marks the table with UPDATE under [TABELAS]; it is
  // written as Latin-1.
  instrucoes.write(QStringLiteral("[e-Norva]\r\n\r\n[TABELAS]\r\n%1=UPDATE\r\n").arg(Tabela).toLatin1());
  instrucoes.close();
  // Copies the model definition, so adding a field leaves the model itself unchanged.
  DefinicaoTabela def = *TabelaDoModelo(Tabela);
  // A 20-character text field makes the packaged table differ from the installed one, so the rows
  // must be carried into the new layout.
  def.campos << DefinicaoCampo{QStringLiteral("CAMPO_NOVO"), TipoCampo::Texto, 20, false};
  // A temporary Database on the content folder creates the new, empty table file there.
  Database(conteudo).createTable(def);
  QProcess zip;
  // -j stores the files without their folders, -q silences output and -P sets the archive password
  // from SenhaArquivo.
  zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"), SenhaArquivo({}), pacote,
                                    instrucoes.fileName(), conteudo + Tabela + QStringLiteral(".DB")});
  // Waits with no timeout; the package counts as built only on a zero exit code.
  return zip.waitForFinished(-1) && zip.exitCode() == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RespostasMensagem::ativa();
  const int linhas = Tamanho(argc, argv, 50000, 500);
  QTemporaryDir programa;
  DefinePastaPrograma(programa.path());
  const QString dados = programa.path() + QStringLiteral("/Dados/");
  const QString conteudo = programa.path() + QStringLiteral("/Conteudo/");
  const QString pacote = programa.path() + QStringLiteral("/Arquivos/40_CAX00000000000000-0000004071.ZIP");
  CriaDadosInstalados(dados);
  QDir().mkpath(conteudo);
  QDir().mkpath(programa.path() + QStringLiteral("/Arquivos"));
  {
    // The block scope destroys this Database before the package is built and the updater runs.
    Database banco(dados);
    banco.addPassword(SenhaSessao());
    // Rows go into the installed data folder that the updater later replaces.
    preencheProdutos(banco, linhas);
  }
  if (!montaPacote(conteudo, pacote)) {
    std::fprintf(stderr, "update_bench: o pacote não pôde ser montado\n");
    return 1;
  }

  QElapsedTimer relogio;
  relogio.start();
  // Only the data folder and the package path are given; the other arguments are empty strings.
  AtualizacaoVersao atualizacao({dados, QString(), pacote, QString(), QString()});
  atualizacao.executa();
  // The timed span covers both constructing the updater and running it.
  const qint64 ms = relogio.elapsed();
  // Any failure exits with 1 before a figure is printed.
  if (!atualizacao.atualizou()) {
    std::fprintf(stderr, "update_bench: a atualização falhou\n");
    return 1;
  }
  std::printf("update_carry_50k_ms %lld\n", static_cast<long long>(ms));
  return 0;
}
