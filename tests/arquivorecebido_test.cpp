/*
 * Tests the reader of received text files: decoding Windows-1252 bytes to text, splitting lines
 * either on any line ending or only on CR LF, refusing files over the byte or line limits, and
 * reading fixed-position fields as text, integers, hundredths, dates and date-times. Each refusal
 * is an ErroConteudo, and the helper recusa captures its message so that each test can compare the
 * exact Portuguese wording. The fixture writes every content to one fixed file name in a temporary
 * folder, so each call to grava replaces the previous file, and the expected messages quote that
 * name.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/db/Conversoes.h"
#include "core/importacao/ArquivoRecebido.h"
#include "tests/support/QtPrint.h"

namespace {
using Linha = ArquivoRecebido::Linha;

// The message of the ErroConteudo that `f` raises; empty when it raises none.
template <typename F>
QString recusa(F f) {
  // Only ErroConteudo is caught here, so any other exception escapes and fails the test; a call
  // that throws nothing falls through to the empty QString, which no expected message equals.
  try {
    f();
  } catch (const ErroConteudo& e) {
    return e.mensagem();
  }
  return {};
}

class ArquivoRecebidoTeste : public ::testing::Test {
 protected:
  QString grava(const QByteArray& conteudo) {
    // The same name serves every call, so a second write replaces the first file's content rather
    // than adding a file.
    const QString caminho = dir.filePath("40_CRP0001001000123400000000042.TXT");
    QFile f(caminho);
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void, and this one returns the path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
  }
  // QTemporaryDir deletes the folder and everything grava wrote when the fixture is destroyed
  // after each test.
  QTemporaryDir dir;
};
}  // namespace

TEST(ArquivoRecebido, DecodificaWindows1252) {
  // The literal is split after \xC7 because "\xC7A" would read A as a further hex digit of the
  // same escape.
  EXPECT_EQ(ArquivoRecebido::decodifica("LICEN\xC7" "A SANIT\xC1RIA"), QString::fromUtf8("LICENÇA SANITÁRIA"));
  // Bytes 0x80 to 0x9F are printable signs in Windows-1252 and control codes in Latin-1, so this
  // checks that the code page is really Windows-1252.
  EXPECT_EQ(ArquivoRecebido::decodifica("\x80 \x93x\x94 \x96 \x9C"), QString::fromUtf8("€ “x” – œ"));
  // The bytes the code page leaves undefined do not disappear.
  EXPECT_EQ(ArquivoRecebido::decodifica("\x81\x8D").size(), 2);
}

// Each input is read in both modes. Under Qualquer, CR LF, a lone LF and a lone CR each end a
// line. Under SoCrLf only CR LF does, and lone CR or LF stay in the text. A final terminator never
// adds an empty line. Worked case "a\r\r\nb\n\r\n": under Qualquer the CR ends a, the CR LF ends
// an empty line, the LF ends b and the last CR LF ends another empty line. Under SoCrLf only the
// two CR LF pairs split, giving "a\r" and "b\n".
TEST_F(ArquivoRecebidoTeste, DivideLinhas) {
  using Fim = ArquivoRecebido::FimDeLinha;
  const struct {
    const char* texto;
    QStringList qualquer, soCrLf;
  } casos[] = {
      {"", {}, {}},
      {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"a\r\nb", {"a", "b"}, {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}, {"a", "", "b"}},
      {"a\nb\rc", {"a", "b", "c"}, {"a\nb\rc"}},
      {"a\r\r\nb\n\r\n", {"a", "", "b", ""}, {"a\r", "b\n"}},
      {"\r\n", {""}, {""}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const QString caminho = grava(c.texto);
    for (const auto& [fim, esperadas] : {std::pair{Fim::Qualquer, c.qualquer}, std::pair{Fim::SoCrLf, c.soCrLf}}) {
      // A new reader per mode over the same file, since the mode is fixed at construction.
      const ArquivoRecebido arquivo(caminho, fim);
      QStringList linhas;
      for (int i = 0; i < arquivo.quantidade(); ++i) linhas << arquivo.linha(i).texto();
      EXPECT_EQ(linhas, esperadas);
    }
  }
}

TEST_F(ArquivoRecebidoTeste, ArquivoGrandeDemaisEhRecusadoSemSerLido) {
  {
    // The inner braces close the QFile before the reader opens the file.
    QFile f(grava(""));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(ArquivoRecebido::TamanhoMaximo + 1));  // sparse: no disk taken
  }
  // The message quotes 67108865, that is TamanhoMaximo + 1, so TamanhoMaximo is 67108864 bytes.
  EXPECT_EQ(recusa([&] { ArquivoRecebido(dir.filePath("40_CRP0001001000123400000000042.TXT")); }),
            QString::fromUtf8("Arquivo 40_CRP0001001000123400000000042.TXT: 67108865 bytes, acima do limite de "
                              "67108864 bytes de um arquivo recebido"));

  // LinhasMaximas LF bytes make exactly LinhasMaximas lines, because the last LF adds no empty
  // line. One more LF, or any text after the last LF, makes one line too many and brings the
  // refusal.
  const QByteArray linhas(ArquivoRecebido::LinhasMaximas, '\n');
  EXPECT_EQ(ArquivoRecebido(grava(linhas)).quantidade(), ArquivoRecebido::LinhasMaximas);
  for (const QByteArray& demais : {linhas + "\n", linhas + "x"})
    EXPECT_EQ(recusa([&] { ArquivoRecebido(grava(demais)); }),
              QString::fromUtf8("Arquivo 40_CRP0001001000123400000000042.TXT: mais de 8388608 linhas, o limite de um "
                                "arquivo recebido"));
}

TEST_F(ArquivoRecebidoTeste, PosicoesContadasDepoisDeDecodificar) {
  // One byte per character: the field after the accented word starts where the layout says.
  const ArquivoRecebido arquivo(grava("2LICEN\xC7" "A  00003\r\n2ABC\r\n"));
  EXPECT_EQ(arquivo.nome(), "40_CRP0001001000123400000000042.TXT");
  ASSERT_EQ(arquivo.quantidade(), 2);
  const Linha linha = arquivo.linha(0);
  EXPECT_EQ(linha.tipo(), u'2');
  EXPECT_EQ(linha.campo(2, 9), QString::fromUtf8("LICENÇA  "));
  EXPECT_EQ(linha.textoAparado(2, 9), QString::fromUtf8("LICENÇA"));
  EXPECT_EQ(linha.inteiro(11, 5), 3);
}

TEST(ArquivoRecebido, CamposNumericos) {
  // Positions are 1-based: 2-7 "000123" gives 123; 8-12 " 42  " gives 42; 13-20 "-0000150" gives
  // -150; 21-23 "+07" gives 7; 24-38, fifteen digits "000000000012345", give 12345 hundredths,
  // that is 123.45.
  const Linha linha("X.TXT", 3, "1000123 42  -0000150+07000000000012345");
  EXPECT_EQ(linha.inteiro(2, 6), 123);
  EXPECT_EQ(linha.inteiro(8, 5), 42);  // blanks around the digits
  EXPECT_EQ(linha.inteiro(13, 8), -150);
  EXPECT_EQ(linha.inteiro(21, 3), 7);
  EXPECT_DOUBLE_EQ(linha.centesimos(24, 15), 123.45);
}

TEST(ArquivoRecebido, RecusaCampoQueNaoEhNumero) {
  // The line is 17 characters long. Letters among the digits, an all-blank field, a lone sign, and
  // a field past the end, which reads as blanks, are all refused. A one-character field is
  // reported as "posição" and a wider one as "posições a to b".
  const Linha linha("40_CRP.TXT", 4, "200A03     -   12");
  const struct {
    int posicao, largura;
    const char* mensagem;
  } casos[] = {
      {2, 5, "Arquivo 40_CRP.TXT, linha 4: \"00A03\" (posições 2 a 6) não é um número"},
      {7, 5, "Arquivo 40_CRP.TXT, linha 4: \"     \" (posições 7 a 11) não é um número"},
      {12, 2, "Arquivo 40_CRP.TXT, linha 4: \"- \" (posições 12 a 13) não é um número"},
      {14, 1, "Arquivo 40_CRP.TXT, linha 4: \" \" (posição 14) não é um número"},
      {18, 3, "Arquivo 40_CRP.TXT, linha 4: \"   \" (posições 18 a 20) não é um número"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(recusa([&] { linha.inteiro(c.posicao, c.largura); }), QString::fromUtf8(c.mensagem)) << c.posicao;
}

TEST(ArquivoRecebido, LinhaCurtaTemBrancosNoQueFalta) {
  // Distributors cut trailing blanks: each field then takes its own rule for blanks.
  const Linha linha("40_CPE.TXT", 1, "1234 12");
  EXPECT_EQ(linha.campo(6, 4), "12  ");
  EXPECT_EQ(linha.campo(8, 1), " ");
  EXPECT_EQ(linha.campo(20, 3), "   ");
  EXPECT_EQ(linha.textoAparado(6, 10), "12");
  EXPECT_EQ(linha.inteiro(5, 6), 12);
  EXPECT_EQ(recusa([&] { linha.data(6); }),
            QString::fromUtf8("Arquivo 40_CPE.TXT, linha 1: \"12      \" (posições 6 a 13) não é uma data ddmmaaaa"));
}

TEST(ArquivoRecebido, DataHora) {
  const Linha linha("X.TXT", 1, "");
  EXPECT_EQ(linha.dataHora("05032024143059", "quando"), DataHora(QDate(2024, 3, 5), QTime(14, 30, 59)));
  // In order, the refused values are: 31 February, hour 25, 13 digits, 15 digits, a letter, and an
  // empty value. The label passed to dataHora takes the place of the positions in the message.
  for (const char* errada : {"31022024100000", "05032024250000", "0503202414305", "050320241430591", "0503202414305A", ""})
    EXPECT_EQ(recusa([&] { linha.dataHora(errada, "quando"); }),
              QString::fromUtf8("Arquivo X.TXT, linha 1: \"%1\" (quando) não é uma data e hora ddmmaaaahhmmss").arg(errada))
        << errada;
}

TEST_F(ArquivoRecebidoTeste, ArquivoAusenteNaoPodeSerLido) {
  // A missing file is refused with its own message, while an existing empty file is read and
  // reports vazio().
  EXPECT_EQ(recusa([&] { ArquivoRecebido(dir.filePath("40_CAO.TXT")); }),
            QString::fromUtf8("Arquivo 40_CAO.TXT não encontrado!"));
  EXPECT_TRUE(ArquivoRecebido(grava("")).vazio());
}
