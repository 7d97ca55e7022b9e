// The table-structure record and file: byte layout, format limits, and the reader's rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "core/EstruturaTabela.h"
#include "tests/support/QtPrint.h"
#include "tests/support/RegistroEstrutura.h"

namespace {
// Builds the expected record by hand: a 33-byte table name from TextoEstrutura, then the given
// field entries padded with zeros to 36 slots of 39 bytes (1404), then the index entries padded to
// 13 slots of 290 bytes (3770). A test therefore lists only the entries it uses.
QByteArray registro(const QByteArray& tabela, const QList<QByteArray>& campos, const QList<QByteArray>& indices) {
  QByteArray r = TextoEstrutura(32, tabela);
  QByteArray areaCampos = campos.join();
  areaCampos.append(36 * 39 - areaCampos.size(), '\0');
  QByteArray areaIndices = indices.join();
  areaIndices.append(13 * 290 - areaIndices.size(), '\0');
  return r + areaCampos + areaIndices;
}

// A text field of size 10 by default; most tests need only fields with distinct names.
DefinicaoCampo campoTexto(const QString& nome, int tamanho = 10) { return {nome, TipoCampo::Texto, tamanho, false}; }

// Fields named CAMPO_1 to CAMPO_n in order; campos(0) gives an empty list.
QList<DefinicaoCampo> campos(int quantidade) {
  QList<DefinicaoCampo> lista;
  for (int i = 1; i <= quantidade; ++i) lista << campoTexto(QStringLiteral("CAMPO_%1").arg(i));
  return lista;
}

// An unnamed primary key with the unique flag, which the record stores as option byte 3, as in
// EntradaIndice("", "CODIGO", 3).
DefinicaoIndice chave(const QString& campos) { return {QString(), campos, ixPrimario | ixUnico}; }

// A table with a primary key and `secundarios` secondary indexes on a field each.
EstruturaTabela comIndices(int secundarios) {
  // Twenty fields give each secondary index its own field, from CAMPO_2 upward, while the primary
  // stays on CAMPO_1; comIndices(12) thus yields the 13 indexes a record holds.
  EstruturaTabela e{QStringLiteral("T.DB"), campos(20), {chave(QStringLiteral("CAMPO_1"))}};
  for (int i = 1; i <= secundarios; ++i)
    e.indices << DefinicaoIndice{QStringLiteral("IDX_%1").arg(i), QStringLiteral("CAMPO_%1").arg(i + 1), 0};
  return e;
}

// Offset of the index area: the 33-byte table name plus 36 field entries of 39 bytes, 33 + 1404 =
// 1437.
const int InicioIndices = 33 + 36 * 39;
// Entry n of the index area; for example, n = 1 starts at 1437 + 290 = 1727.
QByteArray entradaIndiceDoRegistro(const QByteArray& r, int n) { return r.mid(InicioIndices + n * 290, 290); }

class ArquivoEstrutura : public ::testing::Test {
 protected:
  // Each call writes the same file name in the test's folder, so a second call replaces what the
  // first wrote. A failed open fails the test but still returns the path.
  QString grava(const QByteArray& conteudo) {
    const QString caminho = pasta.filePath(QStringLiteral("PCaravela.est"));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
  }
  QTemporaryDir pasta;
};

// Returns the message of the ErroArquivoEstrutura the reader throws, or "sem erro" when reading
// succeeds, so each case compares one string.
QString mensagemDoErro(const QString& arquivo) {
  try {
    LeArquivoEstrutura(arquivo);
  } catch (const ErroArquivoEstrutura& e) {
    return e.mensagem();
  }
  return QStringLiteral("sem erro");
}
}  // namespace

// Checks both directions: registro writes the expected bytes, including the field type codes and
// the option bytes 3 and 8, and doRegistro reads those bytes back to an equal structure.
TEST(EstruturaTabela, RegistroByteAByte) {
  const EstruturaTabela e{QStringLiteral("PEDIDOS.DB"),
                          {{QStringLiteral("CODIGO"), TipoCampo::Numero, 0, true},
                           {QStringLiteral("NOME"), TipoCampo::Texto, 40, false},
                           {QStringLiteral("OBS"), TipoCampo::Memo, 240, false},
                           {QStringLiteral("MOMENTO"), TipoCampo::DataHora, 0, true}},
                          {chave(QStringLiteral("CODIGO")),
                           {QStringLiteral("IDX_NOME"), QStringLiteral("NOME;MOMENTO"), ixSemCaixa}}};
  const QByteArray esperado =
      registro("PEDIDOS.DB",
               {EntradaCampo("CODIGO", 0, 6, true), EntradaCampo("NOME", 40, 1, false),
                EntradaCampo("OBS", 240, 16, false), EntradaCampo("MOMENTO", 0, 11, true)},
               {EntradaIndice("", "CODIGO", 3), EntradaIndice("IDX_NOME", "NOME;MOMENTO", 8)});
  // Confirms the hand-built layout matches the library's record size before the contents are
  // compared.
  ASSERT_EQ(esperado.size(), TamanhoEstruturaTabela);
  EXPECT_EQ(e.registro(), esperado);
  EXPECT_EQ(EstruturaTabela::doRegistro(esperado), e);
}

TEST(EstruturaTabela, NumerosLittleEndianEBitsAltosDasOpcoesZerados) {
  const EstruturaTabela e{QStringLiteral("T.DB"),
                          {{QStringLiteral("A"), TipoCampo::Texto, 0x01020304, false}},
                          {{QString(), QStringLiteral("A"), 0xFF}}};
  const QByteArray r = e.registro();
  // Offset 66 is the first field's size, after the 33-byte table name and the field's own 33-byte
  // name; 0x01020304 is stored lowest byte first.
  EXPECT_EQ(r.mid(33 + 33, 4), QByteArray::fromHex("04030201"));
  // The last byte of index entry 0 holds the options; 0xFF is written as 0x3F, with its top two
  // bits cleared.
  EXPECT_EQ(uchar(r.at(InicioIndices + 289)), 0x3F);
}

TEST(EstruturaTabela, TrintaESeisCamposOcupamTodasAsEntradas) {
  const EstruturaTabela e{QStringLiteral("T.DB"), campos(36), {chave(QStringLiteral("CAMPO_1"))}};
  const QByteArray r = e.registro();
  // The 36th field's entry starts at 33 + 35 * 39 = 1398 and ends exactly where the index area
  // begins.
  EXPECT_EQ(r.mid(33 + 35 * 39, 39), EntradaCampo("CAMPO_36", 10, 1, false));
  // The field list ends on the primary index's empty name, the first bytes of the index area.
  EXPECT_EQ(r.at(InicioIndices), '\0');
  const EstruturaTabela lida = EstruturaTabela::doRegistro(r);
  EXPECT_EQ(lida.campos, e.campos);
  EXPECT_EQ(lida.indices.size(), 1);
}

TEST(EstruturaTabela, TrintaEOitoCamposGuardamOsPrimeiros36) {
  EstruturaTabela e{QStringLiteral("T.DB"), campos(38), {chave(QStringLiteral("CAMPO_1"))}};
  EstruturaTabela trintaESeis = e;
  trintaESeis.campos = campos(36);
  // Fields past the 36th are dropped without error, so the record equals that of the first 36.
  EXPECT_EQ(e.registro(), trintaESeis.registro());
  EXPECT_EQ(EstruturaTabela::doRegistro(e.registro()).campos, campos(36));
}

TEST(EstruturaTabela, SoChavePrimaria) {
  const EstruturaTabela e{QStringLiteral("T.DB"), campos(3), {chave(QStringLiteral("CAMPO_1;CAMPO_2"))}};
  const QByteArray r = e.registro();
  EXPECT_EQ(entradaIndiceDoRegistro(r, 0), EntradaIndice("", "CAMPO_1;CAMPO_2", 3));
  // An unused index slot stays all zeros.
  EXPECT_EQ(entradaIndiceDoRegistro(r, 1), QByteArray(290, '\0'));
  const EstruturaTabela lida = EstruturaTabela::doRegistro(r);
  ASSERT_EQ(lida.indices.size(), 1);
  EXPECT_TRUE(lida.indices.first().primario());
  EXPECT_TRUE(lida.indices.first().nome.isEmpty());
}

TEST(EstruturaTabela, SemIndiceAEntradaZeroFicaVazia) {
  const EstruturaTabela e{QStringLiteral("T.DB"), campos(3), {}};
  const QByteArray r = e.registro();
  // With no index, all 3770 bytes after the fields are zero, and reading them gives an empty index
  // list.
  EXPECT_EQ(r.mid(InicioIndices), QByteArray(13 * 290, '\0'));
  EXPECT_TRUE(EstruturaTabela::doRegistro(r).indices.isEmpty());
}

TEST(EstruturaTabela, ChavePrimariaVaiParaAEntradaZeroESemNome) {
  EstruturaTabela e = comIndices(1);
  // Lists the secondary first and gives the primary a name, so writing must both reorder the
  // entries and drop that name.
  e.indices.move(0, 1);  // secondary listed first
  e.indices[1].nome = QStringLiteral("PRIMARIO");
  const QByteArray r = e.registro();
  // The primary goes to entry 0 without its name, whatever its place in the list, and the
  // secondary follows in entry 1.
  EXPECT_EQ(entradaIndiceDoRegistro(r, 0), EntradaIndice("", "CAMPO_1", 3));
  EXPECT_EQ(entradaIndiceDoRegistro(r, 1), EntradaIndice("IDX_1", "CAMPO_2", 0));
}

TEST(EstruturaTabela, TrezeIndicesOcupamTodasAsEntradasEUmDecimoQuartoFicaDeFora) {
  // Twelve secondaries plus the primary fill the 13 slots. A 14th index, from comIndices(13), is
  // dropped and gives the same bytes.
  const QByteArray treze = comIndices(12).registro();
  EXPECT_EQ(entradaIndiceDoRegistro(treze, 12), EntradaIndice("IDX_12", "CAMPO_13", 0));
  EXPECT_EQ(treze.size(), TamanhoEstruturaTabela);
  EXPECT_EQ(EstruturaTabela::doRegistro(treze).indices, comIndices(12).indices);
  EXPECT_EQ(comIndices(13).registro(), treze);
}

TEST(EstruturaTabela, NomesLongosSaoCortados) {
  // One character over the 32 a name slot holds; the index's 300-character field list likewise
  // exceeds its 255.
  const QString nome33 = QStringLiteral("N").repeated(33);
  const EstruturaTabela e{nome33,
                          {campoTexto(nome33)},
                          {chave(nome33), {nome33, QStringLiteral("X").repeated(300), 0}}};
  const QByteArray r = e.registro();
  EXPECT_EQ(r.left(33), TextoEstrutura(32, QByteArray(32, 'N')));
  EXPECT_EQ(r.mid(33, 33), TextoEstrutura(32, QByteArray(32, 'N')));
  // Entry 1's name is cut to 32 characters and its field text to 255, which fills the entry's
  // first 33 + 256 bytes.
  EXPECT_EQ(entradaIndiceDoRegistro(r, 1).left(33 + 256), TextoEstrutura(32, QByteArray(32, 'N')) + TextoEstrutura(255, QByteArray(255, 'X')));
  const EstruturaTabela lida = EstruturaTabela::doRegistro(r);
  EXPECT_EQ(lida.tabela, nome33.left(32));
  EXPECT_EQ(lida.campos.first().nome, nome33.left(32));
  EXPECT_EQ(lida.indices.at(1).nome, nome33.left(32));
  EXPECT_EQ(lida.indices.at(1).campos.size(), 255);
}

TEST(EstruturaTabela, TextosEmWindows1252) {
  const EstruturaTabela e{QStringLiteral("DEVOLUÇÃO.DB"), {campoTexto(QStringLiteral("AÇÃO"))}, {}};
  const QByteArray r = e.registro();
  // The name is written as a length byte and then one byte per character; 13 bytes cover the 12
  // characters, so each accented letter takes a single byte.
  EXPECT_EQ(r.left(13), QByteArray::fromHex("0c4445564f4c55c7c34f2e4442"));
  EXPECT_EQ(EstruturaTabela::doRegistro(r), e);
}

TEST(EstruturaTabela, ComprimentosInvalidosNuncaLeemAlemDaEntrada) {
  // Every length byte reads 0xFF, above each slot's capacity. The reader clamps names to 32
  // characters and index fields to 255, and every slot counts as used because no name is empty.
  const EstruturaTabela lida = EstruturaTabela::doRegistro(QByteArray(TamanhoEstruturaTabela, char(0xFF)));
  EXPECT_EQ(lida.tabela.size(), 32);
  ASSERT_EQ(lida.campos.size(), 36);
  EXPECT_EQ(lida.campos.first().nome.size(), 32);
  // Four size bytes of 0xFF read as the signed 32-bit value -1.
  EXPECT_EQ(lida.campos.first().tamanho, -1);
  ASSERT_EQ(lida.indices.size(), 13);
  EXPECT_EQ(lida.indices.last().campos.size(), 255);
  // A short buffer reads as zeros past its end.
  EXPECT_EQ(EstruturaTabela::doRegistro(TextoEstrutura(32, "T.DB")).tabela, QStringLiteral("T.DB"));
}

TEST(EstruturaTabela, DefinicaoSemExtensao) {
  const EstruturaTabela e{QStringLiteral("CLIENTES.DB"), campos(2), {chave(QStringLiteral("CAMPO_1"))}};
  // definicao drops the ".DB" extension from the name, and daDefinicao takes the file name
  // separately to restore it.
  const DefinicaoTabela def = e.definicao();
  EXPECT_EQ(def.nome, QStringLiteral("CLIENTES"));
  EXPECT_EQ(EstruturaTabela::daDefinicao(def, QStringLiteral("CLIENTES.DB")), e);
}

TEST_F(ArquivoEstrutura, RegistroParcialNoFimNaoEhTabela) {
  const EstruturaTabela a{QStringLiteral("A.DB"), campos(2), {}};
  const EstruturaTabela b{QStringLiteral("B.DB"), campos(3), {chave(QStringLiteral("CAMPO_1"))}};
  const QByteArray terceiro = EstruturaTabela{QStringLiteral("C.DB"), campos(1), {}}.registro();
  // The third record, cut to 100 bytes, is ignored; the file yields only the records stored whole.
  const QList<EstruturaTabela> lidas = LeArquivoEstrutura(grava(a.registro() + b.registro() + terceiro.left(100)));
  EXPECT_EQ(lidas, (QList<EstruturaTabela>{a, b}));
}

TEST_F(ArquivoEstrutura, ListaTerminaNoPrimeiroNomeVazio) {
  const QByteArray a = EstruturaTabela{QStringLiteral("A.DB"), campos(2), {}}.registro();
  const QByteArray vazio(TamanhoEstruturaTabela, '\0');
  const QByteArray c = EstruturaTabela{QStringLiteral("C.DB"), campos(1), {}}.registro();
  // An all-zero record ends the list, so the record after it is never read. A file that begins
  // with one reads as no tables.
  const QList<EstruturaTabela> lidas = LeArquivoEstrutura(grava(a + vazio + c));
  ASSERT_EQ(lidas.size(), 1);
  EXPECT_EQ(lidas.first().tabela, QStringLiteral("A.DB"));
  EXPECT_TRUE(LeArquivoEstrutura(grava(vazio + c)).isEmpty());
}

TEST_F(ArquivoEstrutura, ArquivoAusenteVazioOuSemRegistroInteiroEhErroDeEntradaESaida) {
  // A missing file, an empty file and a file one byte short of a record are all errors, and their
  // messages are compared literally.
  EXPECT_EQ(mensagemDoErro(pasta.filePath(QStringLiteral("nao_existe.est"))), QStringLiteral("File not found"));
  EXPECT_EQ(mensagemDoErro(grava(QByteArray())), QStringLiteral("Read beyond end of file"));
  EXPECT_EQ(mensagemDoErro(grava(QByteArray(TamanhoEstruturaTabela - 1, 'A'))),
            QStringLiteral("Read beyond end of file"));
}
