#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/Formatos.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "core/platform/Impressoras.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/ImpressaoRelatorio.h"
#include "desk/relatorio/Relatorio.h"
#include "tests/support/PastaDados.h"
#include "tests/support/TextoPdf.h"

namespace {
Banda texto(const QString& t, bool negrito = false) { return Banda().linha({{0, t, negrito}}); }

Banda cabecalho(int pagina) { return texto(QStringLiteral("Cabeçalho página %1").arg(pagina)); }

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

TEST(Relatorio, PaginaPorGrupoComContinuacaoEQuebraDeBandaInteira) {
  Relatorio r(QStringLiteral("Teste"), 7);
  r.cabecalho = cabecalho;
  r.iniciaGrupo(texto(QStringLiteral("Grupo A")), texto(QStringLiteral("Continua A")));
  for (int i = 1; i <= 3; ++i) r.detalhe(Banda().linha({{0, QStringLiteral("A%1").arg(i)}}).linha({{0, QStringLiteral("a%1").arg(i)}}));
  r.iniciaGrupo(texto(QStringLiteral("Grupo B")), texto(QStringLiteral("Continua B")));
  r.detalhe(texto(QStringLiteral("B1")));
  r.iniciaGrupo(texto(QStringLiteral("Grupo C")), {});
  r.detalhe(texto(QStringLiteral("C1")));
  r.sumario(texto(QStringLiteral("Fim")));
  const auto& p = r.paginas();
  ASSERT_EQ(p.size(), 4);
  // The group band gives way to the continuation band at the top of each page.
  EXPECT_EQ(textos(p[0]), QStringList({"Cabeçalho página 1", "Continua A", "A1", "a1", "A2", "a2"}));
  EXPECT_EQ(textos(p[1]), QStringList({"Cabeçalho página 2", "Continua A", "A3", "a3"}));
  EXPECT_EQ(textos(p[2]), QStringList({"Cabeçalho página 3", "Continua B", "B1"}));
  EXPECT_EQ(textos(p[3]), QStringList({"Cabeçalho página 4", "Grupo C", "C1", "Fim"}));
}

TEST(Relatorio, SemBandasImprimeUmaPaginaDeCabecalho) {
  Relatorio r(QStringLiteral("Teste"));
  r.cabecalho = cabecalho;
  ASSERT_EQ(r.paginas().size(), 1);
  EXPECT_EQ(textos(r.paginas()[0]), QStringList({"Cabeçalho página 1"}));
}

TEST(Relatorio, DetalhesSemLinhasImprimemUmaBandaEmBranco) {
  PastaDados pasta;
  pasta.criaItens();
  Table itens(pasta.banco(), QStringLiteral("ITENS"));
  itens.open();
  Relatorio r(QStringLiteral("Teste"));
  QList<int> numeros;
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
  r.cabecalho = [data = r.data()](int pagina) { return CabecalhoPagina(data, QStringLiteral("PEDIDOS DE COMPRA"), pagina); };
  r.iniciaGrupo({}, texto(QStringLiteral("Loja 12 - Farmácia São João")));
  for (int i = 1; i <= 30; ++i) {
    LinhaRelatorio linha;
    Par(linha, 0, QStringLiteral("Núm NF"), QString::number(i), 14);
    r.detalhe(Banda().linha(linha));
  }
  const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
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
    EXPECT_EQ(linhas[0], hoje + " ENORva " + QString::number(i + 1));
    EXPECT_EQ(linhas[1], "PEDIDOS DE COMPRA");
    EXPECT_EQ(linhas[2], "Loja 12 - Farmácia São João");
  }
  EXPECT_EQ(LinhasPagina(paginas[0])[3], "Núm NF 1");
  EXPECT_EQ(LinhasPagina(paginas[1]).last(), "Núm NF 30");
}

TEST(Relatorio, DestinoQueNaoSeGravaEhFalhaDoRelatorio) {
  RespostasMensagem::limpa();
  Impressoras::simula({QStringLiteral("Laser")}, QStringLiteral("/nao/existe/r.pdf"));
  GeraRelatorio(QStringLiteral("Geração do relatório de pedidos"), [] { return Relatorio(QStringLiteral("Teste")); });
  Impressoras::usaSistema();
  const auto perguntas = RespostasMensagem::perguntas();
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_EQ(perguntas[0].titulo, "Geração do relatório de pedidos");
  EXPECT_TRUE(perguntas[0].texto.startsWith("Ocorreu o seguinte erro: \r")) << perguntas[0].texto.toStdString();
  EXPECT_EQ(perguntas[0].tipo, mtError);
}
