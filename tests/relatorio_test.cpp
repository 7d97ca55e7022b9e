/*
 * Checks how reports are paged, how their texts are fitted to columns, and how they reach a
 * printer. A Relatorio takes a page header callback, group and continuation bands, detail bands
 * and a summary, and paginas() returns each page as lines of positioned cells. AjustaBanda fits
 * one band's cells to their columns by shrinking or wrapping them. MostraRelatorio and
 * GeraRelatorio print through whatever Impressoras::simula set up, which writes a PDF that is then
 * read back. Each test that simulates a printer calls Impressoras::usaSistema before its first
 * assertion, because a failing ASSERT returns at once and would leave the simulation in place.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/Formatos.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/AjusteTexto.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/ImpressaoRelatorio.h"
#include "desk/relatorio/Relatorio.h"
#include "tests/support/PastaDados.h"
#include "tests/support/TextoPdf.h"

namespace {
// A band of one line holding one cell at x 0, in bold when asked.
Banda texto(const QString& t, bool negrito = false) { return Banda().linha({{0, t, negrito}}); }

// Used as the page header callback; the page number in the text shows which page asked for it.
Banda cabecalho(int pagina) { return texto(QStringLiteral("Cabeçalho página %1").arg(pagina)); }

// Reduces a page to its texts: each line becomes its cells' texts joined by one blank, so position
// and font size are ignored. An empty cell still adds its separator, which is why a line of empty
// values reads "Item   () ".
QStringList textos(const QList<LinhaRelatorio>& pagina) {
  QStringList linhas;
  for (const LinhaRelatorio& linha : pagina) {
    QStringList celulas;
    for (const Celula& c : linha) celulas << c.texto;
    linhas << celulas.join(QLatin1Char(' '));
  }
  return linhas;
}
}  // namespace

// With 7 lines a page, page 1 takes the header, the continuation band and two two-line details (6
// lines). A third detail would make 8, so it moves whole to page 2 rather than being split.
TEST(Relatorio, PaginaPorGrupoComContinuacaoEQuebraDeBandaInteira) {
  Relatorio r(QStringLiteral("Teste"), 7);
  r.cabecalho = cabecalho;
  r.iniciaGrupo(texto(QStringLiteral("Grupo A")), texto(QStringLiteral("Continua A")));
  // Each detail has two lines, so a page break inside a band would show up as a page ending on
  // "A3".
  for (int i = 1; i <= 3; ++i) r.detalhe(Banda().linha({{0, QStringLiteral("A%1").arg(i)}}).linha({{0, QStringLiteral("a%1").arg(i)}}));
  r.iniciaGrupo(texto(QStringLiteral("Grupo B")), texto(QStringLiteral("Continua B")));
  r.detalhe(texto(QStringLiteral("B1")));
  // With no continuation band, the group band itself opens the page.
  r.iniciaGrupo(texto(QStringLiteral("Grupo C")), {});
  r.detalhe(texto(QStringLiteral("C1")));
  r.sumario(texto(QStringLiteral("Fim")));
  const auto& p = r.paginas();
  // One page for each group, plus the page that group A's overflow needs.
  ASSERT_EQ(p.size(), 4);
  // The group band gives way to the continuation band at the top of each page.
  EXPECT_EQ(textos(p[0]), QStringList({"Cabeçalho página 1", "Continua A", "A1", "a1", "A2", "a2"}));
  EXPECT_EQ(textos(p[1]), QStringList({"Cabeçalho página 2", "Continua A", "A3", "a3"}));
  // Group B starts a fresh page even though page 2 still had room for its two lines.
  EXPECT_EQ(textos(p[2]), QStringList({"Cabeçalho página 3", "Continua B", "B1"}));
  // The summary follows the last detail on the same page.
  EXPECT_EQ(textos(p[3]), QStringList({"Cabeçalho página 4", "Grupo C", "C1", "Fim"}));
}

// Each text within its column and the page, none overlapping another on any printed line.
void confereColunas(const QList<LinhaRelatorio>& linhas) {
  for (const LinhaRelatorio& linha : linhas) {
    // Each cell's printed span in millimetres, as [start, end]; a right-aligned cell ends at its
    // x.
    QList<std::pair<double, double>> trechos;
    for (const Celula& c : linha) {
      // The width is measured in the font the cell will actually print in, so a cell that was
      // shrunk is measured at its reduced size.
      const double largura = LarguraTextoMm(c.texto, FonteCelula(c));
      EXPECT_LE(largura, c.largura) << c.texto.toStdString();
      trechos.append(c.direita ? std::pair(c.x - largura, c.x) : std::pair(c.x, c.x + largura));
    }
    // Sorting by start means each span only needs to be compared with the one before it.
    std::sort(trechos.begin(), trechos.end());
    for (int i = 0; i < trechos.size(); ++i) {
      EXPECT_GE(trechos[i].first, 0);
      EXPECT_LE(trechos[i].second, LarguraUtilMm);
      if (i > 0) {
        // The comparison is strict, so two spans that touch count as overlapping.
        EXPECT_LT(trechos[i - 1].second, trechos[i].first);
      }
    }
  }
}

// The texts printed at `x`, from the top line down.
QStringList partesEm(const QList<LinhaRelatorio>& linhas, double x) {
  // Parts of a wrapped text keep their column's x, so exact equality picks them out line by line.
  QStringList partes;
  for (const LinhaRelatorio& linha : linhas)
    for (const Celula& c : linha)
      if (c.x == x) partes << c.texto;
  return partes;
}

TEST(Relatorio, TextoAjustadoASuaColuna) {
  // About 250 characters of words with no trailing blank, so joining its wrapped parts with a
  // blank gives it back unchanged.
  const QString motivo = QStringLiteral("embalagem danificada no transporte; ").repeated(7).left(255).trimmed();
  // Sixty eight-digit numbers separated by commas with no blanks; it can only wrap after a comma.
  const QString notas = QStringLiteral("99999901,").repeated(60).chopped(1);
  const QString descricao = QStringLiteral("CLORIDRATO DE VENLAFAXINA 150MG CAPS X30");
  struct Caso {
    const char* nome;
    Celula celula;
    double proxima;       // where the next field of the line starts
    bool quebra;          // printed on more lines than one
    bool reduzido;        // printed smaller than asked
    QString junta;        // between the parts, where the text wrapped
    bool legivel = true;  // printed at a readable size
  } casos[] = {
      {"cabe", {.x = 50, .texto = QStringLiteral("DIPIRONA 500MG"), .negrito = true}, 112, false, false, {}},
      {"fixo reduzido", {.x = 50, .texto = descricao, .negrito = true}, 118, false, true, {}},
      // A column too narrow for its amount still prints it whole: "R$ 10.000," over "00" reads as
      // ten thousand.
      {"dinheiro nunca quebra", {.x = 140, .texto = QStringLiteral("R$ 10.000,00")}, 155, false, true, {}, false},
      {"fixo pequeno demais nunca quebra", {.x = 12, .texto = QStringLiteral("7654321 - ") + descricao.repeated(2)}, 80,
       false, true, {}, false},
      {"livre reduzido numa linha", {.x = 50, .texto = descricao, .negrito = true, .quebra = true}, 118, false, true,
       {}},
      {"livre quebra", {.x = 32, .texto = motivo, .quebra = true}, LarguraUtilMm, true, false, QStringLiteral(" ")},
      {"livre quebra nas vírgulas", {.x = 22, .texto = notas, .quebra = true}, LarguraUtilMm, true, false, {}},
      {"livre quebra nos brancos sem cortar palavra",
       {.x = 98.5, .texto = QStringLiteral("CAIXA COM 30 COMPRIM"), .quebra = true}, 117, true, false,
       QStringLiteral(" ")},
      {"palavra longa reduzida", {.x = 98.5, .texto = QStringLiteral("COMPRIMIDOS REVESTIDOS"), .quebra = true}, 117,
       true, true, QStringLiteral(" ")},
      {"número à direita na coluna", {.x = 137, .texto = QStringLiteral("999999"), .direita = true, .largura = 9},
       150, false, true, {}},
      {"sem onde quebrar", {.x = 170, .texto = QString(40, QLatin1Char('9')), .quebra = true}, LarguraUtilMm, true,
       true, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The label comes first, so the cell under test is always index 1 of the first line.
    LinhaRelatorio linha{{0, QStringLiteral("Rótulo")}, c.celula};
    // The following field limits the column. When proxima is LarguraUtilMm, no field is added and
    // the column runs to the page edge.
    if (c.proxima < LarguraUtilMm) linha << Celula{c.proxima, QStringLiteral("Seguinte")};
    const QList<LinhaRelatorio> linhas = AjustaBanda(Banda().linha(linha)).linhas;
    confereColunas(linhas);
    const QStringList partes = partesEm(linhas, c.celula.x);
    // "Wrapped" means that more than one line came back.
    EXPECT_EQ(linhas.size() > 1, c.quebra);
    EXPECT_EQ(partes.size(), linhas.size());
    // A wrap at a blank drops the blank, so junta is " "; a wrap after a comma keeps the comma on
    // its part, so junta is empty.
    EXPECT_EQ(partes.join(c.junta), c.celula.texto);
    // Only the first part's size is compared with the size the cell asked for.
    EXPECT_EQ(linhas[0][1].pontos < c.celula.pontos, c.reduzido);
    // Below 6 points counts as unreadable; the cases that must keep an amount or code whole accept
    // this.
    EXPECT_EQ(linhas[0][1].pontos >= 6, c.legivel) << linhas[0][1].pontos;
    if (c.celula.texto == notas) {
      // Every part except the last must end at a comma, so no number is split across lines.
      for (const QString& parte : partes.mid(0, partes.size() - 1))
        EXPECT_TRUE(parte.endsWith(QLatin1Char(','))) << "no number cut: " << parte.toStdString();
    }
  }
}

TEST(Relatorio, BandaQueCresceVaiInteiraParaAProximaPagina) {
  // With 8 lines a page, the header and five details leave two lines. The wrapped reason needs
  // more, so its whole band goes to page 2.
  Relatorio r(QStringLiteral("Teste"), 8);
  r.cabecalho = cabecalho;
  for (int i = 1; i <= 5; ++i) r.detalhe(texto(QString::number(i)));
  LinhaRelatorio motivo;
  // The value is passed as TextoLivre so it may wrap under its label.
  Par(motivo, 0, QStringLiteral("Motivo:"), QStringLiteral("palavra ").repeated(80).trimmed(), 20, TextoLivre);
  r.detalhe(Banda().linha(motivo));
  const auto& p = r.paginas();
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(p[0].size(), 6) << "two lines left: too few for the reason";
  ASSERT_GT(p[1].size(), 3) << "the header and the reason's lines";
  EXPECT_EQ(p[1][1][0].texto, "Motivo:");
  // All 80 words arrive across the wrapped lines, with none lost at the page break.
  EXPECT_EQ(textos(p[1]).join(' ').count("palavra"), 80);
}

TEST(Relatorio, SemBandasImprimeUmaPaginaDeCabecalho) {
  // A report with no bands still prints one page carrying only its header.
  Relatorio r(QStringLiteral("Teste"));
  r.cabecalho = cabecalho;
  ASSERT_EQ(r.paginas().size(), 1);
  EXPECT_EQ(textos(r.paginas()[0]), QStringList({"Cabeçalho página 1"}));
}

TEST(Relatorio, DetalhesSemLinhasImprimemUmaBandaEmBranco) {
  // Creates an empty ITENS table in a scratch data folder.
  PastaDados pasta;
  pasta.criaItens();
  Table itens(pasta.banco(), QStringLiteral("ITENS"));
  itens.open();
  Relatorio r(QStringLiteral("Teste"));
  QList<int> numeros;
  // Over a table with no rows, detalhes still calls back once, with 0, so a blank item band is
  // printed.
  r.detalhes(itens, [&](int numero) {
    numeros << numero;
    r.detalhe(Banda().linha(LinhaItem(numero, {}, {}, {})));
  });
  EXPECT_EQ(numeros, QList<int>({0}));
  EXPECT_EQ(textos(r.paginas()[0]), QStringList({"Item   () "}));
}

TEST(Relatorio, PdfLidoDeVoltaComAcentosPaginasEDestino) {
  QTemporaryDir pasta;
  Relatorio r(QStringLiteral("Teste"), 20);
  // Captures the report's date once, so every page header shows the same date; the test compares
  // it with today's date.
  r.cabecalho = [data = r.data()](int pagina) { return CabecalhoPagina(data, QStringLiteral("PEDIDOS DE COMPRA"), pagina); };
  // The group band is empty, so the continuation text prints under the header on both pages.
  r.iniciaGrupo({}, texto(QStringLiteral("Loja 12 - Farmácia São João")));
  for (int i = 1; i <= 30; ++i) {
    LinhaRelatorio linha;
    Par(linha, 0, QStringLiteral("Núm NF"), QString::number(i), 14);
    r.detalhe(Banda().linha(linha));
  }
  const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
  // The simulated printer named Laser writes to arquivo, which MostraRelatorio then prints to.
  Impressoras::simula({QStringLiteral("Laser")}, arquivo);
  MostraRelatorio(r);
  Impressoras::usaSistema();
  const QStringList paginas = PaginasPdf(arquivo);
  ASSERT_EQ(paginas.size(), 2);
  const QString hoje = FormataData(QDate::currentDate());
  for (int i = 0; i < 2; ++i) {
    const QStringList linhas = LinhasPagina(paginas[i]);
    SCOPED_TRACE(linhas.join('\n').toStdString());
    ASSERT_GE(linhas.size(), 4);
    // The first line is the date, a fixed text and the page number.
    EXPECT_EQ(linhas[0], hoje + " ENORva " + QString::number(i + 1));
    EXPECT_EQ(linhas[1], "PEDIDOS DE COMPRA");
    EXPECT_EQ(linhas[2], "Loja 12 - Farmácia São João");
  }
  // The first detail opens page 1 and the last one closes page 2, so no detail is dropped at the
  // break.
  EXPECT_EQ(LinhasPagina(paginas[0])[3], "Núm NF 1");
  EXPECT_EQ(LinhasPagina(paginas[1]).last(), "Núm NF 30");
}

TEST(Relatorio, DestinoQueNaoSeGravaEhFalhaDoRelatorio) {
  // Clears the recorded messages, so the count below only sees what this report produced.
  RespostasMensagem::limpa();
  // The PDF goes to a folder that does not exist, so writing it fails.
  Impressoras::simula({QStringLiteral("Laser")}, QStringLiteral("/nao/existe/r.pdf"));
  GeraRelatorio(QStringLiteral("Geração do relatório de pedidos"), [] { return Relatorio(QStringLiteral("Teste")); });
  Impressoras::usaSistema();
  const auto perguntas = RespostasMensagem::perguntas();
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_EQ(perguntas[0].titulo, "Geração do relatório de pedidos");
  // The error text follows a fixed prefix ending in a carriage return.
  EXPECT_TRUE(perguntas[0].texto.startsWith("Ocorreu o seguinte erro: \r")) << perguntas[0].texto.toStdString();
  EXPECT_EQ(perguntas[0].tipo, mtError);
}
