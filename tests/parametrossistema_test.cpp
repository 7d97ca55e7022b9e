// The system options window over the installed data folder, driven through its named controls:
// the row shown, edited, posted durable, the interval limits, refused values that keep the
// window open, and the modem choice on PCs with and without modems.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/Programa.h"
#include "core/gui/Ajuda.h"
#include "core/gui/GrupoRadio.h"
#include "core/gui/NavegadorRegistro.h"
#include "core/platform/AbreNoSistema.h"
#include "core/platform/DiscadorSimulado.h"
#include "desk/configuracao/TfrmParametrosSistema.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/Perguntas.h"

namespace {
// Every test starts with two simulated modems installed and the same known options row stored.
class Opcoes : public PastaInstalada {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // The window lists these in the reverse of this order (see the next test), so index 0 of the
    // combo is Modem B.
    instalaModems({{"Modem A", "modem"}, {"Modem B", "modem"}});
    grava({{"TIPO_DE_CONEXAO", "M"},
           {"MODEM", "Modem A"},
           {"PARAMETROS_DE_CONEXAO", "ATZ"},
           {"INTERVALO_LIMPEZA_DADOS", 7},
           {"INTERVALO_CONEXAO", 2},
           {"INTERVALO_BACKUP", 4},
           {"ULTIMA_LIMPEZA", QDateTime(QDate(2026, 12, 1), QTime(10, 30))},
           {"PROXY_ENDERECO", "proxy.loja"},
           {"PROXY_PORTA", 8080},
           {"PROXY_SENHA", "segredo"},
           {"FTP_PASSIVO", true}});
  }
  void TearDown() override {
    // The simulated dialer is removed before the base teardown so no later test sees it.
    Discador::instala(nullptr);
    PastaInstalada::TearDown();
  }

  static void instalaModems(const QList<DispositivoDiscagem>& dispositivos) {
    // Ownership of the simulated dialer passes to Discador::instala.
    auto discador = std::make_unique<DiscadorSimulado>();
    discador->defineDispositivos(dispositivos);
    Discador::instala(std::move(discador));
  }
  // Changes the one row of the options, durable.
  void grava(const Valores& valores) {
    Table t(banco, "PARAMETROS_DO_SISTEMA");
    t.open();
    t.edit();
    for (const auto& [campo, valor] : valores) t.fieldByName(campo).setValue(valor);
    t.post();
    // SalvaTabela makes the change durable, so gravado on another connection sees it.
    SalvaTabela(t);
  }
  // The row as another connection reads it: only what is durable.
  QString gravado(const QStringList& campos) {
    // A second Database on the same data folder, opened with the session password. It sees only
    // saved values, never the edits pending in the window's own table; the fields are joined with
    // '|'.
    Database outro(dados());
    outro.addPassword(SenhaSessao());
    Table t(outro, "PARAMETROS_DO_SISTEMA");
    t.open();
    QStringList v;
    for (const QString& c : campos) v << t.fieldByName(c).asString();
    return v.join('|');
  }

  std::unique_ptr<TfrmParametrosSistema> abre() {
    // The window is shown without a modal loop so the test can drive it, and it is destroyed when
    // the returned pointer goes out of scope.
    auto janela = std::make_unique<TfrmParametrosSistema>(banco);
    janela->show();
    return janela;
  }
  static QLineEdit* edicao(QWidget& janela, const QString& nome) {
    auto* e = janela.findChild<QLineEdit*>(nome);
    EXPECT_TRUE(e) << qPrintable(nome);
    return e;
  }
  static void clica(QWidget& janela, const char* botao) {
    auto* b = janela.findChild<QToolButton*>(botao);
    // A missing or disabled button fails the test instead of a click doing nothing.
    ASSERT_TRUE(b) << botao;
    ASSERT_TRUE(b->isEnabled()) << botao;
    b->click();
  }
  static void digita(QLineEdit* e, const QString& texto) {
    // Clears the text and then types key by key, so the edit reacts as it would to the user.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
  }
  static QStringList entradas(const QComboBox* c) {
    QStringList e;
    for (int i = 0; i < c->count(); ++i) e << c->itemText(i);
    return e;
  }
  // Returns null when no spin box has that name.
  static QSpinBox* upDown(QWidget& janela, const char* nome) { return janela.findChild<QSpinBox*>(nome); }
};
}  // namespace

// While an import runs the options are not saved: the window stays open with what was typed, and
// saves it once the import is over.
TEST_F(Opcoes, DuranteUmaImportacaoNadaSeGravaEODigitadoFica) {
  auto janela = abre();
  digita(edicao(*janela, "dbdtPROXY_ENDERECO"), "novo.proxy");
  {
    // While this object exists an import counts as running. It ends at the closing brace, after
    // which the same button saves what was typed.
    const ImportacaoEmCurso importacao;
    clica(*janela, "spdbtnCancelar");
    EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização de arquivos: Há uma atualização de arquivos em andamento.\r"
                                             "Aguarde o seu término e grave novamente."});
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(edicao(*janela, "dbdtPROXY_ENDERECO")->text(), "novo.proxy");
    EXPECT_EQ(gravado({"PROXY_ENDERECO"}), "proxy.loja");
  }
  clica(*janela, "spdbtnCancelar");
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(gravado({"PROXY_ENDERECO"}), "novo.proxy");
}

TEST_F(Opcoes, MostraALinhaGravada) {
  auto janela = abre();
  EXPECT_EQ(janela->windowTitle(), "Opções do sistema");
  auto* conexao = janela->findChild<GrupoRadio*>("dbrdgrpConexao");
  ASSERT_TRUE(conexao);
  // TIPO_DE_CONEXAO "M" is radio index 0, and with it the modem combo and the connection
  // parameters are enabled.
  EXPECT_EQ(conexao->itemIndex(), 0);
  auto* modem = janela->findChild<QComboBox*>("cmbxModem");
  EXPECT_EQ(entradas(modem), QStringList({"Modem B", "Modem A"}));
  EXPECT_EQ(modem->currentText(), "Modem A");
  EXPECT_TRUE(modem->isEnabled());
  EXPECT_EQ(edicao(*janela, "edtParametrosConexao")->text(), "ATZ");
  EXPECT_TRUE(edicao(*janela, "edtParametrosConexao")->isEnabled());
  const struct {
    const char* edicao;
    const char* texto;
  } mostrados[] = {{"dbdtINTERVALO_LIMPEZA_DADOS", "7"}, {"dbdtINTERVALO_CONEXAO", "2"}, {"dbdtINTERVALO_BACKUP", "4"},
                   {"dbdtULTIMA_LIMPEZA", "01/12/2026 10:30:00"}, {"dbdtULTIMA_CONEXAO", ""},
                   {"dbdtPROXY_ENDERECO", "proxy.loja"}, {"dbdtPROXY_PORTA", "8080"}, {"dbdtPROXY_SENHA", "segredo"}};
  for (const auto& m : mostrados) EXPECT_EQ(edicao(*janela, m.edicao)->text(), m.texto) << m.edicao;
  // The backup interval edit is read-only, and the three spin boxes stay disabled until Edit is
  // clicked.
  EXPECT_TRUE(edicao(*janela, "dbdtINTERVALO_BACKUP")->isReadOnly());
  EXPECT_EQ(edicao(*janela, "dbdtPROXY_SENHA")->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(janela->findChild<QCheckBox*>("dbchckbxFTP_PASSIVO")->isChecked());
  for (const char* nome : {"updownINTERVALO_LIMPEZA_DADOS", "updwnINTERVALO_CONEXAO", "updwnINTERVALO_BACKUP"})
    EXPECT_FALSE(upDown(*janela, nome)->isEnabled()) << nome;
  EXPECT_FALSE(janela->findChild<QToolButton*>("nbPost")->isEnabled());
  EXPECT_EQ(janela->findChild<QToolButton*>("nbRefresh")->toolTip(), "Relêr cadastro");
  // No first-record button is expected.
  EXPECT_FALSE(janela->findChild<QToolButton*>("nbFirst"));  // the options have one row
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

TEST_F(Opcoes, EditaEGravaDuravel) {
  auto janela = abre();
  clica(*janela, "nbEdit");
  QSpinBox* backup = upDown(*janela, "updwnINTERVALO_BACKUP");
  ASSERT_TRUE(backup->isEnabled());
  EXPECT_EQ(backup->value(), 4);
  // 4 becomes 5 in the backup interval, and the stepDown below turns the cleaning interval's 7
  // into 6.
  backup->stepUp();
  EXPECT_EQ(edicao(*janela, "dbdtINTERVALO_BACKUP")->text(), "5");
  upDown(*janela, "updownINTERVALO_LIMPEZA_DADOS")->stepDown();
  auto* modem = janela->findChild<QComboBox*>("cmbxModem");
  modem->setCurrentIndex(0);
  // setCurrentIndex does not emit activated in Qt, so the signal the user's choice would send is
  // emitted by hand.
  emit modem->activated(0);
  digita(edicao(*janela, "dbdtPROXY_PORTA"), "3128");
  janela->findChild<QCheckBox*>("dbchckbxFTP_PASSIVO")->click();
  const QStringList campos{"MODEM", "INTERVALO_LIMPEZA_DADOS", "INTERVALO_BACKUP", "PROXY_PORTA", "FTP_PASSIVO"};
  // Before Post nothing is durable; after it, all five changes are.
  EXPECT_EQ(gravado(campos), "Modem A|7|4|8080|True");
  clica(*janela, "nbPost");
  EXPECT_EQ(gravado(campos), "Modem B|6|5|3128|False");
  EXPECT_FALSE(backup->isEnabled());
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

TEST_F(Opcoes, FecharGravaOPendenteEOFechoDaJanelaNao) {
  {
    auto janela = abre();
    digita(edicao(*janela, "dbdtPROXY_USER"), "ana");
    clica(*janela, "spdbtnCancelar");
    EXPECT_FALSE(janela->isVisible());
    // The close button saves what is pending and gives result 1. Closing the window itself gives
    // result 2 and discards "bia", and nbCancel restores the stored "ana".
    EXPECT_EQ(janela->result(), 1);
  }
  EXPECT_EQ(gravado({"PROXY_USER"}), "ana");
  {
    auto janela = abre();
    clica(*janela, "spdbtnCancelar");  // nothing pending: it just closes
    EXPECT_EQ(janela->result(), 1);
  }
  {
    auto janela = abre();
    digita(edicao(*janela, "dbdtPROXY_USER"), "bia");
    janela->close();
    EXPECT_EQ(janela->result(), 2);
  }
  EXPECT_EQ(gravado({"PROXY_USER"}), "ana");
  {
    auto janela = abre();
    clica(*janela, "nbEdit");
    digita(edicao(*janela, "dbdtPROXY_USER"), "caio");
    clica(*janela, "nbCancel");
    EXPECT_EQ(edicao(*janela, "dbdtPROXY_USER")->text(), "ana");
    EXPECT_FALSE(upDown(*janela, "updwnINTERVALO_BACKUP")->isEnabled());
  }
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

TEST_F(Opcoes, ValorRecusadoMantemAJanelaAbertaENadaSePerde) {
  const struct {
    const char* porta;
    const char* erro;
  } casos[] = {
      {"70000", "A porta do proxy (70000) deve ser um número inteiro de 0 a 65535."},
      {"-1", "A porta do proxy (-1) deve ser um número inteiro de 0 a 65535."},
      {"80,5", "A porta do proxy (80,5) deve ser um número inteiro de 0 a 65535."},
      {"oito", "'oito' is not a valid floating point value"},
  };
  // Each refused port leaves the window open, the table in Edit, and the typed text in place, with
  // nothing durable. Then 21 mends it and the same close saves both fields.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.porta);
    auto janela = abre();
    digita(edicao(*janela, "dbdtPROXY_ENDERECO"), "novo.proxy");
    digita(edicao(*janela, "dbdtPROXY_PORTA"), c.porta);
    clica(*janela, "spdbtnCancelar");
    EXPECT_EQ(TextosPerguntados(), QStringList{c.erro});
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->regras().tblPARAMETROS_DO_SISTEMA.state(), DataSetState::Edit);
    EXPECT_EQ(edicao(*janela, "dbdtPROXY_PORTA")->text(), c.porta);
    EXPECT_EQ(edicao(*janela, "dbdtPROXY_ENDERECO")->text(), "novo.proxy");
    EXPECT_EQ(gravado({"PROXY_ENDERECO", "PROXY_PORTA"}), "proxy.loja|8080");
    digita(edicao(*janela, "dbdtPROXY_PORTA"), "21");  // mended, the same edit is saved
    clica(*janela, "spdbtnCancelar");
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(gravado({"PROXY_ENDERECO", "PROXY_PORTA"}), "novo.proxy|21");
    // The row is restored so the next case starts from the fixture's address and port again.
    grava({{"PROXY_ENDERECO", "proxy.loja"}, {"PROXY_PORTA", 8080}});
  }
}

TEST_F(Opcoes, IntervalosFicamEntreZeroECem) {
  // 250 is stored above the 0 to 100 range of the spin boxes, and 100 and 0 sit on its two ends.
  grava({{"INTERVALO_BACKUP", 250}, {"INTERVALO_CONEXAO", 100}, {"INTERVALO_LIMPEZA_DADOS", 0}});
  auto janela = abre();
  clica(*janela, "nbEdit");
  // A stored value no position shows is told and kept.
  EXPECT_EQ(TextosPerguntados(), QStringList{"Intervalo de backup: o valor 250 está fora dos limites de 0 a 100."});
  EXPECT_EQ(edicao(*janela, "dbdtINTERVALO_BACKUP")->text(), "250");
  upDown(*janela, "updwnINTERVALO_CONEXAO")->stepUp();
  upDown(*janela, "updownINTERVALO_LIMPEZA_DADOS")->stepDown();
  // A step past either end leaves the value at 100 and at 0.
  EXPECT_EQ(edicao(*janela, "dbdtINTERVALO_CONEXAO")->text(), "100");
  EXPECT_EQ(edicao(*janela, "dbdtINTERVALO_LIMPEZA_DADOS")->text(), "0");
  clica(*janela, "nbPost");
  EXPECT_EQ(gravado({"INTERVALO_BACKUP", "INTERVALO_CONEXAO", "INTERVALO_LIMPEZA_DADOS"}), "250|100|0");
  clica(*janela, "nbEdit");
  // Discards the same out-of-range warning that the second Edit raises again.
  TextosPerguntados();
  upDown(*janela, "updwnINTERVALO_BACKUP")->stepDown();  // from the top of its range
  EXPECT_EQ(edicao(*janela, "dbdtINTERVALO_BACKUP")->text(), "99");

  ParametrosSistema& regras = janela->regras();
  for (int fora : {-1, 101}) {
    SCOPED_TRACE(fora);
    // DefineIntervalo refuses -1 and 101 with a message naming the interval, and leaves the stored
    // 100 unchanged.
    EXPECT_EQ(regras.DefineIntervalo("INTERVALO_CONEXAO", fora),
              QString("Intervalo de conexão: o valor %1 está fora dos limites de 0 a 100.").arg(fora));
    EXPECT_EQ(regras.tblPARAMETROS_DO_SISTEMA.fieldByName("INTERVALO_CONEXAO").asInteger(), 100);
  }
}

TEST_F(Opcoes, EscolhaDoModem) {
  const struct {
    const char* caso;
    std::function<void(DiscadorSimulado&)> prepara;
    const char* tipo;
    QStringList entradas;
    bool habilitado;
  } casos[] = {
      {"modem gravado não instalado", [](DiscadorSimulado& d) { d.defineDispositivos({{"Modem C", "modem"}}); }, "M",
       {"Modem C"}, true},
      {"sem modem", [](DiscadorSimulado&) {}, "M", {}, false},
      {"só um adaptador", [](DiscadorSimulado& d) { d.defineDispositivos({{"RDSI", "isdn"}}); }, "M", {}, false},
      {"lista ilegível", [](DiscadorSimulado& d) { d.defineIlegivel(); }, "M", {}, false},
      {"falha da lista", [](DiscadorSimulado& d) { d.defineFalha("Serviço de acesso remoto parado"); }, "M", {}, false},
      {"linha dedicada", [](DiscadorSimulado& d) { d.defineDispositivos({{"Modem C", "modem"}}); }, "A", {}, false},
  };
  // Each case installs a new dialer and stores the connection type. Only devices of type "modem"
  // are listed, and the combo and the parameters are enabled only when some modem is listed and
  // the type is "M". Failures of the list raise no question.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto discador = std::make_unique<DiscadorSimulado>();
    c.prepara(*discador);
    Discador::instala(std::move(discador));
    grava({{"TIPO_DE_CONEXAO", c.tipo}});
    auto janela = abre();
    auto* modem = janela->findChild<QComboBox*>("cmbxModem");
    EXPECT_EQ(entradas(modem), c.entradas);
    EXPECT_EQ(modem->currentIndex(), -1);  // "Modem A" is not listed
    EXPECT_EQ(modem->isEnabled(), c.habilitado);
    EXPECT_EQ(edicao(*janela, "edtParametrosConexao")->isEnabled(), c.habilitado);
  }
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

TEST_F(Opcoes, LinhaDedicadaGuardaOModem) {
  auto janela = abre();
  auto* conexao = janela->findChild<GrupoRadio*>("dbrdgrpConexao");
  auto* modem = janela->findChild<QComboBox*>("cmbxModem");
  // Radio item 1 is the dedicated line, and choosing it disables the modem choice.
  conexao->item(1)->click();
  EXPECT_FALSE(modem->isEnabled());
  EXPECT_FALSE(edicao(*janela, "edtParametrosConexao")->isEnabled());
  conexao->item(0)->click();
  EXPECT_TRUE(modem->isEnabled());
  EXPECT_EQ(modem->currentText(), "Modem B");  // the first is shown, not stored
  conexao->item(1)->click();
  clica(*janela, "nbPost");
  // With the dedicated line posted, the stored modem and parameters keep their earlier values.
  EXPECT_EQ(gravado({"TIPO_DE_CONEXAO", "MODEM", "PARAMETROS_DE_CONEXAO"}), "A|Modem A|ATZ");
}

TEST_F(Opcoes, MostraEModalEDevolveOResultado) {
  // Mostra runs the window modally, so the zero-delay timer finds it by object name inside that
  // loop and closes it, and Mostra returns 1.
  QTimer::singleShot(0, [] {
    QWidget* janela = QApplication::activeModalWidget();
    ASSERT_TRUE(janela);
    EXPECT_EQ(janela->objectName(), "frmParametrosSistema");
    clica(*janela, "spdbtnCancelar");
  });
  EXPECT_EQ(TfrmParametrosSistema::Mostra(banco, nullptr), 1);
}

TEST_F(Opcoes, F1AbreAAjudaNoContextoDaJanela) {
  // A help file is written so ArquivoAjuda exists, and the record of opened addresses is cleared
  // before F1 is pressed.
  escreve(ArquivoAjuda(), "<html></html>");
  EnderecosAbertos::limpa();
  auto janela = abre();
  janela->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
  // F1 goes to the focused widget, or to the window when nothing has focus.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela.get(), Qt::Key_F1);
  EXPECT_EQ(EnderecosAbertos::lista(), QList<QUrl>{EnderecoAjuda(6000)});
}
