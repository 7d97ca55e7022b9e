/*
 * Tests three file helpers: CasaMascara matching a name against a mask with * and ? while ignoring
 * case, ListaArquivos joining with commas the matching file names of a folder, and
 * DataCriacaoArquivo giving a file's time in local time, or an invalid value for a missing path or
 * a folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Arquivos.h"
#include "core/db/Conversoes.h"

namespace {
// An ASSERT failure inside a void helper only returns from the helper; the calling test goes on.
void cria(const QString& caminho) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(Arquivos, MascarasSemDistinguirCaixa) {
  const struct {
    const char* nome;
    const char* mascara;
    bool casa;
  } casos[] = {
      {"40_cax0001000.zip", "40_CAX*.ZIP", true},   {"40_CPC0001000123.ZIP", "40_CPC000100*.ZIP", true},
      {"40_CPC0002000123.ZIP", "40_CPC000100*.ZIP", false}, {"A.ZIP", "*.ZIP", true},
      {"A.ZIP.TMP", "*.ZIP", false},                {"SEMEXTENSAO", "*.*", true},
      {"instrucoes.ini", "INSTRUCOES.INI", true},   {"instrucoesXini", "instrucoes.ini", false},
      {"A1.TXT", "A?.TXT", true},                   {"A12.TXT", "A?.TXT", false},
      {"a+b(1).txt", "A+B(1).TXT", true},           {"PEDIDO", "PEDIDO.*", true},
  };
  // "SEMEXTENSAO" and "PEDIDO" show that a trailing ".*" also accepts a name with no dot.
  // "instrucoesXini" and "a+b(1).txt" show that the dot, +, and parentheses match only themselves.
  for (const auto& c : casos) EXPECT_EQ(CasaMascara(c.nome, c.mascara), c.casa) << c.nome << " " << c.mascara;
}

TEST(Arquivos, ListaArquivosEmOrdemDeNomeSemPastas) {
  QTemporaryDir dir;
  const QString pasta = dir.path() + '/';
  for (const char* nome : {"b.zip", "A.ZIP", "C.TXT", "40_cax1.zip", "40_CAX2.ZIP"}) cria(pasta + nome);
  QDir(pasta).mkdir("D.ZIP");
  // 40_cax1.zip comes before 40_CAX2.ZIP, so the order ignores case; by raw character codes 'C'
  // would sort before 'c'. The folder D.ZIP matches the mask but is left out.
  EXPECT_EQ(ListaArquivos(pasta, "*.ZIP"), "40_cax1.zip,40_CAX2.ZIP,A.ZIP,b.zip");
  EXPECT_EQ(ListaArquivos(pasta, "40_CAX*.ZIP"), "40_cax1.zip,40_CAX2.ZIP");
  EXPECT_EQ(ListaArquivos(pasta, "40_CPC000100*.ZIP"), "");
  EXPECT_EQ(ListaArquivos(dir.filePath("NaoExiste/"), "*.*"), "");
}

TEST(Arquivos, DataDoArquivo) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("A.TXT");
  cria(arquivo);
  const QDateTime hora(QDate(2022, 12, 31), QTime(23, 59, 58));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
  f.close();
  // The modification time set above is what comes back, converted by NoRelogioLocal.
  EXPECT_EQ(DataCriacaoArquivo(arquivo), NoRelogioLocal(hora));
  EXPECT_FALSE(DataCriacaoArquivo(dir.filePath("B.TXT")).isValid());
  EXPECT_FALSE(DataCriacaoArquivo(dir.path()).isValid());
}
}  // namespace
