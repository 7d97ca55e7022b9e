// Sales statistics: sums per OL program over real invoice tables, the marks of the pie and the
// window offscreen. This program brings its own main so that the offscreen platform starts with
// the screen of a common pharmacy PC, 1024x768.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "desk/notas/EstatisticasOL.h"
#include "desk/notas/TfrmEstatisticasOL.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/TelaOffscreen.h"
#include "tests/support/TextoInteiro.h"

namespace {
using Fatia = EstatisticasOL::Fatia;

// The screen of a common pharmacy PC.
constexpr QSize Tela(1024, 768);

constexpr int LojaA = 1234;
constexpr int LojaB = 5678;

// Three programs over two stores in three days, and one invoice without a program.
class EstatisticasOLTest : public PastaInstalada {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // Gross totals per program are A 150, B 225.5 and C 300. For LojaA alone, net is A 90 and B
    // 180 + 20 = 200. The invoice with no program (999) must never count.
    nota(LojaA, 1, 10, "Programa A", 100, 90);
    nota(LojaB, 2, 11, "Programa A", 50, 45);
    nota(LojaA, 3, 11, "Programa B", 200, 180);
    nota(LojaA, 4, 12, "Programa B", 25.5, 20);
    nota(LojaB, 5, 12, "Programa C", 300, 250);
    nota(LojaA, 6, 11, {}, 999, 999);
  }
  // programa is a QVariant, so an empty one inserts a null program.
  void nota(int loja, double numero, int dia, const QVariant& programa, double bruto, double liquido) {
    insere("NOTAS_FISCAIS", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                             {"CODIGO_DA_ENT_COMERCIAL_2", loja},
                             {"CODIGO_REDUZIDO", 1},
                             {"NUMERO_NOTA_FISCAL_SAIDA", numero},
                             {"DATA_EMISSAO_NF_SAIDA", QDate(2024, 3, dia)},
                             {"VALOR_TOTAL_DA_NOTA", bruto},
                             {"VALOR_LIQUIDO_DA_NOTA", liquido},
                             {"NOME_PROGRAMA_OL", programa}});
  }
  static QDate dia(int d) { return QDate(2024, 3, d); }
  static QList<EntradaLoja> lojas() {
    return {{QStringLiteral("Norva RS - 1234 - Farmácia Um"), LojaA}, {QStringLiteral("Norva RS - 5678 - Farmácia Dois"), LojaB}};
  }
  // Copies the value and label of each drawn slice into a Fatia with an empty program name, so it
  // compares with expected lists built the same way.
  static QList<Fatia> fatias(const QPieSeries& serie) {
    QList<Fatia> lista;
    for (const QPieSlice* s : serie.slices()) lista << Fatia{{}, s->value(), s->label()};
    return lista;
  }
};

TEST_F(EstatisticasOLTest, SumsPerProgramForStoresAndDates) {
  struct Caso {
    const char* nome;
    int loja;
    bool entre;
    QDate inicio, fim;
    int estatistica;
    QList<Fatia> esperado;
  };
  // With entre false the dates are ignored: day 20 has no invoice, yet every invoice with a
  // program is summed. Fractions are shown with a decimal comma, as in "225,5".
  const QList<Caso> casos = {
      {"every store, every date, gross", SemLoja, false, dia(20), dia(20), EstatisticasOL::ValorBruto,
       {{"Programa A", 150, "150"}, {"Programa B", 225.5, "225,5"}, {"Programa C", 300, "300"}}},
      {"one store, net", LojaA, false, dia(1), dia(1), EstatisticasOL::ValorLiquido,
       {{"Programa A", 90, "90"}, {"Programa B", 200, "200"}}},
      {"other store, count", LojaB, false, dia(1), dia(1), EstatisticasOL::NumeroPedidos,
       {{"Programa A", 1, "1"}, {"Programa C", 1, "1"}}},
      {"one day counts invoices with a program", SemLoja, true, dia(11), dia(11), EstatisticasOL::NumeroPedidos,
       {{"Programa A", 1, "1"}, {"Programa B", 1, "1"}}},
      {"first and last day both count", LojaA, true, dia(10), dia(12), EstatisticasOL::ValorBruto,
       {{"Programa A", 100, "100"}, {"Programa B", 225.5, "225,5"}}},
      {"no invoice in the period", SemLoja, true, dia(13), dia(31), EstatisticasOL::ValorBruto, {}},
  };
  EstatisticasOL regras(banco);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The same object serves every case, and each Atualiza replaces the previous result.
    regras.Atualiza(caso.loja, caso.entre, caso.inicio, caso.fim);
    EXPECT_EQ(regras.Fatias(caso.estatistica, EstatisticasOL::ExibeValor), caso.esperado);
  }
  // Refreshes for all stores leave CodigoLoja unchanged; the last one-store case was LojaA.
  EXPECT_EQ(regras.CodigoLoja, "1234") << "the store of the last one-store refresh";
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

TEST_F(EstatisticasOLTest, MarksOfEveryStyle) {
  // Index i is display style i. The percentage is 1234.5 / 2000 = 61.725 %, shown as "61,73 %".
  const QStringList esperados = {"1.234,5",         "61,73 %",         "X",
                                 "X 61,73 %",       "X 1.234,5",       "1.234,5 X",
                                 "61,73 % de 2.000", "X 61,73 % de 2.000"};
  // The legend names the program above a mark that does not.
  const QStringList legendas = {"X\n1.234,5", "X\n61,73 %", "X", "X 61,73 %", "X 1.234,5", "1.234,5 X",
                                "X\n61,73 % de 2.000", "X 61,73 % de 2.000"};
  for (int exibir = 0; exibir < esperados.size(); ++exibir) {
    SCOPED_TRACE(exibir);
    const QString rotulo = EstatisticasOL::Rotulo("X", 1234.5, 2000, exibir);
    EXPECT_EQ(rotulo, esperados[exibir]);
    EXPECT_EQ(EstatisticasOL::Legenda({"X", 1234.5, rotulo}, exibir), legendas[exibir]);
  }
  // Styles outside 0..7, above or below, fall back to the last style.
  EXPECT_EQ(EstatisticasOL::Rotulo("X", 1234.5, 2000, 8), esperados.last());
  EXPECT_EQ(EstatisticasOL::Rotulo("X", 1234.5, 2000, -1), esperados.last());
  // A zero total gives "0 %" instead of a division by zero.
  EXPECT_EQ(EstatisticasOL::Rotulo("X", 0, 0, EstatisticasOL::ExibePercentual), "0 %");
}

TEST_F(EstatisticasOLTest, DatesInTheWrongOrderAreToldAndGiveAnEmptyPie) {
  EstatisticasOL regras(banco);
  // The start date is after the end date.
  regras.Atualiza(SemLoja, true, dia(12), dia(10));
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  const PerguntaMensagem pergunta = RespostasMensagem::perguntas().first();
  EXPECT_EQ(pergunta.titulo, "Seleção de dados para estatística OL");
  EXPECT_EQ(pergunta.texto, "A data inicial não pode ser superior a data final");
  EXPECT_EQ(pergunta.tipo, mtInformation);
  // After the message, the pie has no slices.
  EXPECT_TRUE(regras.Fatias(EstatisticasOL::ValorBruto, EstatisticasOL::ExibeValor).isEmpty());
}

TEST_F(EstatisticasOLTest, DatabaseFailureIsToldAndThrownOn) {
  // The database is closed so that the table file can be removed. The refresh then shows a message
  // starting with "DBError:" and still throws ErroBanco.
  banco.close();
  ASSERT_TRUE(QFile::remove(dados() + "NOTAS_FISCAIS.DB"));
  EstatisticasOL regras(banco);
  EXPECT_THROW(regras.Atualiza(SemLoja, false, dia(1), dia(1)), ErroBanco);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_TRUE(RespostasMensagem::perguntas().first().texto.startsWith("DBError:"));
}

TEST_F(EstatisticasOLTest, WindowChartsAndRedrawsWithoutQuerying) {
  TfrmEstatisticasOL janela(banco, lojas());
  janela.show();
  // Creating the window sets the global frmEstatisticasOL.
  EXPECT_EQ(frmEstatisticasOL, &janela);
  EXPECT_EQ(janela.windowTitle(), "Estatísticas Faturamento OL");
  // "<Todas as lojas>" comes before the two stores.
  EXPECT_EQ(janela.cmbxCliente->count(), 3);
  EXPECT_EQ(janela.cmbxCliente->itemText(0), "<Todas as lojas>");
  EXPECT_EQ(janela.cmbxExibir->count(), 8);
  EXPECT_TRUE(janela.rdbtnEmissaoTodas->isChecked());
  EXPECT_EQ(janela.dtmpckrDataIni->date(), QDate::currentDate());
  EXPECT_EQ(janela.Series1->name(), "OL");
  // The defaults are gross value, mark showing the value and all dates, which give the totals
  // listed for SetUp.
  EXPECT_EQ(fatias(*janela.Series1), QList<Fatia>({{{}, 150, "150"}, {{}, 225.5, "225,5"}, {{}, 300, "300"}}));

  // An invoice that arrives later shows only after a refresh.
  nota(LojaA, 7, 12, "Programa C", 1000, 1000);
  janela.cmbxEstatistica->setCurrentIndex(EstatisticasOL::NumeroPedidos);
  janela.cmbxExibir->setCurrentIndex(EstatisticasOL::ExibeProgramaPercentual);
  EXPECT_EQ(fatias(*janela.Series1), QList<Fatia>({{{}, 2, "Programa A 40 %"}, {{}, 2, "Programa B 40 %"},
                                                  {{}, 1, "Programa C 20 %"}}));

  // Changing the store queries again. LojaA now counts A 1, B 2 (invoices 3 and 4) and C 1 (the
  // new invoice 7), giving 25 %, 50 % and 25 %.
  janela.cmbxCliente->setCurrentIndex(1);
  EXPECT_EQ(fatias(*janela.Series1), QList<Fatia>({{{}, 1, "Programa A 25 %"}, {{}, 2, "Programa B 50 %"},
                                                  {{}, 1, "Programa C 25 %"}}));

  // Entering a picker chooses "Entre": today has no invoice.
  QFocusEvent entrada(QEvent::FocusIn);
  // Sends the focus event directly, so no window activation is needed.
  QApplication::sendEvent(janela.dtmpckrDataIni, &entrada);
  EXPECT_TRUE(janela.rdbtnEmissaoSomente->isChecked());
  EXPECT_TRUE(janela.Series1->slices().isEmpty());
  // The start date is still today, which is after day 12, so the order message appears.
  janela.dtmpckrDataFim->setDate(dia(12));
  EXPECT_EQ(RespostasMensagem::perguntas().size(), 1) << "the first date passed the last on the way";
  // Day 12 for LojaA holds B (invoice 4) and C (invoice 7), one each.
  janela.dtmpckrDataIni->setDate(dia(12));
  EXPECT_EQ(fatias(*janela.Series1), QList<Fatia>({{{}, 1, "Programa B 50 %"}, {{}, 1, "Programa C 50 %"}}));

  janela.rdbtnEmissaoTodas->click();
  EXPECT_EQ(janela.Series1->count(), 3);
}

// Strips whitespace, so a label wrapped with inserted line breaks still contains the whole text.
QString semEspacos(QString texto) { return texto.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Euclidean distance between two colours in RGB; neighbouring slices must be at least 100 apart.
double distancia(const QColor& a, const QColor& b) {
  return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// Programs named as long as the invoice table allows, one of them a single word, each billed at
// the widest amount of the invoice file: a few of them, a dozen, twenty, each count a store of its
// own. Each mark is read whole in the legend, in view or brought there by its scroll bar, beside
// its slice's colour, which neighbouring slices do not share.
TEST_F(EstatisticasOLTest, EveryMarkReadWholeInTheLegendAtAnyCount) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), Tela);
  // Names are cut to 60 characters. The one made of 60 'W' has no space, so it cannot be wrapped
  // between words.
  const QString resto = QStringLiteral(" MEDICAMENTOS GENERICOS DERMOCOSMETICOS MANIPULADOS HOSPITALARES");
  QStringList programas = {(QStringLiteral("PROGRAMA FARMACIA POPULAR") + resto).left(60),
                           (QStringLiteral("OL DERMOCOSMETICOS") + resto).left(60),
                           (QStringLiteral("PROGRAMA DE RELACIONAMENTO") + resto).left(60),
                           (QStringLiteral("DESCONTO DO LABORATORIO") + resto).left(60),
                           (QStringLiteral("CONVENIO DE REDES ASSOCIADAS") + resto).left(60), QString(60, 'W')};
  // Fills the list up to 20 names, the largest count.
  while (programas.size() < 20)
    programas << (QStringLiteral("PROGRAMA DE FIDELIDADE %1").arg(programas.size()) + resto).left(60);
  QList<EntradaLoja> comProgramas = lojas();
  const int contagens[] = {6, 12, 20};
  for (int contagem : contagens) {
    // Each count gets its own store: 9999906, 9999912 and 9999920. Invoice numbers loja * 100 + i
    // stay distinct, and gross values just under 1e10 fall by 1e8 per program, so every amount
    // differs.
    const int loja = 9999900 + contagem;
    comProgramas << EntradaLoja{QStringLiteral("Norva RJ - %1 - Farmácia de %2 programas").arg(loja).arg(contagem), loja};
    for (int i = 0; i < contagem; ++i) nota(loja, loja * 100 + i, 12, programas[i], 9999999999.99 - i * 1e8, 1);
  }

  TfrmEstatisticasOL janela(banco, comProgramas);
  auto* legenda = janela.findChild<QScrollArea*>(QStringLiteral("scrbxLegenda"));
  ASSERT_NE(legenda, nullptr);
  for (int c = 0; c < int(std::size(contagens)); ++c) {
    const int contagem = contagens[c];
    SCOPED_TRACE(testing::Message() << contagem << " programas");
    // Index 0 is all stores and the two base stores follow, so store c sits at lojas().size() + 1
    // + c.
    janela.cmbxCliente->setCurrentIndex(int(lojas().size()) + 1 + c);
    ASSERT_EQ(janela.Series1->count(), contagem);
    for (bool maximizada : {false, true}) {
      SCOPED_TRACE(maximizada ? "maximizada" : "no seu tamanho");
      if (maximizada) janela.showMaximized();
      else janela.showNormal();
      // The window state changes asynchronously, so the test waits for it before measuring.
      ASSERT_TRUE(QTest::qWaitFor([&] { return janela.isMaximized() == maximizada; }, 2000));
      QApplication::processEvents();
      for (int exibir = 0; exibir < janela.cmbxExibir->count(); ++exibir) {
        janela.cmbxExibir->setCurrentIndex(exibir);
        SCOPED_TRACE(janela.cmbxExibir->currentText().toStdString());
        QApplication::processEvents();
        // The expected marks are recomputed for each style from the gross statistic, which the
        // window keeps by default.
        const QList<Fatia> fatias = janela.regras().Fatias(EstatisticasOL::ValorBruto, exibir);
        const QList<QPieSlice*> fatiasDesenhadas = janela.Series1->slices();
        for (int i = 0; i < fatias.size(); ++i) {
          SCOPED_TRACE(fatias[i].rotulo.toStdString());
          auto* texto = legenda->findChild<QLabel*>(QStringLiteral("lblLegenda%1").arg(i));
          auto* cor = legenda->findChild<QFrame*>(QStringLiteral("shpLegenda%1").arg(i));
          ASSERT_NE(texto, nullptr);
          ASSERT_NE(cor, nullptr);
          EXPECT_TRUE(semEspacos(texto->text()).contains(semEspacos(fatias[i].programa))) << texto->text().toStdString();
          EXPECT_TRUE(semEspacos(texto->text()).contains(semEspacos(fatias[i].rotulo))) << texto->text().toStdString();
          const QStringList cortadas = LinhasCortadas(*texto);
          EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(u'\n').toStdString();
          EXPECT_TRUE(AlcancavelNaJanela(*cor, cor->rect()));
          const QColor daFatia = fatiasDesenhadas[i]->brush().color();
          EXPECT_EQ(cor->palette().color(QPalette::Window), daFatia);
          // The index wraps around, so the last slice is also compared with the first, its
          // neighbour around the pie.
          const QColor vizinha = fatiasDesenhadas[(i + 1) % fatias.size()]->brush().color();
          EXPECT_GE(distancia(daFatia, vizinha), 100) << "slice " << i << " beside the next";
        }
      }
    }
  }
}

// However many slices, each one's colour differs from both its neighbours', around the pie.
TEST(CorDaFatia, NeighboursDifferAroundThePie) {
  // Every count from 2 to 60; with two slices, each is compared with the other from both sides.
  for (int quantas = 2; quantas <= 60; ++quantas) {
    SCOPED_TRACE(quantas);
    for (int i = 0; i < quantas; ++i)
      EXPECT_GE(distancia(EstatisticasOL::CorDaFatia(i, quantas), EstatisticasOL::CorDaFatia((i + 1) % quantas, quantas)), 100)
          << i;
  }
}

}  // namespace

// The tests run under the custom main, which starts the offscreen platform with a screen of size
// Tela.
int main(int argc, char** argv) { return ExecutaTestesNaTela(argc, argv, Tela); }
