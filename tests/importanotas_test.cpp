/*
 * Tests the import of invoice-mirror packages ("40_CEN") and electronic-invoice mirror packages
 * ("40_CNE") against a scratch folder and database owned by PastaImportacao. Each test has
 * `pasta.gera` write packages, reads back the JSON it returns describing what was generated, runs
 * the import and compares table rows, log lines, files left in the folder and files moved to
 * Rejeitados against that JSON. The fixture picks the store or installer routine from the edition
 * and renders table rows as text. It can also rewrite one record of a package before import, which
 * produces repeated or unreadable content for the failure cases.
 */
#include "core/importacao/ImportaNotas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Table.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Store code handed to the generator; messages show it padded to seven digits, so "1234" appears
// as "0001234".
const QString kLoja = QStringLiteral("1234");

// The generator writes dates as ddMMyyyy text; a missing or non-string value gives an empty string
// and so an invalid QDate.
QDate dia(const QJsonValue& v) { return QDate::fromString(v.toString(), "ddMMyyyy"); }

class Notas : public ::testing::Test {
 protected:
  // Imports the "40_CEN" packages with the routine of the edition: Loja uses
  // AtualizaEspelhoNotaFiscal and any other edition uses the installer routine. Returns the error
  // text, which is empty when every package was imported.
  QString importa(EdicaoImportacao edicao = EdicaoImportacao::Loja) {
    return pasta.importa(
        QStringLiteral("40_CEN"),
        edicao == EdicaoImportacao::Loja ? AtualizaEspelhoNotaFiscal : AtualizaEspelhoNotaFiscalInstalador, edicao);
  }
  // Same for "40_CNE" packages, without an edition argument.
  QString importaNFe() { return pasta.importa(QStringLiteral("40_CNE"), AtualizaEspelhoNFe); }

  // Rows of a table as "FIELD=value" texts of the fields asked, in key order.
  QStringList linhas(const QString& tabela, const QStringList& campos) {
    Table t(pasta.banco(), tabela);
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next()) {
      QStringList valores;
      // Each field goes through asString, so dates and decimals come out in the table layer's text
      // form; the expectations below are therefore built with "dd/MM/yyyy" and a decimal comma.
      for (const QString& c : campos) valores << c + '=' + t.fieldByName(c).asString();
      l << valores.join(' ');
    }
    return l;
  }
  int quantas(const QString& tabela) { return pasta.linhasDaTabela(tabela); }
  // Total rows across the five tables an invoice import writes; zero, or an unchanged count, means
  // nothing from the package was kept.
  int invoiceRows() {
    int n = 0;
    for (const char* t :
         {"NOTAS_FISCAIS", "ITENS_DA_NOTA_FISCAL", "TITULOS_NOTA_FISCAL", "TITULOS_PAGAR", "LOTES_DO_PRODUTO"})
      n += quantas(t);
    return n;
  }
  // The package's text with one record changed, packed again under the same name.
  void altera(const QString& pacote, const std::function<void(QList<QByteArray>&)>& mudanca) {
    // Splitting on '\n' leaves any '\r' on each record and joining restores it, so only the record
    // the callback touches differs from the generated package.
    QList<QByteArray> registros = pasta.conteudo(pacote).split('\n');
    mudanca(registros);
    pasta.pacote(pacote, registros.join('\n'));
  }

  // Owns the folder and database; gtest builds a fresh fixture, and so a fresh folder, for each
  // TEST_F.
  PastaImportacao pasta;
};
}  // namespace

// One invoice with 3 items, 2 batches per item and 2 bills, imported by the store edition.
TEST_F(Notas, NotaGeradaComTitulosItensELotes) {
  const QJsonObject g = pasta.gera({"nota", "--loja", kLoja, "--itens", "3", "--lotes", "2", "--titulos", "2"});
  const QJsonObject nota = g["nota"].toObject();
  EXPECT_EQ(importa(), "");
  // A successful import removes the package and raises none of the store, order or product flags.
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  EXPECT_FALSE(pasta.alteracoes.Lojas || pasta.alteracoes.Pedidos || pasta.alteracoes.Produtos);

  Table notas(pasta.banco(), "NOTAS_FISCAIS");
  notas.open();
  // NOTAS_FISCAIS is keyed by branch, store, the generator's "reduzido", number and issue date;
  // the assertion positions the table on that row for the field checks below.
  ASSERT_TRUE(notas.findKey({ProgramaDesk::Filial, ProgramaDesk::Loja, nota["reduzido"].toInteger(),
                             nota["numero"].toInteger(), dia(nota["emissao"])}));
  for (const char* campo : {"VALOR_LIQUIDO_DA_NOTA", "VALOR_TOTAL_DA_NOTA", "VALOR_ICMS_TOTAL", "VALOR_ST",
                            "VALOR_FRETE", "VALOR_DESCONTO_ITEM", "VALOR_ICMS_COM_ST"})
    EXPECT_NEAR(notas.fieldByName(campo).asFloat(), nota[campo].toDouble(), 0.001) << campo;
  for (const char* campo : {"CODIGO_CFOP1", "NOME_PROGRAMA_OL", "CHAVE_DE_ACESSO", "CHAVE_DE_DADOS"})
    EXPECT_EQ(notas.fieldByName(campo).asString(), nota[campo].toString()) << campo;

  const QJsonArray titulos = g["titulos"].toArray();
  ASSERT_EQ(titulos.size(), 2);
  QStringList esperados;
  // Each expectation mirrors the text `linhas` produces; the value's '.' becomes ',' so that, for
  // example, 123.45 matches "123,45".
  for (const QJsonValue t : titulos)
    esperados << QString("SEQUENCIA_DO_TITULO=%1 PRAZO=%2 DATA_DE_VENCIMENTO_TITULO=%3 VALOR_DO_TITULO=%4")
                     .arg(t["sequencia"].toInt())
                     .arg(t["prazo"].toInt())
                     .arg(dia(t["vencimento"]).toString("dd/MM/yyyy"))
                     .arg(QString::number(t["valor"].toDouble()).replace('.', ','));
  EXPECT_EQ(
      linhas("TITULOS_NOTA_FISCAL", {"SEQUENCIA_DO_TITULO", "PRAZO", "DATA_DE_VENCIMENTO_TITULO", "VALOR_DO_TITULO"}),
      esperados);
  // One bill to pay for the bill's number and series, with the invoice's issue date.
  EXPECT_EQ(
      linhas("TITULOS_PAGAR", {"NUMERO_BASE_TITULO", "TIPO_DE_TITULO", "DATA_DE_EMISSAO", "CODIGO_DA_ENT_COMERCIAL_2"}),
      QStringList{QString("NUMERO_BASE_TITULO=%1 TIPO_DE_TITULO=2 DATA_DE_EMISSAO=%2 CODIGO_DA_ENT_COMERCIAL_2=1234")
                      .arg(titulos[0]["numero"].toInteger())
                      .arg(dia(nota["emissao"]).toString("dd/MM/yyyy"))});

  // Each item with its first batch only.
  Table itens(pasta.banco(), "ITENS_DA_NOTA_FISCAL");
  itens.open();
  Table lotes(pasta.banco(), "LOTES_DO_PRODUTO");
  lotes.open();
  const QJsonArray geradosItens = g["itens"].toArray();
  ASSERT_EQ(geradosItens.size(), 3);
  // Six batches were generated, yet only three rows are written: one per item.
  EXPECT_EQ(itens.recordCount(), 3);
  EXPECT_EQ(lotes.recordCount(), 3);
  for (const QJsonValue v : geradosItens) {
    const QJsonObject item = v.toObject();
    SCOPED_TRACE(item["produto"].toInteger());
    ASSERT_TRUE(itens.locate("CODIGO_DO_PRODUTO", {item["produto"].toInteger()}));
    EXPECT_EQ(itens.fieldByName("QUANTIDADE").asInteger(), item["quantidade"].toInt());
    for (const char* campo :
         {"PRECO_FABRICA", "ALIQUOTA_ICMS", "VALOR_TOTAL_ITEM", "PERCENTUAL_DESC_PROMOC", "VALOR_ICMS_ST"})
      EXPECT_NEAR(itens.fieldByName(campo).asFloat(), item[campo].toDouble(), 0.001) << campo;
    const QJsonObject primeiro = item["lotes"][0].toObject();
    ASSERT_TRUE(lotes.locate("CODIGO_DO_PRODUTO", {item["produto"].toInteger()}));
    EXPECT_EQ(lotes.fieldByName("NUMERO_LOTE_ORIGEM").asString(), primeiro["lote"].toString());
    EXPECT_EQ(lotes.fieldByName("DATA_FABRICACAO_LOTE_ITEM").asDate(), dia(primeiro["fabricacao"]));
    EXPECT_EQ(lotes.fieldByName("DATA_VALIDADE_LOTE_ITEM").asDate(), dia(primeiro["validade"]));
    EXPECT_EQ(lotes.fieldByName("DATA_ENTRADA_NORVA").asDate(), dia(primeiro["entrada"]));
    // The store edition leaves SEQUENCIA empty; the installer test below expects it numbered.
    EXPECT_TRUE(lotes.fieldByName("SEQUENCIA").isNull());
  }
  // The invoice number is padded to eight digits with zeros, e.g. 4242 becomes "00004242".
  EXPECT_EQ(pasta.log().last(), QString("Espelho da nota fiscal %1 da loja 0001234 atualizado")
                                    .arg(nota["numero"].toInteger(), 8, 10, QChar('0')));
}

// An invoice already registered is reported and adds no row, and its package still leaves the
// folder instead of waiting for another run.
TEST_F(Notas, MesmaNotaDuasVezes) {
  pasta.gera({"nota", "--loja", kLoja, "--numero", "4242"});
  ASSERT_EQ(importa(), "");
  const int antes = invoiceRows();
  // Same arguments, so the same content under the same number.
  pasta.gera({"nota", "--loja", kLoja, "--numero", "4242"});  // the same package again
  EXPECT_EQ(importa(), "Nota fiscal 00004242 da loja 0001234 já cadastrada");
  EXPECT_EQ(invoiceRows(), antes);
  EXPECT_TRUE(pasta.arquivos().isEmpty());
}

// Two invoices from different seeds share bill 777: each keeps its own invoice bill row, but they
// share one payable row.
TEST_F(Notas, TituloDeDuasNotasEhUmTituloAPagar) {
  pasta.gera({"nota", "--loja", kLoja, "--numero", "1", "--titulos", "1", "--titulo", "777"});
  pasta.gera({"--semente", "2", "nota", "--loja", kLoja, "--numero", "2", "--titulos", "1", "--titulo", "777"});
  EXPECT_EQ(importa(), "");
  EXPECT_EQ(quantas("NOTAS_FISCAIS"), 2);
  EXPECT_EQ(quantas("TITULOS_NOTA_FISCAL"), 2);
  EXPECT_EQ(quantas("TITULOS_PAGAR"), 1);
}

// A bill record repeated inside the package is reported by the store edition and passed over in
// silence by the installer; in both editions the invoice is still written.
TEST_F(Notas, TituloRepetidoNoArquivo) {
  const struct {
    EdicaoImportacao edicao;
    bool relatado;
  } casos[] = {{EdicaoImportacao::Loja, true}, {EdicaoImportacao::Instalador, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.relatado);
    const QJsonObject g =
        pasta.gera({"nota", "--loja", kLoja, "--titulos", "1", "--titulo", "555", "--numero", c.relatado ? "1" : "2"});
    // Inserts a copy of the record at index 1 directly after it; the expected message shows that
    // this record is the bill.
    altera(g["nome"].toString(), [](QList<QByteArray>& registros) { registros.insert(1, registros[1]); });
    EXPECT_EQ(importa(c.edicao), c.relatado ? "Título 00000555/0001 da loja 0001234 já cadastrado" : "");
    EXPECT_TRUE(pasta.arquivos().isEmpty());
  }
  // The invoices were written whole, each with its one bill.
  EXPECT_EQ(quantas("NOTAS_FISCAIS"), 2);
  EXPECT_EQ(quantas("TITULOS_NOTA_FISCAL"), 2);
  // Six item rows across the two invoices confirm that neither invoice lost its items.
  EXPECT_EQ(quantas("ITENS_DA_NOTA_FISCAL"), 6);
}

// The installer edition keeps every batch of an item. An item without batches gets one row with
// sequence 1, the item's whole quantity and empty batch number and entry date.
TEST_F(Notas, InstaladorGuardaTodosOsLotesEDaUmAoItemSemLote) {
  for (const char* lotes : {"2", "0"}) {
    SCOPED_TRACE(lotes);
    {
      Table t(pasta.banco(), "LOTES_DO_PRODUTO");
      t.open();
      // Each round counts only its own batch rows; the inner block closes the table before the
      // import runs.
      t.emptyTable();
    }
    // The invoice number reuses the batch count ("2", then "0"), so the two rounds import
    // different invoices.
    const QJsonObject g = pasta.gera({"nota", "--loja", kLoja, "--itens", "2", "--lotes", lotes, "--numero", lotes});
    EXPECT_EQ(importa(EdicaoImportacao::Instalador), "");
    QStringList esperados;
    const QString linha("CODIGO_DO_PRODUTO=%1 SEQUENCIA=%2 QUANTIDADE=%3 NUMERO_LOTE_ORIGEM=%4 DATA_ENTRADA_NORVA=%5");
    for (const QJsonValue item : g["itens"].toArray()) {
      const qint64 produto = item["produto"].toInteger();
      for (const QJsonValue l : item["lotes"].toArray())
        esperados << linha.arg(produto)
                         .arg(l["sequencia"].toInt())
                         .arg(l["quantidade"].toInt())
                         .arg(l["lote"].toString(), dia(l["entrada"]).toString("dd/MM/yyyy"));
      // An item without batches gets one of its whole quantity.
      if (item["lotes"].toArray().isEmpty())
        esperados << linha.arg(produto).arg(1).arg(item["quantidade"].toInt()).arg("", "");
    }
    // 2 items × 2 batches = 4 rows, or 2 items × 1 made-up batch = 2 rows.
    ASSERT_EQ(esperados.size(), QString(lotes) == "2" ? 4 : 2);
    QStringList obtidos = linhas("LOTES_DO_PRODUTO", {"CODIGO_DO_PRODUTO", "SEQUENCIA", "QUANTIDADE",
                                                      "NUMERO_LOTE_ORIGEM", "DATA_ENTRADA_NORVA"});
    // `linhas` returns rows in key order, which need not follow the generator's order, so both
    // lists are sorted.
    obtidos.sort();
    esperados.sort();
    EXPECT_EQ(obtidos, esperados);
  }
}

// A store missing from the system refuses the whole invoice; the package still leaves the work
// folder.
TEST_F(Notas, LojaNaoCadastrada) {
  pasta.gera({"nota", "--loja", "9999"});
  EXPECT_EQ(importa(), "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001");
  EXPECT_EQ(invoiceRows(), 0);
  EXPECT_TRUE(pasta.arquivos().isEmpty());
}

// Each case damages one record of an invoice with 3 items. The expected result is an error
// starting with the case's text, no row in any invoice table and the package moved to Rejeitados.
TEST_F(Notas, NotaEhGravadaInteiraOuNada) {
  const struct {
    const char* caso;
    char tipo;  // the record changed
    std::function<void(QByteArray&)> mudanca;
    QString inicio;  // of the error
  } casos[] = {
      {"data de lote inválida", '5', [](QByteArray& r) { r.replace(85, 8, "31022026"); }, "Erro ao atualizar lote "},
      {"valor de item com letra", '3', [](QByteArray& r) { r.replace(73, 1, "X"); }, "Erro ao atualizar item "},
      {"item repetido", '3', {}, "Item "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Clearing Rejeitados each round makes `rejeitados()` list only this round's package.
    QDir(pasta.pasta() + "Rejeitados").removeRecursively();
    const QString nome = pasta.gera({"nota", "--loja", kLoja, "--itens", "3"})["nome"].toString();
    altera(nome, [&](QList<QByteArray>& registros) {
      // The last record of the kind, so that the invoice and its first items are written before it.
      for (qsizetype i = registros.size() - 1; i >= 0; --i) {
        if (registros[i].startsWith(c.tipo)) {
          // A case without a change duplicates the record instead, which gives a repeated item.
          if (c.mudanca)
            c.mudanca(registros[i]);
          else
            registros.insert(i, registros[i]);
          // Stops at the first match from the end, so exactly one record is altered.
          return;
        }
      }
    });
    const QString erros = importa();
    EXPECT_TRUE(erros.startsWith(c.inicio)) << erros.toStdString();
    EXPECT_EQ(invoiceRows(), 0);
    EXPECT_TRUE(pasta.arquivos().isEmpty());
    EXPECT_EQ(pasta.rejeitados(), QStringList{nome});
  }
}

// A package the routine does not recognise gives no error text, yet it is still moved to
// Rejeitados with nothing written.
TEST_F(Notas, ArquivoSemOFFNaoEhReconhecido) {
  QFile f(TEST_DATA_DIR "/pacotes/nota_sem_off.txt");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The name carries the "40_CEN" kind, so the invoice routine picks the package up.
  pasta.pacote("40_CEN00010010001234000000421301202.ZIP", f.readAll());
  EXPECT_EQ(importa(), "");
  EXPECT_EQ(pasta.rejeitados().size(), 1);
  EXPECT_EQ(invoiceRows(), 0);
}

// The same 44-digit key is imported twice with different seeds. Each import writes
// NFe/NFE<key>.XML, and the second XML replaces the first byte for byte.
TEST_F(Notas, EspelhoEletronicoVaiParaNFeESubstituiOAnterior) {
  const QString chave = "33260312345678000199550010000424211000424210";
  for (int vez = 1; vez <= 2; ++vez) {
    const QJsonObject g = pasta.gera({"--semente", QString::number(vez), "nfe", "--loja", kLoja, "--chave", chave});
    EXPECT_EQ(importaNFe(), "");
    QFile xml(pasta.pasta() + "NFe/NFE" + chave + ".XML");
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // The generator's XML is compared as Latin-1 bytes against the file's raw contents.
    EXPECT_EQ(xml.readAll(), g["xml"].toString().toLatin1());
  }
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  EXPECT_EQ(pasta.log().count("Espelho de nota eletrônica NFE" + chave + ".XML da loja 0001234 recebido"), 2);
}

// A key with a letter, a relative path and a 43-digit key are each rejected with the same message,
// and nothing reaches the NFe folder.
TEST_F(Notas, ChaveDoEspelhoEletronicoTem44Digitos) {
  for (const QString& chave : {QString("3326031234567800019955001000042421100042421A"), QString("../../PCaravela"),
                               QString("3326031234567800019955001000042421100042421")}) {
    SCOPED_TRACE(chave.toStdString());
    QDir(pasta.pasta() + "Rejeitados").removeRecursively();
    // '/' becomes '_' so that the key fits in a file name; the key part is still not 44 digits.
    const QString nome = "40_CNE00010010001234" + QString(chave).replace('/', '_') + ".ZIP";
    pasta.pacote(nome, "<nfeProc/>");
    EXPECT_TRUE(importaNFe().contains("chave de acesso de 44 dígitos"));
    EXPECT_EQ(pasta.rejeitados(), QStringList{nome});
    EXPECT_TRUE(QDir(pasta.pasta() + "NFe").entryList(QDir::Files).isEmpty());
  }
}

// A plain file named NFe stops the folder from being created, so the copy fails.
TEST_F(Notas, CopiaQueFalhaDeixaOPacote) {
  QFile bloqueio(pasta.pasta() + "NFe");  // a file where the folder should be
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  const QString nome = pasta.gera({"nfe", "--loja", kLoja})["nome"].toString();
  EXPECT_TRUE(importaNFe().startsWith("Erro ao gravar o espelho de nota eletrônica NFE"));
  // After a failed copy the package is kept for the next run rather than rejected.
  EXPECT_EQ(pasta.arquivos(), QStringList{nome});
}
