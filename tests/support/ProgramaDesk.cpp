/*
 * Lays out one model program folder per test process in a static temporary directory, and gives
 * each fixture its own temporary folder. Each fixture folder gets a copy of the model's data files
 * and structure file and is registered as the program folder. modelo() builds the model on its
 * first call: the installed data, the structure file written from the tables' layout, one store
 * and one product. The other helpers read and write files relative to pasta(). They also open a
 * data folder with the session password to read the occurrence log or count a table's rows. The
 * destructor closes the log and clears the program folder again.
 */
#include "tests/support/ProgramaDesk.h"

#include <QDir>
#include <QFile>

#include "core/AcessoBanco.h"
#include "core/EstruturaTabela.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/Table.h"

namespace {
// Each call opens its own Table on the named table, appends and posts a single row with the given
// field values, then closes it.
void insere(Database& banco, const QString& tabela, const QList<QPair<const char*, QVariant>>& valores) {
  Table t(banco, tabela);
  t.open();
  t.append();
  for (const auto& [campo, valor] : valores) t.fieldByName(QLatin1String(campo)).setValue(valor);
  t.post();
  t.close();
}

// The structure file is written from the tables CriaDadosInstalados created, before any row is
// inserted. The store takes Filial and Loja as its two codes, and the product goes into the RJ
// product table, matching the store's UF.
void layoutModelo(const QString& pasta) {
  CriaDadosInstalados(pasta + QStringLiteral("Dados"));
  Database banco(pasta + QStringLiteral("Dados"));
  banco.addPassword(SenhaSessao());
  {
    // The inner scope destroys this Table before insere opens tables of its own on the same
    // database.
    Table tabela(banco);
    GravaEstruturaTabelas(tabela, banco.tableNames(), pasta + QStringLiteral("PCaravela.est"));
  }
  insere(banco, "CLIENTES",
         {{"CODIGO_DA_ENT_COMERCIAL_1", ProgramaDesk::Filial},
          {"CODIGO_DA_ENT_COMERCIAL_2", ProgramaDesk::Loja},
          {"NOME_ENTIDADE_COMERCIAL", "DROGARIA CENTRAL"},
          {"UF", "RJ"},
          {"ATUALIZACAO_PRECOS", QDateTime(QDate(2026, 3, 15), QTime(10, 0))}});
  insere(banco, "PRODUTOSRJ",
         {{"CODIGO_DO_PRODUTO", 123456},
          {"DESCRICAO_DO_PRODUTO", "DIPIRONA 500MG"},
          {"PRECO_FABRICA", 4.5},
          {"GRUPO_DO_PRODUTO", 1},
          {"TIPO_DE_ICMS", "TRIBUTADO"},
          {"PERCENTUAL_DE_ICMS", 18.0}});
  banco.close();
}
}  // namespace

QString ProgramaDesk::modelo() {
  // These are function statics, so the folder and its layout live for the whole test program. The
  // data is laid out once and is the source of every fixture's copy.
  static QTemporaryDir dir;
  static bool pronto = false;
  if (!pronto) {
    layoutModelo(dir.path() + '/');
    pronto = true;
  }
  return dir.path() + '/';
}

// The data and structure must be copied before DefinePastaPrograma points the program here. The
// global flags and queued message answers are reset so that no earlier test's state carries over.
ProgramaDesk::ProgramaDesk() {
  copiaDados(dados());
  QFile::copy(modelo() + QStringLiteral("PCaravela.est"), pasta() + QStringLiteral("PCaravela.est"));
  DefinePastaPrograma(pasta());
  BancoDadosOK = false;
  SemBackupAoSair = false;
  RestauracaoSolicitada = false;
  TerminacaoSolicitada = false;
  RespostasMensagem::limpa();
}

ProgramaDesk::~ProgramaDesk() {
  FechaLog();
  DefinePastaPrograma({});
}

// Only plain files of the model's Dados are copied, not subfolders. QFile::copy does not
// overwrite, so a file already at the destination keeps its content.
void ProgramaDesk::copiaDados(const QString& destino) const {
  QDir().mkpath(destino);
  const QDir origem(modelo() + QStringLiteral("Dados"));
  for (const QString& nome : origem.entryList(QDir::Files))
    QFile::copy(origem.filePath(nome), QDir(destino).filePath(nome));
}

// Opening for writing truncates the file. If the open fails, nothing is written and no error is
// reported.
void ProgramaDesk::escreve(const QString& arquivo, const QByteArray& conteudo) const {
  QFile f(pasta() + arquivo);
  if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
}

QStringList ProgramaDesk::linhas(const QString& arquivo) const {
  QFile f(pasta() + arquivo);
  // A missing file gives one placeholder line, so a test comparing lines shows the absence rather
  // than an empty list.
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<sem arquivo>")};
  QStringList l = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  // A trailing CR LF leaves an empty last piece, which is dropped here: "a\r\nb\r\n" gives {"a",
  // "b"}.
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l;
}

bool ProgramaDesk::existe(const QString& arquivo) const { return QFileInfo::exists(pasta() + arquivo); }

void ProgramaDesk::danifica(const QString& arquivo) const {
  QFile f(pasta() + arquivo);
  // 4096 bytes of 'x' replace the whole content, so nothing of a table's layout is left.
  if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(4096, 'x'));
}

void ProgramaDesk::instaladorQueConfigura(const QString& destino) const {
  // The script creates destino, copies the model's data files into it, and writes destino plus CR
  // LF into PCaravela.ini beside the script itself. Only %1 and %2 are filled by arg, so %s is
  // left for printf.
  const QString script = QStringLiteral("#!/bin/sh\n"
                                        "mkdir -p '%1'\n"
                                        "cp '%2'Dados/* '%1'/\n"
                                        "printf '%s\\r\\n' '%1' > \"$(dirname \"$0\")/PCaravela.ini\"\n")
                             .arg(destino, modelo());
  QFile f(pasta() + QStringLiteral("PSetupLojasC"));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(script.toUtf8());
  f.close();
  // Owner execute is added to the existing permissions so the file can be started as a program.
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QStringList ProgramaDesk::log(const QString& pastaDados) const {
  // An empty pastaDados means the fixture's own data folder.
  Database banco(pastaDados.isEmpty() ? dados() : pastaDados);
  banco.addPassword(SenhaSessao());
  Table t(banco, QStringLiteral("LOGS_DE_OCORRENCIA"));
  QStringList linhas;
  t.open();
  // Rows are listed in the table's open order; an empty log gives an empty list.
  for (t.first(); !t.eof(); t.next()) linhas << t.fieldByName(QStringLiteral("DESCRICAO")).asString();
  return linhas;
}

int ProgramaDesk::linhasDaTabela(const QString& tabela, const QString& pastaDados) const {
  Database banco(pastaDados.isEmpty() ? dados() : pastaDados);
  banco.addPassword(SenhaSessao());
  Table t(banco, tabela);
  t.open();
  return t.recordCount();
}
