/*
 * Tests ArquivoIni, an INI file held as its list of lines. The cases cover sections and key=value
 * entries, and key lookup in any case that returns the first of repeated keys. They also cover the
 * text before any section, editing values in place, deleting sections, and saving with CRLF line
 * ends, then reading back, including a file in a single-byte Windows encoding.
 */
#include "core/ArquivoIni.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/QtPrint.h"

namespace {
// Flattens entries to "key=value" strings so a whole section can be compared in one check. Keys
// and values come back trimmed, as NOME shows.
QStringList chaves(const QList<ArquivoIni::Entrada>& entradas) {
  QStringList l;
  for (const auto& e : entradas) l << e.chave + '=' + e.valor;
  return l;
}

// A store file with a comment, two sections, a value with a trailing space, a repeated key, a
// value holding '=', and a line without '=' that gives no entry.
const QStringList kCadastro = {
    "; gerado pela distribuidora",
    "[00010010001234]",
    "NOME = DROGARIA CENTRAL ",
    "ROTA=R1",
    "HORARIO_EXPEDICAO=08:00",
    "ROTA=R2",
    "senha=a=b",
    "linha sem igual",
    "",
    "[00010010000077]",
    "NOME=FARMÁCIA",
};
}  // namespace

TEST(ArquivoIni, SecoesChavesRepetidasEOrdem) {
  const ArquivoIni ini(kCadastro);
  EXPECT_EQ(ini.secoes(), (QStringList{"00010010001234", "00010010000077"}));
  EXPECT_EQ(chaves(ini.entradas("00010010001234")),
            (QStringList{"NOME=DROGARIA CENTRAL", "ROTA=R1", "HORARIO_EXPEDICAO=08:00", "ROTA=R2", "senha=a=b"}));
  EXPECT_EQ(ini.valor("00010010001234", "rota"), "R1");  // the first of repeated keys, any case
  // Only the first '=' splits the line, so the value keeps the rest, "a=b".
  EXPECT_EQ(ini.valor("00010010001234", "SENHA"), "a=b");
  EXPECT_EQ(ini.valor("00010010000077", "NOME"), "FARMÁCIA");
  EXPECT_EQ(ini.valor("00010010000077", "ROTA", "nenhuma"), "nenhuma");
  EXPECT_EQ(ini.valor("99999999999999", "NOME"), "");
  EXPECT_TRUE(ini.existeSecao("00010010000077"));
  // Section names match whole, never by prefix.
  EXPECT_FALSE(ini.existeSecao("0001001"));
  EXPECT_TRUE(ini.entradas("").isEmpty());  // the comment is no key
  EXPECT_EQ(ArquivoIni::secao(" [LAYOUT] resto"), std::optional<QString>("LAYOUT"));
  // A line with nothing before '=' is not an entry.
  EXPECT_FALSE(ArquivoIni::entrada("=sem chave"));
}

TEST(ArquivoIni, PrimeiraLinhaSemChave) {
  // The desk's configuration: the data folder, then its grid layout; the updater's instructions:
  // a heading, the program files before any section, then the tables.
  ArquivoIni instrucoes({"Atualização 4.1", "PCaravela=C:\\Norva\\", "[TABELAS]", "CLIENTES=UPDATE"});
  EXPECT_EQ(instrucoes.primeiraLinha(), "Atualização 4.1");
  EXPECT_EQ(chaves(instrucoes.entradas("")), QStringList{"PCaravela=C:\\Norva\\"});
  EXPECT_EQ(instrucoes.valor("tabelas", "clientes"), "UPDATE");

  const struct {
    QStringList antes;
    QStringList depois;
  } casos[] = {
      {{}, {"/dados/"}},
      {{"/antiga/", "[LAYOUT]"}, {"/dados/", "[LAYOUT]"}},
      {{"[LAYOUT]", "PRECO=S"}, {"/dados/", "[LAYOUT]", "PRECO=S"}},
  };
  // definePrimeiraLinha replaces a first line that is not a section heading. Before a heading, or
  // in an empty file, it inserts the line instead.
  for (const auto& c : casos) {
    ArquivoIni ini(c.antes);
    ini.definePrimeiraLinha("/dados/");
    EXPECT_EQ(ini.linhas(), c.depois) << c.antes.join('|').toStdString();
  }
}

TEST(ArquivoIni, EscreveNoLugarEApagaSecao) {
  ArquivoIni ini({"/dados/", "[LAYOUT]", "DESCRICAO=S", "PRECO=N", "", "[OUTRA]", "A=1"});
  // An existing key is rewritten on its own line, taking the caller's spelling. A new key goes
  // after the section's last entry, before its blank line. An unknown section is appended at the
  // end.
  ini.defineValor("layout", "preco", "S");
  ini.defineValor("LAYOUT", "ESTOQUE", "N");
  ini.defineValor("NOVA", "X", "1");
  EXPECT_EQ(ini.linhas(), (QStringList{"/dados/", "[LAYOUT]", "DESCRICAO=S", "preco=S", "ESTOQUE=N", "", "[OUTRA]",
                                       "A=1", "[NOVA]", "X=1"}));
  // Deleting a section removes its heading, its entries and the blank line after them, matching
  // the name in any case. An unknown name changes nothing.
  ini.apagaSecao("Layout");
  EXPECT_EQ(ini.linhas(), (QStringList{"/dados/", "[OUTRA]", "A=1", "[NOVA]", "X=1"}));
  ini.apagaSecao("inexistente");
  EXPECT_EQ(ini.linhas().size(), 5);
}

TEST(ArquivoIni, GravaERele) {
  QTemporaryDir dir;
  const QString caminho = dir.filePath("PCaravela.ini");
  ArquivoIni ini;
  EXPECT_FALSE(ini.carrega(caminho));
  EXPECT_TRUE(ini.linhas().isEmpty());

  ini.definePrimeiraLinha("/home/joão/Dados/");
  ini.defineValor("LAYOUT", "DESCRICAO_DO_PRODUTO", "S");
  ASSERT_TRUE(ini.grava(caminho));
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QString("/home/joão/Dados/\r\n[LAYOUT]\r\nDESCRICAO_DO_PRODUTO=S\r\n").toUtf8());

  ArquivoIni relido;
  ASSERT_TRUE(relido.carrega(caminho));
  EXPECT_EQ(relido.linhas(), ini.linhas());
  // Saving into a folder that does not exist fails.
  EXPECT_FALSE(ini.grava(dir.filePath("sem/pasta.ini")));
}

TEST(ArquivoIni, LeArquivoWindows1252) {
  QTemporaryDir dir;
  const QString caminho = dir.filePath("40_CAD.TXT");
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The bytes are written raw in a single-byte encoding, not UTF-8. carrega must still read the
  // accented name shown below.
  f.write(
      "[00010010001234]\r\nNOME=FARM\xC1"
      "CIA S\xC3O JO\xC3O\r\n");
  f.close();
  ArquivoIni ini;
  ASSERT_TRUE(ini.carrega(caminho));
  EXPECT_EQ(ini.valor("00010010001234", "NOME"), "FARMÁCIA SÃO JOÃO");
}
