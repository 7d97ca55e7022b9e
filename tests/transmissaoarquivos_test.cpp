// The files sent to the distributor, compared byte for byte with files written by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/db/Table.h"
#include "tests/support/PastaTransmissao.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/ArquivoComVersao.h"
#include "transmission/ArquivoMensagem.h"
#include "transmission/ArquivoPedido.h"

namespace {
// Joins the lines as Latin-1 bytes, each one ending in CRLF, the last included, so the result
// matches a file whose final line is terminated; an empty list gives empty bytes.
QByteArray crlf(const QStringList& linhas) {
  QByteArray bytes;
  for (const QString& l : linhas) bytes += l.toLatin1() + "\r\n";
  return bytes;
}

// Expected header for salva's default price date: the 14 characters from offset 68 hold that date
// as 15032026100000, and the computer name follows, padded with spaces to 64.
const QString Cabecalho = QStringLiteral("0000123420032026140509000500000000000000OFF4.0.7.0   X2003202614050915032026100000") +
                          QStringLiteral("caixa-01").leftJustified(64);

class ArquivosEnviados : public ::testing::Test {
 protected:
  // Writes the order file of order `numero` of the store; the result of SalvaPedido.
  bool salva(qint64 numero, const QDateTime& precos = QDateTime(QDate(2026, 3, 15), QTime(10, 0))) {
    // The items are bound to the orders table by the three key fields, so once findKey positions
    // the order, only that order's items reach SalvaPedido.
    Table pedidos(pasta.banco(), QStringLiteral("PEDIDOS_DE_VENDA"));
    Table itens(pasta.banco(), QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
    pedidos.open();
    itens.setMasterSource(&pedidos, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"));
    itens.open();
    // EXPECT rather than ASSERT: a missing order is reported, but SalvaPedido still runs and its
    // result is still returned.
    EXPECT_TRUE(pedidos.findKey({ProgramaDesk::Filial, ProgramaDesk::Loja, numero}));
    // In every written line the key's second code comes before its first, as in 1 0001234 0001001
    // 00000000057.
    const ChavePedido chave{QStringLiteral("0001001"), QStringLiteral("0001234"), ComZerosNumero(numero)};
    return SalvaPedido(pedidos, itens, chave, precos, arquivo());
  }
  // Zero-pads the number to the 11-digit order field: 57 gives 00000000057, and 12345678901
  // already fills it.
  static QString ComZerosNumero(qint64 n) { return QString::number(n).rightJustified(11, u'0'); }
  QString arquivo() const { return pasta.trabalho() + QStringLiteral("CPD.TXT"); }

  PastaTransmissao pasta;
};

// An item line is 2, the two codes, the 11-digit order, the 14-digit product, a 5-digit quantity,
// a 14-digit barcode, a 6-digit promotion, the unit price in cents over 9 digits and the discount
// in hundredths over 5; the trailer, 9 plus seven digits, counts every line, itself included, 5
// here.
TEST_F(ArquivosEnviados, PedidoComItensByteAByte) {
  // The second item costs 10,00 for 3, so its unit price of 3,333... is written as 333 cents, and
  // 12,5 percent is written as 01250.
  pasta.criaPedido(57,
                   {{{"CODIGO_DO_PRODUTO", 654321}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 8.0},
                     {"CODIGO_DA_PROM_SOLICITADA", "45"}},
                    {{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0},
                     {"CODIGO_DE_BARRAS", "7891234567890"}, {"DESCONTO_PROMOCAO_SOLIC", 12.5}}},
                   {{"PEDIDO_NEGOCIADO", "123"}});
  ASSERT_TRUE(salva(57));
  // Items by product code; the item without promotion takes the order's negotiated one; a
  // barcode of 13 digits gains a zero, a blank one is zeros; prices round to the nearest cent.
  EXPECT_EQ(PastaTransmissao::leArquivo(arquivo()),
            crlf({Cabecalho, "100012340001001000000000570000000000000000000000000000000",
                  QStringLiteral("2" "0001234" "0001001" "00000000057" "00000000123456" "00003" "07891234567890" "000123"
                                 "000000333" "01250"),
                  QStringLiteral("2" "0001234" "0001001" "00000000057" "00000000654321" "00003" "00000000000000" "000045"
                                 "000000267" "00000"),
                  "90000005"}));
}

// The unit price in cents and the discount are the decimals they stand for, rounded with halves
// away from zero, however the division left them in binary.
TEST_F(ArquivosEnviados, PrecoEDescontoNoMeioArredondamParaCima) {
  const struct {
    double total;
    int quantidade;
    double desconto;
    const char* precoEDesconto;
  } casos[] = {
      {0.29, 2, 0, "000000015" "00000"},  // 14,5 cents
      {0.21, 2, 0, "000000011" "00000"},  // 10,5 cents
      {10.0, 3, 1.005, "000000333" "00101"},
      {0.28, 2, 12.5, "000000014" "01250"},
  };
  // Each case creates and saves its own order, numbered from 61, and reads the CPD.TXT that this
  // save has just rewritten.
  qint64 numero = 60;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.precoEDesconto);
    pasta.criaPedido(++numero, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", c.quantidade},
                                 {"PRECO_TOTAL_ITEM_SOLICITA", c.total}, {"DESCONTO_PROMOCAO_SOLIC", c.desconto}}});
    ASSERT_TRUE(salva(numero));
    // The split leaves an empty last element after the final CRLF; index 2 is the first item line,
    // after the header and the order line.
    const QStringList linhas =
        QString::fromLatin1(PastaTransmissao::leArquivo(arquivo())).split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 3);
    // Column 65 is where the unit price starts, after 1+7+7+11+14+5+14+6 characters; 1,005 as a
    // double lies just below 1,005 yet must give 00101.
    EXPECT_EQ(linhas[2].mid(65), c.precoEDesconto);
  }
}

TEST_F(ArquivosEnviados, PedidoSemItensSemDataDeCatalogoENomesDeComputador) {
  // An order without items yields only the header, the order line and a trailer that counts 3
  // lines.
  pasta.criaPedido(12345678901, {});
  struct Caso {
    QString computador, campo;
  } casos[] = {
      {"  caixa  ", QStringLiteral("caixa").leftJustified(64)},
      {QString(70, u'm'), QString(64, u'm')},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.computador.toStdString());
    // The fixed name fills the header's last field: blanks around it are dropped before padding to
    // 64, and a 70-character name is cut to its first 64.
    AmbienteTransmissao::fixaNomeComputador(caso.computador);
    // A null price date puts 30121899000000 in the header's 14 date characters.
    ASSERT_TRUE(salva(12345678901, {}));
    const QString cabecalho = Cabecalho.left(68) + QStringLiteral("30121899000000") + caso.campo;
    EXPECT_EQ(PastaTransmissao::leArquivo(arquivo()),
              crlf({cabecalho, "100012340001001123456789010000000000000000000000000000000", "90000003"}));
  }
}

TEST_F(ArquivosEnviados, PedidoQueNaoSePodeEscreverNaoDeixaArquivo) {
  const PastaTransmissao::Valores bom{{"QUANTIDADE_SOLICITADA", 1}, {"PRECO_TOTAL_ITEM_SOLICITA", 1.0}};
  struct Caso {
    const char* nome;
    PastaTransmissao::Valores item;
  } casos[] = {
      {"quantidade zero", {{"QUANTIDADE_SOLICITADA", 0}, {"PRECO_TOTAL_ITEM_SOLICITA", 1.0}}},
      {"código de barras com letra", bom + PastaTransmissao::Valores{{"CODIGO_DE_BARRAS", "78912X"}}},
      {"promoção com letra", bom + PastaTransmissao::Valores{{"CODIGO_DA_PROM_SOLICITADA", "PROMO"}}},
  };
  qint64 numero = 1;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    pasta.criaPedido(numero, {caso.item + PastaTransmissao::Valores{{"CODIGO_DO_PRODUTO", 10}}});
    // A stale CPD.TXT is written first, so the absence checked below shows that a failed save
    // deletes the file, not merely that it never created one.
    QFile velho(arquivo());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("de outra tentativa\r\n");
    velho.close();
    // Post-increment gives orders 1, 2 and 3, one per case.
    EXPECT_FALSE(salva(numero++));
    EXPECT_FALSE(QFile::exists(arquivo()));
  }
}

TEST_F(ArquivosEnviados, MensagemCompactadaComSeusCincoCampos) {
  struct Caso {
    const char* retorno;
    const char* esperado;
  } casos[] = {{"S", "Sim"}, {"N", "Nao"}, {"", "Nao"}};
  int ms = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.retorno);
    // Each round moves the clock one more millisecond, which shows as the name's last digit, 3, 4
    // and 5, so every round writes a distinct ZIP.
    AmbienteTransmissao::fixaRelogio(PastaTransmissao::Agora.addMSecs(ms++));
    QString nome;
    SalvaMensagem(pasta.trabalho(),
                  {QStringLiteral("0001234"), QStringLiteral("Sugestão"), QStringLiteral("Ana"),
                   QStringLiteral("Primeira linha\r\nsegunda\nterceira"), QString::fromLatin1(caso.retorno)},
                  nome);
    EXPECT_EQ(nome, QStringLiteral("CMC0001001000123426032014050912%1.ZIP").arg(3 + ms - 1));
    // The type is written in Latin-1, so ã is the single byte E3; a blank return answer gives Nao,
    // as N does.
    QByteArray esperado = "VERSAO=4.0.7.0\r\nTIPO=Sugest\xe3o\r\nCONTATO=Ana\r\nRETORNO_EMAIL=";
    // Both CRLF and a lone LF in the text come out as CRLF, and the content ends with one.
    esperado += QByteArray(caso.esperado) + "\r\nTEXTO=Primeira linha\r\nsegunda\r\nterceira\r\n";
    EXPECT_EQ(PastaTransmissao::conteudoZip(pasta.trabalho() + nome), esperado);
    // The text file that went into the ZIP is not left in the work folder.
    EXPECT_FALSE(QFile::exists(pasta.trabalho() + nome.chopped(4) + ".TXT"));
  }
  QString nome = QStringLiteral("sobra");
  // For a folder that does not exist, the out name comes back empty, replacing the preset value.
  SalvaMensagem(pasta.pasta() + QStringLiteral("nao-existe/"), {QStringLiteral("0001234"), {}, {}, {}, {}}, nome);
  EXPECT_EQ(nome, QString());
}

TEST_F(ArquivosEnviados, ArquivosDoSistemaGerencial) {
  const QByteArray original = "linha 1\r\nlinha 2 sem fim";
  pasta.escreve(QStringLiteral("gerencial=1.txt"), original);
  const QString origem = pasta.pasta() + QStringLiteral("gerencial=1.txt");
  // The copy gains a first line holding the version without dots, then the source bytes unchanged,
  // even without a final line break.
  CopiaComVersao(origem, pasta.trabalho() + QStringLiteral("CTE.TXT"));
  EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + QStringLiteral("CTE.TXT")),
            "VERSAO_ENORVA=4070\r\n" + original);
  // A plain copy over CPD.TXT is byte for byte and leaves the source as it was.
  CopiaArquivo(origem, pasta.trabalho() + QStringLiteral("CPD.TXT"));
  EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + QStringLiteral("CPD.TXT")), original);
  EXPECT_EQ(PastaTransmissao::leArquivo(origem), original);
  // A missing source throws instead of returning.
  EXPECT_ANY_THROW(CopiaArquivo(pasta.pasta() + QStringLiteral("falta.txt"), pasta.trabalho() + QStringLiteral("X")));
}
}  // namespace
