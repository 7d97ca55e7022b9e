/*
 * Sets up a program folder in a temporary directory. SetUp points the program at it, creates the
 * installed data folder, connects the fixture's database with the session password and binds the
 * log; TearDown undoes these in reverse. insere appends rows field by field and saves the table
 * once. log reads back the occurrence descriptions.
 */
#include "tests/support/PastaInstalada.h"

#include <QFile>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Table.h"

void PastaInstalada::SetUp() {
  // If the temporary folder could not be created, SetUp stops here and the test fails.
  ASSERT_TRUE(raiz_.isValid());
  DefinePastaPrograma(pasta());
  CriaDadosInstalados(dados());
  banco.setPasta(dados());
  banco.addPassword(SenhaSessao());
  AbreLog(banco);
  BancoDadosOK = true;
  RespostasMensagem::limpa();
}

void PastaInstalada::TearDown() {
  FechaLog();
  banco.close();
  DefinePastaPrograma({});
}

QString PastaInstalada::pasta() const { return raiz_.path() + '/'; }

QString PastaInstalada::dados() const { return pasta() + QStringLiteral("Dados/"); }

void PastaInstalada::insere(const QString& tabela, const Valores& linha) { insere(tabela, QList<Valores>{linha}); }

void PastaInstalada::insere(const QString& tabela, const QList<Valores>& linhas) {
  Table t(banco, tabela);
  t.open();
  for (const Valores& linha : linhas) {
    t.append();
    for (const auto& [campo, valor] : linha) t.fieldByName(campo).setValue(valor);
    t.post();
  }
  // The table is saved once, after all the rows are posted.
  SalvaTabela(t);
}

QStringList PastaInstalada::log() {
  Table t(banco, QStringLiteral("LOGS_DE_OCORRENCIA"));
  t.open();
  QStringList linhas;
  for (t.first(); !t.eof(); t.next()) linhas << t.fieldByName(QStringLiteral("DESCRICAO")).asString();
  return linhas;
}

QByteArray PastaInstalada::conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PastaInstalada::escreve(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  // Existing content is discarded. On an open failure the assertion returns from this function.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}
