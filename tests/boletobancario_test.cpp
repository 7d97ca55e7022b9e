// Bills to pay and the bank slip: the slip's address, the bills and instalments of a store over
// real tables, and the slip page served on loopback to the browser window offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest/QTest>

#include "core/UMensagem.h"
#include "desk/comum/ListaLojas.h"
#include "desk/notas/BoletoBancario.h"
#include "desk/notas/TfrmBoletoBancario.h"
#include "desk/notas/TfrmTitPag.h"
#include "desk/notas/TitulosPagar.h"
#include "tests/support/PastaInstalada.h"

namespace {

// A tiny web server on loopback: every request gets the same page; the request targets are kept.
class ServidorBoletos : public QObject {
 public:
  // QTcpServer::listen with no port picks a free one, which endereco then reports. Each
  // connection's handlers use the socket as their context, so they go away when deleteLater frees
  // it after disconnection.
  explicit ServidorBoletos(QByteArray pagina = "<html><head><title>Boleto</title></head><body>Boleto</body></html>") : pagina_(std::move(pagina)) {
    servidor_.listen(QHostAddress::LocalHost);
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
      // All pending connections are taken in one signal, since the browser may open several at
      // once.
      while (QTcpSocket* s = servidor_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { responde(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort()); }
  const QStringList& pedidos() const { return pedidos_; }

 private:
  // Bytes pile up per socket until the blank line that ends the headers; any body is ignored. The
  // request line "GET /path HTTP/1.1" split on spaces gives the target at index 1.
  void responde(QTcpSocket* s) {
    QByteArray& lido = lidos_[s];
    lido += s->readAll();
    if (!lido.contains("\r\n\r\n")) return;
    pedidos_ << QString::fromLatin1(lido.split(' ').value(1));
    // Content-Length and Connection: close let the browser know where the page ends without
    // waiting for more.
    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
             QByteArray::number(pagina_.size()) + "\r\n\r\n" + pagina_);
    s->disconnectFromHost();
    // The entry is dropped here so the hash keeps no key for a socket that deleteLater is about to
    // free.
    lidos_.remove(s);
  }
  QTcpServer servidor_;
  QByteArray pagina_;
  QHash<QTcpSocket*, QByteArray> lidos_;
  QStringList pedidos_;
};

// A loopback port where nothing listens.
quint16 portaFechada() {
  // Listening only to get a free port; the server closes when s is destroyed on return, so a
  // connection to that port is refused.
  QTcpServer s;
  s.listen(QHostAddress::LocalHost);
  return s.serverPort();
}

TEST(EnderecoBoleto, BillFieldsInWholeDigitsAfterTheServer) {
  struct Caso {
    const char* servidor;
    TituloBoleto titulo;
    const char* esperado;
  };
  // Trailing slashes and surrounding blanks on the server do not reach the URL, and a bill number
  // of eleven digits is written as whole digits, not in exponent form.
  const Caso casos[] = {
      {"http://127.0.0.1:8080", {123456, 1, 1001, 5},
       "http://127.0.0.1:8080/boleto/boleto/geraBoleto.jsp?titulo=123456&serie=1&entidade=1001&tipo=5"},
      {"https://boletos.norva.example/portal/", {98765432101.0, 12, 1008, 0},
       "https://boletos.norva.example/portal/boleto/boleto/geraBoleto.jsp?titulo=98765432101&serie=12&entidade=1008&tipo=0"},
      {" http://127.0.0.1 ", {7, 2, 1006, 3}, "http://127.0.0.1/boleto/boleto/geraBoleto.jsp?titulo=7&serie=2&entidade=1006&tipo=3"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.servidor);
    // Trimming happens here, so MontaEnderecoBoleto itself is given no blanks.
    const EnderecoBoleto endereco = MontaEnderecoBoleto(QString::fromLatin1(caso.servidor).trimmed(), caso.titulo);
    EXPECT_EQ(endereco.erro, "");
    EXPECT_EQ(endereco.url.toString(QUrl::FullyEncoded), caso.esperado);
  }
}

TEST(EnderecoBoleto, ServerThatIsNoWebAddressIsRefused) {
  // An empty server gets the "not configured" message. The others lack a scheme or a host, use
  // another scheme, carry a query, or are not addresses at all, and each gets an empty URL and the
  // invalid-address message.
  EXPECT_TRUE(MontaEnderecoBoleto({}, {1, 1, 1001, 1}).erro.contains("não está configurado"));
  for (const char* servidor : {"127.0.0.1:8080", "boletos.norva.example", "ftp://127.0.0.1", "http://",
                               "file:///etc/passwd", "http://127.0.0.1/?x=1", "isto não é endereço"}) {
    SCOPED_TRACE(servidor);
    const EnderecoBoleto endereco = MontaEnderecoBoleto(QString::fromUtf8(servidor), {1, 1, 1001, 1});
    EXPECT_TRUE(endereco.url.isEmpty());
    EXPECT_TRUE(endereco.erro.contains("não é um endereço http ou https válido")) << endereco.erro.toStdString();
  }
}

// The fixture is also the Janela that TitulosPagar calls back, so HabilitaBloqueto only records
// the slip button's state in bloqueto.
class TitulosPagarTest : public PastaInstalada, public TitulosPagar::Janela {
 protected:
  void SetUp() override {
    PastaInstalada::SetUp();
    // Store 1234 has bills 1001 (series 1), 1002 (series 0) and 1003 (series 3), each due on a
    // different day; store 5678 has only 2001.
    titulo(1001, 1, 7, 1234, QDate(2024, 3, 10), QDate(2024, 4, 10));
    titulo(1002, 0, 7, 1234, QDate(2024, 3, 10), QDate(2024, 4, 11));
    titulo(1003, 3, 8, 1234, QDate(2024, 3, 12), QDate(2024, 4, 12));
    titulo(2001, 2, 7, 5678, QDate(2024, 3, 10), QDate(2024, 4, 10));
    // Bill 1001 covers two invoices; bill 1001 of series 9 is another bill.
    parcela(1001, 1, 55, 1);
    parcela(1001, 1, 56, 1);
    parcela(1001, 9, 57, 1);
    parcela(1002, 0, 58, 1);
  }
  void titulo(double numero, double serie, double tipo, int loja, const QDate& emissao, const QDate& vencimento) {
    insere("TITULOS_PAGAR", {{"NUMERO_BASE_TITULO", numero},
                             {"SERIE_DO_TITULO", serie},
                             {"TIPO_DE_TITULO", tipo},
                             {"VALOR_DO_TITULO", 100},
                             {"DATA_DE_VENCIMENTO_TITULO", vencimento},
                             {"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                             {"CODIGO_DA_ENT_COMERCIAL_2", loja},
                             {"DATA_DE_EMISSAO", emissao}});
  }
  void parcela(double numero, double serie, double nota, int sequencia) {
    insere("TITULOS_NOTA_FISCAL", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                                   {"CODIGO_DA_ENT_COMERCIAL_2", 1234},
                                   {"CODIGO_REDUZIDO", 1},
                                   {"NUMERO_NOTA_FISCAL_SAIDA", nota},
                                   {"DATA_EMISSAO_NF_SAIDA", QDate(2024, 3, 10)},
                                   {"NUMERO_BASE_TITULO", numero},
                                   {"SEQUENCIA_DO_TITULO", sequencia},
                                   {"VALOR_DO_TITULO", 50},
                                   {"SERIE_DO_TITULO", serie}});
  }
  void configuraServidor(const QString& endereco) {
    // Each call rewrites the ini file, so only the latest server address counts.
    escreve(pasta() + "e-Norva.ini", "[Boleto]\nEndereco=" + endereco.toUtf8() + "\n");
  }
  void HabilitaBloqueto(bool habilitado) override { bloqueto = habilitado; }

  // Walking the table moves its current row, so it is rewound to the first bill; the checks after
  // it, such as the instalments 55 and 56, expect bill 1001 to be current.
  QStringList numeros(TitulosPagar& regras) {
    QStringList lista;
    DataSet& t = regras.tblTITULOS_PAGAR;
    for (t.first(); !t.eof(); t.next()) lista << t.fieldByName("NUMERO_BASE_TITULO").asString();
    t.first();
    return lista;
  }
  QStringList notas(TitulosPagar& regras) {
    QStringList lista;
    DataSet& q = regras.tblTITNOT;
    for (q.first(); !q.eof(); q.next()) lista << q.fieldByName("NUMERO_NOTA_FISCAL_SAIDA").asString();
    return lista;
  }

  // HabilitaBloqueto overwrites this on each call, so the checks read the last state it was given.
  bool bloqueto = true;
};

TEST_F(TitulosPagarTest, BillsOfTheStoreWithTheirInstalmentsAndSlipButton) {
  TitulosPagar regras(banco, *this);
  regras.cmbxClienteChange(1234);
  EXPECT_EQ(regras.CodigoLoja, "1234");
  EXPECT_EQ(numeros(regras), QStringList({"1001", "1002", "1003"})) << "by due date";
  EXPECT_TRUE(bloqueto);
  // Note 57 belongs to bill 1001 of series 9, a different bill, so only series 1's notes appear.
  EXPECT_EQ(notas(regras), QStringList({"55", "56"}));

  regras.tblTITULOS_PAGAR.next();
  EXPECT_FALSE(bloqueto) << "series 0 has no slip";
  EXPECT_EQ(notas(regras), QStringList({"58"}));

  // From these calls: the first flag turns the date filter on, and the second picks the issue date
  // over the due date. With the filter on by due date on 2024-04-12 only 1003 is left; by issue
  // date on 2024-03-10, 1001 and 1002; with the filter off, all three.
  regras.FiltraData(true, false, QDate(2024, 4, 12));
  EXPECT_EQ(numeros(regras), QStringList({"1003"})) << "due that day";
  regras.FiltraData(true, true, QDate(2024, 3, 10));
  EXPECT_EQ(numeros(regras), QStringList({"1001", "1002"})) << "issued that day";
  regras.FiltraData(false, true, QDate(2024, 3, 10));
  EXPECT_EQ(numeros(regras).size(), 3);

  regras.FiltraData(true, true, QDate(2024, 3, 10));
  regras.cmbxClienteChange(5678);
  EXPECT_EQ(numeros(regras), QStringList({"2001"})) << "a new store lists all its bills";
  EXPECT_TRUE(notas(regras).isEmpty());

  regras.cmbxClienteChange(4321);
  EXPECT_TRUE(numeros(regras).isEmpty());
  EXPECT_FALSE(bloqueto) << "a store with no bills";
  EXPECT_FALSE(regras.BloquetoHabilitado());
}

TEST_F(TitulosPagarTest, NoStoreChangesNothing) {
  TitulosPagar regras(banco, *this);
  // With no store the bills table is never opened, and the slip stays disabled.
  regras.cmbxClienteChange(SemLoja);
  EXPECT_FALSE(regras.tblTITULOS_PAGAR.active());
  EXPECT_FALSE(regras.BloquetoHabilitado());
}

TEST_F(TitulosPagarTest, SlipAddressOfTheCurrentBill) {
  TitulosPagar regras(banco, *this);
  regras.cmbxClienteChange(1234);
  // The last bill by due date is 1003, series 3, type 8, whose values appear in the address below.
  regras.tblTITULOS_PAGAR.last();

  // Without an ini file there is no server, so the address is empty and one error question is
  // recorded, with \r as its line break.
  EXPECT_EQ(regras.EnderecoBloqueto(), "");
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas().first().titulo, "Exibição do boleto bancário");
  EXPECT_TRUE(RespostasMensagem::perguntas().first().texto.startsWith(
      "Ocorreu o seguinte erro ao exibir o boleto bancário: \rO endereço do servidor de boletos não está configurado"));

  configuraServidor("http://127.0.0.1:8080");
  EXPECT_EQ(regras.EnderecoBloqueto(),
            "http://127.0.0.1:8080/boleto/boleto/geraBoleto.jsp?titulo=1003&serie=3&entidade=1001&tipo=8");

  configuraServidor("boletos.exemplo");
  // Recorded questions pile up across calls, so they are cleared to count only the one from the
  // invalid server.
  RespostasMensagem::limpa();
  EXPECT_EQ(regras.EnderecoBloqueto(), "");
  EXPECT_EQ(RespostasMensagem::perguntas().size(), 1);
}

// Runs the modal slip window; `durante` acts on it once it exists and its page settled.
bool mostraBoleto(const QString& endereco, const std::function<void(TfrmBoletoBancario&)>& durante) {
  // MostraBoletoBancario runs the window modally and does not return until it closes, so this
  // zero-delay timer fires inside that modal loop. It waits up to 5 s for the global
  // frmBoletoBancario, then hands the window to durante.
  QTimer::singleShot(0, [durante] {
    if (!QTest::qWaitFor([] { return frmBoletoBancario != nullptr; }, 5000)) return;
    QPointer<TfrmBoletoBancario> janela = frmBoletoBancario;
    durante(*janela);
  });
  return MostraBoletoBancario(endereco);
}

TEST_F(TitulosPagarTest, SlipWindowShowsThePageOfTheBill) {
  ServidorBoletos servidor;
  configuraServidor(servidor.endereco());
  TitulosPagar regras(banco, *this);
  regras.cmbxClienteChange(1234);
  const QString endereco = regras.EnderecoBloqueto();
  // The first bill, 1001, is current after the store is chosen.
  ASSERT_EQ(endereco, servidor.endereco() + "/boleto/boleto/geraBoleto.jsp?titulo=1001&serie=1&entidade=1001&tipo=7");

  QString carregado;
  const bool mostrou = mostraBoleto(endereco, [&](TfrmBoletoBancario& janela) {
    EXPECT_TRUE(janela.isModal() || janela.isVisible());
    EXPECT_EQ(janela.windowTitle(), "Visualização de boleto bancário");
    // The page title comes from the served page, so it shows that the browser loaded it; 20 s
    // allows for a slow engine start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.browser->title() == "Boleto"; }, 20000));
    carregado = janela.browser->url().toString(QUrl::FullyEncoded);
    // Cancel ends the modal loop so that mostraBoleto can return.
    janela.spdbtnCancelar->click();
  });
  EXPECT_TRUE(mostrou);
  EXPECT_EQ(carregado, endereco);
  EXPECT_EQ(servidor.pedidos().value(0), "/boleto/boleto/geraBoleto.jsp?titulo=1001&serie=1&entidade=1001&tipo=7");
  // The global goes back to null once the window is closed and freed.
  EXPECT_EQ(frmBoletoBancario, nullptr) << "freed by its one owner";
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

// Reads the display text of one column in every row through the grid's model.
QStringList linhas(const QTableView& grade, int coluna) {
  QStringList lista;
  for (int i = 0; i < grade.model()->rowCount(); ++i) lista << grade.model()->index(i, coluna).data().toString();
  return lista;
}

TEST_F(TitulosPagarTest, WindowListsBillsAndOpensTheSlip) {
  ServidorBoletos servidor;
  configuraServidor(servidor.endereco());
  // Each store is a label and a code, and the first one starts selected.
  TfrmTitPag janela(banco, {{"Norva RS - 1234 - Farmácia Um", 1234}, {"Norva RS - 5678 - Farmácia Dois", 5678}});
  janela.show();
  EXPECT_EQ(frmTitPag, &janela);
  EXPECT_EQ(janela.windowTitle(), "Títulos a pagar");
  EXPECT_TRUE(janela.rdbtnDataEmissao->isChecked());
  EXPECT_TRUE(janela.rdbtnEmissaoTodas->isChecked());
  EXPECT_EQ(janela.DateTimePicker1->date(), QDate::currentDate());
  EXPECT_EQ(linhas(*janela.bvDBGrid1, 0), QStringList({"1001", "1002", "1003"}));
  // Money is shown as R$ with a decimal comma, and dates as day/month/year.
  EXPECT_EQ(janela.bvDBGrid1->model()->index(0, 3).data().toString(), "R$ 100,00");
  EXPECT_EQ(janela.bvDBGrid1->model()->index(0, 4).data().toString(), "10/04/2024");
  EXPECT_EQ(linhas(*janela.bvDBGrid2, 0), QStringList({"55", "56"}));
  EXPECT_EQ(janela.bvDBGrid2->model()->index(0, 1).data().toString(), "10/03/2024");
  EXPECT_TRUE(janela.spdbtnVisBloqueto->isEnabled());

  // Row 1 is bill 1002, of series 0, which has no slip and whose only note is 58.
  janela.bvDBGrid1->setCurrentIndex(janela.bvDBGrid1->model()->index(1, 0));
  EXPECT_FALSE(janela.spdbtnVisBloqueto->isEnabled()) << "series 0";
  EXPECT_EQ(linhas(*janela.bvDBGrid2, 0), QStringList({"58"}));

  // Entering the picker chooses "Somente em"; then the due date decides.
  janela.DateTimePicker1->setDate(QDate(2024, 4, 12));
  // A focus-in event is sent directly because, offscreen, the picker may never get real focus;
  // receiving it selects "Somente em".
  QFocusEvent entrada(QEvent::FocusIn);
  QApplication::sendEvent(janela.DateTimePicker1, &entrada);
  EXPECT_TRUE(janela.rdbtnEmissaoSomente->isChecked());
  EXPECT_TRUE(linhas(*janela.bvDBGrid1, 0).isEmpty()) << "none issued that day";
  EXPECT_FALSE(janela.spdbtnVisBloqueto->isEnabled());
  // Filtering by due date on 2024-04-12 leaves bill 1003.
  janela.rdbtnDataVencimento->click();
  EXPECT_EQ(linhas(*janela.bvDBGrid1, 0), QStringList({"1003"}));

  janela.cmbxCliente->setCurrentIndex(1);
  EXPECT_EQ(linhas(*janela.bvDBGrid1, 0), QStringList({"2001"})) << "every bill of the new store";
  EXPECT_TRUE(janela.rdbtnEmissaoSomente->isChecked()) << "the radio buttons stay";

  janela.cmbxCliente->setCurrentIndex(0);
  janela.rdbtnEmissaoTodas->click();
  EXPECT_EQ(linhas(*janela.bvDBGrid1, 0).size(), 3);
  bool mostrou = false;
  // The same pattern as mostraBoleto, but the click below opens the modal window instead of a
  // direct call.
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitFor([] { return frmBoletoBancario != nullptr; }, 5000)) return;
    mostrou = QTest::qWaitFor([&] { return frmBoletoBancario->browser->title() == "Boleto"; }, 20000);
    frmBoletoBancario->spdbtnCancelar->click();
  });
  // Bill 1001 is current again after returning to the first store, so its address is the one
  // requested.
  janela.spdbtnVisBloqueto->click();
  EXPECT_TRUE(mostrou);
  EXPECT_EQ(servidor.pedidos().value(0), "/boleto/boleto/geraBoleto.jsp?titulo=1001&serie=1&entidade=1001&tipo=7");
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

TEST_F(TitulosPagarTest, WindowWithoutStoresListsNothing) {
  // With no stores no store is selected, so no filter choice can list bills or enable the slip
  // button.
  TfrmTitPag janela(banco, {});
  janela.show();
  EXPECT_EQ(janela.bvDBGrid1->model()->rowCount(), 0);
  EXPECT_FALSE(janela.spdbtnVisBloqueto->isEnabled());
  janela.rdbtnEmissaoSomente->click();
  janela.rdbtnDataVencimento->click();
  EXPECT_EQ(janela.bvDBGrid1->model()->rowCount(), 0);
  EXPECT_FALSE(janela.spdbtnVisBloqueto->isEnabled());
}

TEST(BoletoBancario, PageThatDoesNotLoadIsToldAndGivesFalse) {
  RespostasMensagem::limpa();
  // Nothing listens on this port, so the browser's connection is refused and the page never loads.
  const QString endereco = QStringLiteral("http://127.0.0.1:%1/boleto/boleto/geraBoleto.jsp?titulo=1&serie=1&entidade=1001&tipo=1")
                               .arg(portaFechada());
  const bool mostrou = mostraBoleto(endereco, [](TfrmBoletoBancario& janela) {
    // Should the failure never come, the test ends instead of hanging.
    QTimer::singleShot(30000, &janela, &QDialog::close);
  });
  EXPECT_FALSE(mostrou);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  const PerguntaMensagem pergunta = RespostasMensagem::perguntas().first();
  EXPECT_EQ(pergunta.titulo, "Exibição do boleto bancário");
  EXPECT_TRUE(pergunta.texto.startsWith("Ocorreu o seguinte erro ao exibir o boleto bancário: \r"));
  EXPECT_GT(pergunta.texto.size(), QString("Ocorreu o seguinte erro ao exibir o boleto bancário: \r").size());
  EXPECT_EQ(pergunta.tipo, mtError);
  EXPECT_EQ(frmBoletoBancario, nullptr);
  // Told in Portuguese, the address and a plain cause; the browser's code at most beside it.
  const QString contado = QStringLiteral("Ocorreu o seguinte erro ao exibir o boleto bancário: \rnão foi possível abrir a página ") +
                          endereco + QStringLiteral(": o servidor recusou a conexão.");
  ASSERT_TRUE(pergunta.texto.startsWith(contado)) << pergunta.texto.toStdString();
  // What follows the Portuguese text may only be empty or the browser's code in parentheses.
  const QString aoLado = pergunta.texto.mid(contado.size());
  EXPECT_TRUE(aoLado.isEmpty() || (aoLado.startsWith(" (") && aoLado.endsWith(')'))) << aoLado.toStdString();
}

// The text is "não foi possível abrir a página ", the URL, a cause sentence, and, when tecnico is
// not empty, tecnico in parentheses. Under Conexao the code picks the sentence: -102 means
// refused, -118 means no answer in time, and any other code gets the general sentence.
// RespostaHttp puts the status number in the sentence.
TEST(BoletoBancario, FailuresToldByTheirCause) {
  const QUrl endereco(QStringLiteral("https://boletos.norva.example/boleto/boleto/geraBoleto.jsp?titulo=1"));
  const struct {
    OrigemFalha origem;
    int codigo;
    QString tecnico;
    QString texto;
  } casos[] = {
      {OrigemFalha::Conexao, -102, "net::ERR_CONNECTION_REFUSED", ": o servidor recusou a conexão. (net::ERR_CONNECTION_REFUSED)"},
      {OrigemFalha::Conexao, -118, {}, ": o servidor não respondeu a tempo."},
      {OrigemFalha::Conexao, -3, "net::ERR_ABORTED", ": não foi possível conectar ao servidor. (net::ERR_ABORTED)"},
      {OrigemFalha::NomeDoServidor, -105, "net::ERR_NAME_NOT_RESOLVED", ": o nome do servidor não foi encontrado. (net::ERR_NAME_NOT_RESOLVED)"},
      {OrigemFalha::Certificado, -202, {}, ": o certificado de segurança do servidor não é válido."},
      {OrigemFalha::RespostaHttp, 404, "Not Found", ": o servidor respondeu com o erro HTTP 404. (Not Found)"},
      {OrigemFalha::Outra, 7, {}, ": a página não pôde ser carregada."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto.toStdString());
    EXPECT_EQ(FalhaDaPagina(endereco, caso.origem, caso.codigo, caso.tecnico),
              QStringLiteral("não foi possível abrir a página ") + endereco.toString() + caso.texto);
  }
}

TEST(BoletoBancario, AddressThatIsNoWebPageOpensNoWindow) {
  // None of these is an http or https address, so each is refused before any window exists, with
  // one error question.
  for (const char* endereco : {"file:///etc/passwd", "javascript:alert(1)", "", "127.0.0.1/boleto"}) {
    SCOPED_TRACE(endereco);
    RespostasMensagem::limpa();
    bool abriu = false;
    // The call returns without any modal loop, so this timer only runs at the processEvents below,
    // and then finds no window.
    QTimer::singleShot(0, [&] { abriu = frmBoletoBancario != nullptr; });
    EXPECT_FALSE(MostraBoletoBancario(QString::fromLatin1(endereco)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(RespostasMensagem::perguntas().size(), 1);
  }
}

// The slip page may neither leave the web nor open windows.
TEST(BoletoBancario, PageGoesNowhereButTheWeb) {
  // The page tries to open a window and, after 50 ms, to navigate to a qrc address, then after 400
  // ms sets its title to "fim" to signal that both attempts are over.
  ServidorBoletos servidor(
      "<html><head><title>Boleto</title></head><body><script>"
      "window.open('/janela');"
      "setTimeout(function(){ location.href = 'qrc:/'; }, 50);"
      "setTimeout(function(){ document.title = 'fim'; }, 400);"
      "</script></body></html>");
  const QString endereco = servidor.endereco() + "/boleto/boleto/geraBoleto.jsp?titulo=1&serie=1&entidade=1001&tipo=1";
  QString url;
  const bool mostrou = mostraBoleto(endereco, [&](TfrmBoletoBancario& janela) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.browser->title() == "fim"; }, 20000));
    // The extra 300 ms gives a late navigation time to show in the URL before it is read.
    QTest::qWait(300);
    url = janela.browser->url().toString(QUrl::FullyEncoded);
    janela.spdbtnCancelar->click();
  });
  EXPECT_TRUE(mostrou);
  // The browser is still on the slip page, and the server never got the request from window.open.
  EXPECT_EQ(url, endereco);
  EXPECT_FALSE(servidor.pedidos().contains("/janela"));
}

}  // namespace
