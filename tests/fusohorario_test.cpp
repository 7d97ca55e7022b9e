// Dates are days whatever the PC's zone: in zones whose summer time starts at midnight, the day of
// the change has no 00:00 on the PC's clock and must still be stored, read back and found.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaNotas.h"
#include "desk/devolucoes/Devolucoes.h"
#include "tests/support/PastaDados.h"
#include "tests/support/PastaDevolucoes.h"
#include "tests/support/PastaImportacao.h"

namespace {
struct Fuso {
  const char* nome;
  QDate semMeiaNoite;  // a day whose local midnight the clock skips; none in UTC
};

const Fuso Fusos[] = {{"UTC", {}}, {"America/Santiago", QDate(2027, 9, 5)}, {"America/Sao_Paulo", QDate(2018, 11, 4)}};
const Fuso FusosComSalto[] = {Fusos[1], Fusos[2]};

void PrintTo(const Fuso& fuso, std::ostream* saida) { *saida << fuso.nome; }

std::string nomeDoFuso(const ::testing::TestParamInfo<Fuso>& info) {
  return QString::fromLatin1(info.param.nome).section('/', -1).toStdString();
}

// The process's zone for the test's life, checked to have taken effect.
class NoFuso {
 public:
  explicit NoFuso(const Fuso& fuso) {
    if (const char* tz = std::getenv("TZ")) anterior_ = tz;
    setenv("TZ", fuso.nome, 1);
    tzset();
  }
  ~NoFuso() {
    if (anterior_)
      setenv("TZ", anterior_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void confere(const Fuso& fuso) {
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray(fuso.nome));
    if (fuso.semMeiaNoite.isValid()) {
      ASSERT_FALSE(QDateTime(fuso.semMeiaNoite, QTime(0, 0), Qt::LocalTime).isValid());
      ASSERT_TRUE(QDateTime(fuso.semMeiaNoite, QTime(12, 0), Qt::LocalTime).isValid());
    }
  }

 private:
  std::optional<std::string> anterior_;
};

// The three kinds of date field of the desk's tables, keyed by the day's number.
DefinicaoTabela DefinicaoDias() {
  return DefinicaoTabela{QStringLiteral("DIAS"),
                         {{"DIA", TipoCampo::Inteiro, 0, true},
                          {"DATA", TipoCampo::Data, 0, false},
                          {"DATA_TEXTO", TipoCampo::Data, 0, false},
                          {"MEIA_NOITE", TipoCampo::DataHora, 0, false},
                          {"MEIA_HORA", TipoCampo::DataHora, 0, false},
                          {"HORA", TipoCampo::Hora, 0, false}},
                         {{"", "DIA", ixPrimario | ixUnico}}};
}

class DiasNoFuso : public ::testing::TestWithParam<Fuso> {
 protected:
  void SetUp() override { NoFuso::confere(GetParam()); }
  NoFuso fuso{GetParam()};
};

TEST_P(DiasNoFuso, CadaDiaDe1990A2040GravadoLidoEFiltrado) {
  const QDate primeiro(1990, 1, 1), ultimo(2040, 12, 31);
  PastaDados pasta;
  pasta.banco().createTable(DefinicaoDias());
  QList<QDate> semMeiaNoite;
  {
    Table dias(pasta.banco(), "DIAS");
    dias.open();
    for (QDate d = primeiro; d <= ultimo; d = d.addDays(1)) {
      if (!QDateTime(d, QTime(0, 0), Qt::LocalTime).isValid()) semMeiaNoite << d;
      dias.append();
      dias.fieldByName("DIA").setAsInteger(int(DiaNumero(d)));
      dias.fieldByName("DATA").setAsDate(d);
      dias.fieldByName("DATA_TEXTO").setAsString(FormataData(d));
      dias.fieldByName("MEIA_NOITE").setAsDateTime(DataHora(d));
      dias.fieldByName("MEIA_HORA").setAsString(FormataData(d) + " 00:30:00");
      dias.fieldByName("HORA").setAsDateTime(DataHora(d, QTime(0, 30)));
      dias.post();
    }
    SalvaTabela(dias);
  }
  if (GetParam().semMeiaNoite.isValid()) EXPECT_TRUE(semMeiaNoite.contains(GetParam().semMeiaNoite));

  Table dias(pasta.banco(), "DIAS");
  dias.open();
  ASSERT_EQ(dias.recordCount(), primeiro.daysTo(ultimo) + 1);
  int errados = 0;
  for (dias.first(); !dias.eof() && errados < 5; dias.next()) {
    const QDate d = DeDiaNumero(dias.fieldByName("DIA").asInteger()).date();
    const QString texto = FormataData(d);
    const bool certo = dias.fieldByName("DATA").asDate() == d && dias.fieldByName("DATA").asString() == texto &&
                       dias.fieldByName("DATA").value().toDateTime().date() == d &&
                       dias.fieldByName("DATA_TEXTO").asDate() == d &&
                       dias.fieldByName("MEIA_NOITE").asDateTime() == DataHora(d) &&
                       dias.fieldByName("MEIA_NOITE").asString() == texto &&
                       dias.fieldByName("MEIA_HORA").asDateTime() == DataHora(d, QTime(0, 30)) &&
                       dias.fieldByName("MEIA_HORA").asString() == texto + " 00:30:00" &&
                       dias.fieldByName("HORA").asString() == "00:30:00" &&
                       dias.fieldByName("DATA").asFloat() == DiaNumero(d);
    EXPECT_TRUE(certo) << texto.toStdString();
    errados += !certo;
  }

  // Each day the clock skips is found by the platform's filter text, alone and in a range.
  for (const QDate& d : semMeiaNoite) {
    SCOPED_TRACE(FormataData(d).toStdString());
    for (const QString& filtro : {"DATA = '" + FormataData(d) + "'", "MEIA_NOITE = '" + FormataData(d) + "'",
                                  "MEIA_HORA >= '" + FormataData(d) + " 00:30' and DATA < '" +
                                      FormataData(d.addDays(1)) + "'"}) {
      dias.setFilter(filtro);
      dias.setFiltered(true);
      ASSERT_EQ(dias.recordCount(), 1) << filtro.toStdString();
      EXPECT_EQ(dias.fieldByName("DATA").asDate(), d);
    }
  }
}

TEST_P(DiasNoFuso, ConversoesDoDiaSemMeiaNoite) {
  const QDate d = GetParam().semMeiaNoite.isValid() ? GetParam().semMeiaNoite : QDate(2027, 9, 5);
  EXPECT_EQ(ConverteDataHora(FormataData(d)), DataHora(d));
  EXPECT_EQ(ConverteDataHora(FormataData(d) + " 00:30"), DataHora(d, QTime(0, 30)));
  EXPECT_EQ(DeDiaNumero(DiaNumero(d) + 0.5 / 24), DataHora(d, QTime(0, 30)));
  EXPECT_EQ(FormataDataHora(DeDiaNumero(DiaNumero(d))), FormataData(d));
  // A time received in a package, in the hour the clock skips.
  const ArquivoRecebido::Linha linha("40_CRP.TXT", 1, "");
  EXPECT_EQ(linha.dataHora(d.toString("ddMMyyyy") + "003000", "quando"), DataHora(d, QTime(0, 30)));
  // The PC's clock reads the moment when it shows the hour it skipped as the hour after it.
  const QDateTime momento = MomentoLocal(DataHora(d, QTime(0, 30)));
  ASSERT_TRUE(momento.isValid());
  EXPECT_EQ(NoRelogioLocal(momento), DataHora(d, QTime(GetParam().semMeiaNoite.isValid() ? 1 : 0, 30)));
  const QDateTime agora = QDateTime::currentDateTime();
  EXPECT_LE(std::abs(DataHoraAtual().secsTo(DataHora(agora.date(), agora.time()))), 2);
}

INSTANTIATE_TEST_SUITE_P(Fusos, DiasNoFuso, ::testing::ValuesIn(Fusos), nomeDoFuso);

// An invoice issued on the day the clock skips its midnight, with a bill due and batches made that
// day, imports whole: nothing is rejected and no date is left blank.
class NotaNoFuso : public ::testing::TestWithParam<Fuso> {
 protected:
  void SetUp() override { NoFuso::confere(GetParam()); }
  NoFuso fuso{GetParam()};
  PastaImportacao pasta;
};

TEST_P(NotaNoFuso, NotaEmitidaNoDiaSemMeiaNoiteEntraInteira) {
  const QDate d = GetParam().semMeiaNoite;
  const QByteArray ddmmaaaa = d.toString("ddMMyyyy").toLatin1();
  const QJsonObject g = pasta.gera({"nota", "--loja", "1234", "--numero", "77", "--emissao", QString(ddmmaaaa),
                                    "--itens", "2", "--lotes", "1", "--titulos", "1"});
  // The bill falls due and the batches were made, last validated and entered the same day.
  QList<QByteArray> registros = pasta.conteudo(g["nome"].toString()).split('\n');
  for (QByteArray& r : registros) {
    if (r.startsWith('2')) r.replace(55, 8, ddmmaaaa);
    if (r.startsWith('5'))
      for (int posicao : {86, 94, 104}) r.replace(posicao - 1, 8, ddmmaaaa);
  }
  pasta.pacote(g["nome"].toString(), registros.join('\n'));

  EXPECT_EQ(pasta.importa(QStringLiteral("40_CEN"), AtualizaEspelhoNotaFiscal), "");
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  EXPECT_TRUE(pasta.rejeitados().isEmpty());

  const QString dia = FormataData(d);
  const struct {
    const char* tabela;
    QStringList campos;
    int linhas;
  } casos[] = {
      {"NOTAS_FISCAIS", {"DATA_EMISSAO_NF_SAIDA"}, 1},
      {"ITENS_DA_NOTA_FISCAL", {"DATA_EMISSAO_NF_SAIDA"}, 2},
      {"TITULOS_NOTA_FISCAL", {"DATA_EMISSAO_NF_SAIDA", "DATA_DE_VENCIMENTO_TITULO"}, 1},
      {"TITULOS_PAGAR", {"DATA_DE_EMISSAO", "DATA_DE_VENCIMENTO_TITULO"}, 1},
      {"LOTES_DO_PRODUTO", {"DATA_FABRICACAO_LOTE_ITEM", "DATA_VALIDADE_LOTE_ITEM", "DATA_ENTRADA_NORVA"}, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tabela);
    Table t(pasta.banco(), c.tabela);
    t.open();
    ASSERT_EQ(t.recordCount(), c.linhas);
    for (t.first(); !t.eof(); t.next())
      for (const QString& campo : c.campos) {
        EXPECT_FALSE(t.fieldByName(campo).isNull()) << campo.toStdString();
        EXPECT_EQ(t.fieldByName(campo).asDate(), d) << campo.toStdString();
      }
    // The day's filter finds every row.
    t.setFilter(c.campos.last() + " = '" + dia + "'");
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), c.linhas);
  }
}

INSTANTIATE_TEST_SUITE_P(Fusos, NotaNoFuso, ::testing::ValuesIn(FusosComSalto), nomeDoFuso);

class SemJanela : public Devolucoes::Janela {
 public:
  int SelecionaLoja(int&, double&) override { return mrCancel; }
  void SelecionaLojaDaLista(int) override {}
  void AtualizaGrades() override {}
};

// The returns window's "Somente em" picker on that day lists its invoice.
class DevolucoesNoFuso : public PastaDevolucoes, public ::testing::WithParamInterface<Fuso> {
 protected:
  void SetUp() override {
    NoFuso::confere(GetParam());
    PastaDevolucoes::SetUp();
  }
  NoFuso fuso{GetParam()};
};

TEST_P(DevolucoesNoFuso, SomenteEmNoDiaSemMeiaNoite) {
  const QDate d = GetParam().semMeiaNoite;
  nota(31, d);
  nota(32, d.addDays(1));
  SemJanela janela;
  Devolucoes regras(banco, janela);
  regras.Agora = [d] { return DataHora(d.addDays(1), QTime(9, 0)); };
  regras.FormCreate();
  regras.cmbxClienteChange(Loja);
  regras.DateTimePicker1Change(d);
  ASSERT_EQ(regras.tblNOTAS_FISCAIS.recordCount(), 1);
  EXPECT_EQ(regras.tblNOTAS_FISCAIS.fieldByName("NUMERO_NOTA_FISCAL_SAIDA").asLargeInt(), 31);
  EXPECT_EQ(regras.tblNOTAS_FISCAIS.fieldByName("DATA_EMISSAO_NF_SAIDA").asDate(), d);
}

INSTANTIATE_TEST_SUITE_P(Fusos, DevolucoesNoFuso, ::testing::ValuesIn(FusosComSalto), nomeDoFuso);
}  // namespace
