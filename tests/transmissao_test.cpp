// A transmission against the sample distributor on loopback: the orders sent byte for byte,
// their send date and status rows written only for what the server accepted, the failures of
// the server and the login, the stop button, dial-up through the stand-in, and the entry's rules.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <csignal>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/EnvioEmDuvida.h"
#include "core/ArquivoIni.h"
#include "core/Programa.h"
#include "core/Pacotes.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "core/platform/DiscadorSimulado.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/ConexaoFtp.h"
#include "transmission/EstadoTransmissao.h"
#include "tests/support/DistribuidorLocal.h"
#include "tests/support/PastaTransmissao.h"
#include "tests/support/QuedaDeEnergia.h"
#include "tests/support/TesteNoFilho.h"
#include "tests/support/ZipDeTeste.h"
#include "transmission/TfrmComunicacao.h"
#include "transmission/UComunicacao.h"

namespace {
// A name that the name server does not answer: its lookups are held 20 s, after the first
// `buscasRespondidas`, which find 127.0.0.1.
const char* const NomeLento = "distribuidor.lento.invalid";
std::atomic<int> buscasRespondidas{0};
std::atomic<bool> soltaBuscas{false};
}  // namespace

extern "C" int getaddrinfo(const char* nome, const char* servico, const addrinfo* dicas, addrinfo** lista) {
  static const auto original = reinterpret_cast<int (*)(const char*, const char*, const addrinfo*, addrinfo**)>(
      dlsym(RTLD_NEXT, "getaddrinfo"));
  if (!nome || std::strcmp(nome, NomeLento) != 0) return original(nome, servico, dicas, lista);
  if (buscasRespondidas.fetch_sub(1) > 0) return original("127.0.0.1", servico, dicas, lista);
  for (int i = 0; i < 2000 && !soltaBuscas; ++i) ::usleep(10000);
  return EAI_AGAIN;
}

namespace {
const QString Pedido57 = QStringLiteral("0001001;0001234;00000000057");
const QString Pedido58 = QStringLiteral("0001001;0001234;00000000058");

QByteArray crlf(const QStringList& linhas) {
  QByteArray bytes;
  for (const QString& l : linhas) bytes += l.toLatin1() + "\r\n";
  return bytes;
}

class Transmissao : public ::testing::Test {
 protected:
  void prepara(const QStringList& opcoes, const QString& conexao = QStringLiteral("A"), bool passivo = true) {
    distribuidor = std::make_unique<DistribuidorLocal>(opcoes);
    ASSERT_TRUE(distribuidor->pronto());
    distribuidor->configura(pasta.pasta());
    pasta.defineConexao(conexao, passivo);
  }

  void criaPedidos() {
    pasta.criaPedido(57, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0}}});
    pasta.criaPedido(58, {{{"CODIGO_DO_PRODUTO", 654321}, {"QUANTIDADE_SOLICITADA", 2}, {"PRECO_TOTAL_ITEM_SOLICITA", 5.0},
                           {"CODIGO_DE_BARRAS", "7891234567890"}}});
  }

  void transmite(const QStringList& pedidos, bool exibe = true, QStringList* importar = nullptr) {
    IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, importar, nullptr, pedidos, false, exibe,
                      true, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
  }

  // Send date and status rows of the order, "date|status,status".
  QString situacao(qint64 numero) {
    Table pedidos(pasta.banco(), QStringLiteral("PEDIDOS_DE_VENDA"));
    pedidos.open();
    EXPECT_TRUE(pedidos.findKey({ProgramaDesk::Filial, ProgramaDesk::Loja, numero}));
    QStringList status;
    Table s(pasta.banco(), QStringLiteral("STATUS_EM_PEDIDOS"));
    s.open();
    for (s.first(); !s.eof(); s.next())
      if (s.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).asLargeInt() == numero)
        status << s.fieldByName(QStringLiteral("CODIGO_DO_STATUS")).asString();
    const Field& envio = pedidos.fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO"));
    return (envio.isNull() ? QString() : envio.asDateTime().toString(Qt::ISODateWithMs)) + u'|' + status.join(u',');
  }

  void poeNoServidor(const QString& relativo, const QByteArray& conteudo) const {
    QFile f(distribuidor->pasta() + relativo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relativo.toStdString();
    f.write(conteudo);
  }

  QStringList entrada() const { return QDir(distribuidor->pasta() + "Entrada").entryList(QDir::Files); }
  QString logTodo() const { return pasta.log().join(u'\n'); }
  void transmiteParandoNoEnvioSegurado(const std::function<void()>& sessao) {
    EXPECT_TRUE(distribuidor->paraNoEnvioSegurado(sessao));
    EXPECT_EQ(frmComunicacao, nullptr);
  }
  QString memo() const { return frmComunicacao ? frmComunicacao->Memo1->toPlainText() : QString(); }
  // Closes a window left open after a failure, as its "Fechar" does.
  void fecha() {
    ASSERT_NE(frmComunicacao, nullptr);
    frmComunicacao->spdbtnParar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmComunicacao, nullptr);
  }
  // An order of one item whose upload the server holds before its 226, every command it receives
  // written down: the options that start such a server, and the names the order goes under.
  struct PedidoSegurado {
    QString digitos, chave, zip, comandos;
    QStringList opcoes;
  };
  PedidoSegurado criaPedidoSegurado(qint64 numero) {
    pasta.criaPedido(numero, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1},
                               {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}}});
    PedidoSegurado p;
    p.digitos = QString::number(numero).rightJustified(11, u'0');
    p.chave = QStringLiteral("0001001;0001234;") + p.digitos;
    p.zip = QStringLiteral("CPD00010010001234") + p.digitos + QStringLiteral(".ZIP");
    p.comandos = pasta.pasta() + QStringLiteral("comandos-") + p.digitos + QStringLiteral(".txt");
    p.opcoes = QStringList{"--segura", "stor", "--segura-s", "60", "--registra-comandos", p.comandos};
    return p;
  }

  PastaTransmissao pasta;
  std::unique_ptr<DistribuidorLocal> distribuidor;
};

QString enviado() { return PastaTransmissao::Agora.toString(Qt::ISODateWithMs) + QStringLiteral("|Pedido enviado"); }
const QString Cabecalho = QStringLiteral("0000123420032026140509000500000000000000OFF4.0.7.0   X2003202614050915032026100000") +
                          QStringLiteral("caixa-01").leftJustified(64);

TEST_F(Transmissao, EnviaDoisPedidosEADistribuidoraResponde) {
  prepara({});
  criaPedidos();
  transmite({Pedido57, Pedido58});

  EXPECT_EQ(entrada(), QStringList({"CPD0001001000123400000000057.ZIP", "CPD0001001000123400000000058.ZIP"}));
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor->pasta() + "Entrada/CPD0001001000123400000000057.ZIP"),
            crlf({Cabecalho, "100012340001001000000000570000000000000000000000000000000",
                  QStringLiteral("2" "0001234" "0001001" "00000000057" "00000000123456" "00003" "00000000000000" "000000"
                                 "000000333" "00000"),
                  "90000004"}));
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor->pasta() + "Entrada/CPD0001001000123400000000058.ZIP"),
            crlf({Cabecalho, "100012340001001000000000580000000000000000000000000000000",
                  QStringLiteral("2" "0001234" "0001001" "00000000058" "00000000654321" "00002" "07891234567890" "000000"
                                 "000000250" "00000"),
                  "90000004"}));
  EXPECT_EQ(situacao(57), enviado());
  EXPECT_EQ(situacao(58), enviado());
  // Not waiting, the session takes the returns that are ready by its end, and nothing else.
  for (const QString& nome : QDir(pasta.trabalho()).entryList(QDir::Files))
    EXPECT_TRUE(nome.startsWith(QStringLiteral("40_CRP000100100012340000000005"))) << nome.toStdString();
  EXPECT_EQ(frmComunicacao, nullptr);
  const QString texto = logTodo();
  for (const char* linha : {"Conectado ao servidor de FTP", "Enviando pedido (0001234-00000000057)",
                            "Pedido enviado (0001234-00000000058)", "Enviados 2 arquivos"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha;
  EXPECT_FALSE(texto.contains(QStringLiteral("enorva40")));  // the account's password never reaches the log
}

TEST_F(Transmissao, EnvioRecusadoOuConexaoDerrubadaDeixaPedidoParaDepois) {
  qint64 numero = 100;
  for (const char* opcao : {"--recusa", "--derruba"}) {
    SCOPED_TRACE(opcao);
    const qint64 falho = ++numero, bom = ++numero;
    auto chave = [](qint64 n) { return QStringLiteral("0001001;0001234;") + QString::number(n).rightJustified(11, u'0'); };
    const PastaTransmissao::Valores item{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1},
                                         {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}};
    pasta.criaPedido(falho, {item});
    pasta.criaPedido(bom, {item});
    prepara({QString::fromLatin1(opcao), QStringLiteral("*%1.ZIP").arg(falho)});
    transmite({chave(falho), chave(bom)});
    EXPECT_EQ(situacao(falho), QStringLiteral("|Erro ao enviar pedido"));
    EXPECT_EQ(situacao(bom), enviado());
    EXPECT_TRUE(logTodo().contains(QStringLiteral("Erro ao enviar pedido (0001234-%1): ")
                                       .arg(QString::number(falho).rightJustified(11, u'0'))));
    EXPECT_EQ(entrada(), QStringList({QStringLiteral("CPD00010010001234%1.ZIP").arg(QString::number(bom).rightJustified(11, u'0'))}));
    EXPECT_EQ(frmComunicacao, nullptr);

    // Marked again, it goes in the next session.
    prepara({});
    transmite({chave(falho)});
    EXPECT_EQ(situacao(falho), PastaTransmissao::Agora.toString(Qt::ISODateWithMs) +
                                   QStringLiteral("|Erro ao enviar pedido,Pedido enviado"));
  }
}

// An order whose file cannot be written (a negotiated code with a letter, stored before the field
// took digits only) goes nowhere; the window stays open with the reason, and the others go.
TEST_F(Transmissao, PedidoQueNaoSeGravaFicaComOMotivoNaJanela) {
  prepara({});
  criaPedidos();
  pasta.criaPedido(59, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1}, {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}}},
                   {{"PEDIDO_NEGOCIADO", "12A"}});
  transmite({Pedido57, QStringLiteral("0001001;0001234;00000000059"), Pedido58});

  const QString linha = QStringLiteral("Erro ao enviar pedido (0001234-00000000059): o arquivo do pedido não pôde ser "
                                       "gravado: '12A' não é um número válido (PEDIDO_NEGOCIADO)");
  EXPECT_TRUE(memo().contains(linha)) << memo().toStdString();
  EXPECT_TRUE(logTodo().contains(linha));
  EXPECT_EQ(situacao(59), QStringLiteral("|Erro ao enviar pedido"));
  EXPECT_EQ(situacao(57), enviado());
  EXPECT_EQ(situacao(58), enviado());
  EXPECT_EQ(entrada(), QStringList({"CPD0001001000123400000000057.ZIP", "CPD0001001000123400000000058.ZIP"}));
  fecha();
}

// A session killed while zipping left its files in the work folder: the next session removes them,
// even when it cannot connect, and leaves every other file. A whole ZIP is the trace of an upload
// that may have reached the server: it stays until a session has asked the server for it.
TEST_F(Transmissao, SobrasDePedidosDeUmaSessaoInterrompidaSaemNaSeguinte) {
  const QStringList sobras{"CPD0001001000123400000000058.ZIP.Xa9bQ2", "CPD0001001000123400000000059.TXT"};
  const QStringList outros{"CPD0001001000123400000001.TXT", "CPD0001001000123400000000060.ZIP.bak",
                           "40_CRP0001001000123400000000057.ZIP", "cpd0001001000123400000000061.zip"};
  const QString zip = QStringLiteral("CPD0001001000123400000000057.ZIP");
  for (const QString& nome : sobras + outros + QStringList{zip}) pasta.escreve("Arquivos/" + nome, "sobra");
  prepara({});
  const auto restantes = [this] {
    QStringList nomes = QDir(pasta.trabalho()).entryList(QDir::Files | QDir::Hidden);
    nomes.sort();
    return nomes;
  };
  QStringList esperados = outros + QStringList{zip};
  esperados.sort();
  criaPedidos();
  DistribuidorLocal::aponta(pasta.pasta(), DistribuidorLocal::portaLivre());  // nobody there
  transmite({});
  fecha();
  EXPECT_EQ(restantes(), esperados);

  // The server has no such file: the order was not sent and stays as it was.
  distribuidor->configura(pasta.pasta());
  transmite({});
  esperados.removeAll(zip);
  EXPECT_EQ(restantes(), esperados);
  EXPECT_TRUE(entrada().isEmpty());
  EXPECT_EQ(situacao(57), QStringLiteral("|"));
}

// The session of order 57 run in a process of its own (SessaoMorta.Filho) that dies: by the
// rule of the preloaded library when one is given, otherwise killed once the server holds the
// answer to the upload (a server started with "--segura stor").
::testing::AssertionResult sessaoMorta(PastaTransmissao& pasta, DistribuidorLocal& distribuidor,
                                       const char* regra = nullptr) {
  QProcess filho;
  filho.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("SESSAO_MORTA"), pasta.pasta());
  if (regra) {
    ambiente.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MATA_NA_CHAMADA));
    ambiente.insert(QStringLiteral("MATA_NA_CHAMADA"), QString::fromLatin1(regra));
  }
  filho.setProcessEnvironment(ambiente);
  filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SessaoMorta.Filho")});
  if (!regra && !distribuidor.esperaArquivo(QStringLiteral("../segurando-stor")))
    return ::testing::AssertionFailure() << "o servidor não recebeu o pedido";
  if (!regra) filho.kill();
  if (!filho.waitForFinished(60000)) return ::testing::AssertionFailure() << "a sessão não terminou";
  // SIGKILL, from the test or from the library at the named call: nothing else passes.
  if (filho.exitStatus() != QProcess::CrashExit || filho.exitCode() != SIGKILL)
    return ::testing::AssertionFailure() << "a sessão não foi morta:\n" << filho.readAll().toStdString();
  return ::testing::AssertionSuccess();
}

const QString Zip57 = QStringLiteral("CPD0001001000123400000000057.ZIP");
const QString Zip58 = QStringLiteral("CPD0001001000123400000000058.ZIP");

// The session's process killed while the server holds its answer to an order it received whole:
// the ZIP left in the work folder sends the next session to the server first, which finds it
// there and records the order as sent; the distributor receives it once, although it was marked
// again. An order whose ZIP is not on the server goes as usual.
TEST_F(Transmissao, SessaoMortaAntesDaRespostaDoServidorNaoEnviaOPedidoDuasVezes) {
  prepara({QStringLiteral("--segura"), QStringLiteral("stor"), QStringLiteral("--segura-s"), QStringLiteral("60")});
  criaPedidos();
  ASSERT_TRUE(sessaoMorta(pasta, *distribuidor));
  ASSERT_TRUE(distribuidor->saida(Zip57 + QStringLiteral(" respondido"), 20000).contains(Zip57 + " respondido"));
  EXPECT_EQ(situacao(57), QStringLiteral("|"));
  EXPECT_TRUE(QFile::exists(pasta.trabalho() + Zip57));

  transmite({Pedido57, Pedido58});
  EXPECT_EQ(situacao(57), enviado());
  EXPECT_EQ(situacao(58), enviado());
  EXPECT_EQ(logTodo().count(QStringLiteral("Enviando pedido (0001234-00000000057)")), 1);
  EXPECT_EQ(logTodo().count(QStringLiteral("Pedido enviado (0001234-00000000057)")), 1);
  const QString saida = distribuidor->saida(Zip58 + QStringLiteral(" respondido"), 20000);
  EXPECT_EQ(saida.count(Zip57 + QStringLiteral(" respondido")), 1) << saida.toStdString();
  EXPECT_EQ(saida.count(Zip58 + QStringLiteral(" respondido")), 1) << saida.toStdString();
  EXPECT_FALSE(QFile::exists(pasta.trabalho() + Zip57));
  EXPECT_EQ(frmComunicacao, nullptr);
}

// Killed right after the send date's commit: the order cannot be marked again, and the next
// session, finding its ZIP, completes the record with its status row.
TEST_F(Transmissao, SessaoMortaDepoisDaDataDeEnvioCompletaOStatus) {
  prepara({});
  criaPedidos();
  ASSERT_TRUE(sessaoMorta(pasta, *distribuidor, "unlink:depois:/PEDIDOS_DE_VENDA.DB-journal"));
  const QString data = situacao(57).section(u'|', 0, 0);
  EXPECT_FALSE(data.isEmpty());
  EXPECT_EQ(situacao(57), data + QStringLiteral("|"));
  EXPECT_TRUE(QFile::exists(pasta.trabalho() + Zip57));

  transmite({});
  EXPECT_EQ(situacao(57), data + QStringLiteral("|Pedido enviado"));
  EXPECT_FALSE(QFile::exists(pasta.trabalho() + Zip57));
  const QString saida = distribuidor->saida(Zip57 + QStringLiteral(" respondido"), 20000);
  EXPECT_EQ(saida.count(Zip57 + QStringLiteral(" respondido")), 1) << saida.toStdString();
}

// The session killed at each step of an order's trace, as a power cut there would leave it: the
// next start sees the order in doubt only while its note is there, and the order never reaches the
// distributor twice. Before the note takes its name nothing went out and the ZIP alone is dropped;
// with the note and nothing on the server, the distributor may have taken it: the order stays in
// doubt, not sent though marked again, and waits for its return; with the outcome recorded and
// only the note gone, the ZIP left is dropped.
struct PassoDoRastro {
  const char* regra;
  bool emDuvida;   // after the kill
  bool registrado;  // the order recorded sent before the kill
};

class MorteNoRastro : public Transmissao, public ::testing::WithParamInterface<PassoDoRastro> {};

TEST_P(MorteNoRastro, PedidoChegaUmaVez) {
  const QString comandos = pasta.pasta() + QStringLiteral("comandos.txt");
  prepara({QStringLiteral("--registra-comandos"), comandos});
  criaPedidos();
  ASSERT_TRUE(sessaoMorta(pasta, *distribuidor, GetParam().regra));
  EXPECT_EQ(PedidoEmDuvida(pasta.trabalho(), ProgramaDesk::Filial, ProgramaDesk::Loja, 57), GetParam().emDuvida);
  EXPECT_TRUE(QFile::exists(pasta.trabalho() + Zip57));

  transmite(GetParam().registrado ? QStringList() : QStringList{Pedido57});
  const bool aguarda = GetParam().emDuvida;
  EXPECT_NE(situacao(57).endsWith(QStringLiteral("|Pedido enviado")), aguarda) << situacao(57).toStdString();
  EXPECT_EQ(PedidoEmDuvida(pasta.trabalho(), ProgramaDesk::Filial, ProgramaDesk::Loja, 57), aguarda);
  EXPECT_EQ(QFile::exists(pasta.trabalho() + Zip57), aguarda);
  const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
  EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + Zip57), aguarda ? 0 : 1) << recebidos.toStdString();
  EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Passos, MorteNoRastro,
    ::testing::Values(PassoDoRastro{"rename:antes:/EmDuvida/CPD0001001000123400000000057.ZIP", false, false},
                      PassoDoRastro{"rename:depois:/EmDuvida/CPD0001001000123400000000057.ZIP", true, false},
                      PassoDoRastro{"unlink:depois:/EmDuvida/CPD0001001000123400000000057.ZIP", false, true}),
    [](const ::testing::TestParamInfo<PassoDoRastro>& info) {
      return std::string(info.param.emDuvida ? "ComANota" : info.param.registrado ? "NotaApagada" : "AntesDaNota");
    });

// The session of the tests above, in a process of its own that dies.
TEST(SessaoMorta, Filho) {
  const QString pasta = qEnvironmentVariable("SESSAO_MORTA");
  if (pasta.isEmpty()) GTEST_SKIP();
  PastaTransmissao::transmiteNoFilho(pasta, {Pedido57});
  ADD_FAILURE() << "a sessão terminou";
}

TEST_F(Transmissao, ServidorForaDoArOuSenhaErradaDeixaAJanelaComFechar) {
  struct Caso {
    const char* nome;
    QString senha;
    bool semServidor;
    QString mensagem;
  } casos[] = {
      {"senha errada", QStringLiteral("errada"), false,
       QStringLiteral("Usuário do sistema não pode se conectar!\rContate a Linha do Cliente para maiores informações")},
      {"servidor fora do ar", QStringLiteral("enorva40"), true, QString()},
  };
  criaPedidos();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    prepara({});
    distribuidor->configura(pasta.pasta(), caso.senha);
    if (caso.semServidor) distribuidor.reset();
    transmite({Pedido57});
    ASSERT_NE(frmComunicacao, nullptr);
    EXPECT_EQ(frmComunicacao->spdbtnParar->text(), QStringLiteral("Fechar"));
    EXPECT_TRUE(frmComunicacao->spdbtnParar->isEnabled());
    if (!caso.mensagem.isEmpty()) {
      EXPECT_TRUE(memo().contains(QString(caso.mensagem).replace(u'\r', u'\n'))) << memo().toStdString();
      EXPECT_TRUE(logTodo().contains(QStringLiteral("Exceção ao conectar no servidor de FTP: ") + caso.mensagem +
                                     QStringLiteral("(User enorva40 cannot log in.)")));
    } else {
      EXPECT_TRUE(logTodo().contains(QStringLiteral("Exceção ao conectar no servidor de FTP: ")));
    }
    EXPECT_FALSE(logTodo().contains(QStringLiteral("errada")));
    EXPECT_EQ(situacao(57), QStringLiteral("|"));
    // While it is shown, another call only brings it up.
    transmite({Pedido57});
    EXPECT_EQ(situacao(57), QStringLiteral("|"));
    fecha();
  }
  prepara({});
  transmite({Pedido57});
  EXPECT_EQ(situacao(57), enviado());
}

// The user went back to the main window during the session: the failure brings the session's
// window to the front, so that its error and "Fechar" are seen.
TEST_F(Transmissao, SessaoMostradaQueFalhaVemAFrente) {
  prepara({});
  distribuidor->configura(pasta.pasta(), QStringLiteral("errada"));
  criaPedidos();
  QWidget principal;
  principal.show();
  QTimer vigia;
  bool voltou = false;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!frmComunicacao || !frmComunicacao->isActiveWindow()) return;
    vigia.stop();
    principal.activateWindow();
    voltou = QTest::qWaitForWindowActive(&principal);
  });
  vigia.start(1);
  transmite({Pedido57});
  ASSERT_NE(frmComunicacao, nullptr);
  EXPECT_TRUE(voltou);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), frmComunicacao);
  fecha();
}

// The bar moves only with a transfer of known size; an unknown size leaves it empty, never busy.
TEST_F(Transmissao, BarraDeProgressoNuncaFicaOcupada) {
  EstadoTransmissao estado;
  TfrmComunicacao janela(pasta.banco(), estado);
  const qint64 giga = 1024LL * 1024 * 1024;
  struct Caso {
    const char* nome;
    qint64 posicao, maximo;
    int valor, barraMaxima;
  } casos[] = {
      {"metade de um arquivo", 50, 100, 50, 100},
      {"listagem de tamanho desconhecido", 300, 0, 0, 1},
      {"arquivo que não existe", 0, -1, 0, 1},
      {"arquivo de 3 GB, em kilobytes", giga, 3 * giga, int(giga / 1024), int(3 * giga / 1024)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    janela.MostraProgresso(caso.posicao, caso.maximo);
    EXPECT_EQ(janela.ProgressBar1->minimum(), 0);
    EXPECT_EQ(janela.ProgressBar1->maximum(), caso.barraMaxima);
    EXPECT_EQ(janela.ProgressBar1->value(), caso.valor);
  }
}

TEST_F(Transmissao, SessaoAutomaticaQueFalhaNaoFicaEscondidaBloqueando) {
  prepara({});
  distribuidor->configura(pasta.pasta(), QStringLiteral("errada"));
  criaPedidos();
  transmite({Pedido57}, false);
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Transmissão automática terminada com erro")));
  distribuidor->configura(pasta.pasta());
  transmite({Pedido57}, false);
  EXPECT_EQ(situacao(57), enviado());
}

// "Parar" while the server keeps a listing unanswered: the cut transfer is the stop, not a failure.
TEST_F(Transmissao, PararDuranteUmaListagemFechaAJanelaSemErro) {
  prepara({QStringLiteral("--trava-lista"), QStringLiteral("0001234")});
  const QString travada = distribuidor->pasta() + QStringLiteral("../lista-travada");
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!QFile::exists(travada)) return;
    vigia.stop();
    frmComunicacao->spdbtnParar->click();
  });
  vigia.start(5);
  transmite({});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QFile::exists(travada));
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_FALSE(logTodo().contains(QStringLiteral("Erro ao recuperar os arquivos"))) << logTodo().toStdString();
}

TEST_F(Transmissao, PararOuFecharAJanelaEncerraASessaoSemPerderPedidos) {
  prepara({});
  const PastaTransmissao::Valores item{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1},
                                       {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}};
  auto chave = [](qint64 n) { return QStringLiteral("0001001;0001234;") + QString::number(n).rightJustified(11, u'0'); };
  qint64 numero = 200;
  for (const bool fechaJanela : {false, true}) {
    SCOPED_TRACE(fechaJanela ? "janela fechada" : "Parar");
    const qint64 primeiro = ++numero, segundo = ++numero;
    pasta.criaPedido(primeiro, {item});
    pasta.criaPedido(segundo, {item});
    const int conexoesAntes = logTodo().count(QStringLiteral("Conectado ao servidor de FTP"));
    int chamadasAninhadas = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!memo().contains(QStringLiteral("Enviando pedido"))) return;
      vigia.stop();
      // The timer or a key may call again inside the session: no second session starts.
      transmite({chave(segundo)});
      ++chamadasAninhadas;
      if (fechaJanela)
        frmComunicacao->close();
      else
        frmComunicacao->spdbtnParar->click();
    });
    vigia.start(1);
    transmite({chave(primeiro), chave(segundo)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chamadasAninhadas, 1);
    EXPECT_EQ(frmComunicacao, nullptr);
    EXPECT_EQ(logTodo().count(QStringLiteral("Conectado ao servidor de FTP")), conexoesAntes + 1);
    EXPECT_FALSE(logTodo().contains(QStringLiteral("Enviados")));
    // The orders loop runs to its end: the marks of both are gone, so both must have gone.
    EXPECT_EQ(situacao(primeiro), enviado());
    EXPECT_EQ(situacao(segundo), enviado());
  }
}

// The server holds one kind of reply 5 s: the window's events keep coming, and the session ends
// as it would have.
TEST_F(Transmissao, RespostaSeguradaNaoPrendeAJanela) {
  const PastaTransmissao::Valores item{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1},
                                       {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}};
  const QString pacote = QStringLiteral("40_CNF00010010001234001.ZIP");
  qint64 numero = 400;
  for (const char* tipo : {"saudacao", "stor", "retr", "lista", "dele", "quit"}) {
    SCOPED_TRACE(tipo);
    pasta.criaPedido(++numero, {item});
    prepara({QStringLiteral("--segura"), QString::fromLatin1(tipo)});
    QFile::remove(pasta.trabalho() + pacote);
    poeNoServidor(QStringLiteral("Saida/0001234/") + pacote, "pacote");
    QElapsedTimer relogio;
    qint64 ultimo = 0, maiorIntervalo = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
      maiorIntervalo = std::max(maiorIntervalo, relogio.elapsed() - ultimo);
      ultimo = relogio.elapsed();
    });
    relogio.start();
    tique.start(10);
    transmite({QStringLiteral("0001001;0001234;") + QString::number(numero).rightJustified(11, u'0')});
    tique.stop();
    EXPECT_TRUE(QFile::exists(distribuidor->pasta() + QStringLiteral("../segurando-") + QLatin1String(tipo)));
    EXPECT_GE(relogio.elapsed(), 5000);
    // Room for a loaded machine; the window itself processes its events far more often.
    EXPECT_LT(maiorIntervalo, 500);
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
    EXPECT_EQ(situacao(numero), enviado());
    EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + pacote), "pacote");
  }
}

TEST_F(Transmissao, PararEnquantoOServidorSeguraUmaRespostaEncerraLogo) {
  const QString pacote = QStringLiteral("Saida/0001234/40_CNF00010010001234001.ZIP");
  for (const char* tipo : {"saudacao", "lista", "retr", "dele", "quit"}) {
    SCOPED_TRACE(tipo);
    prepara({QStringLiteral("--segura"), QString::fromLatin1(tipo), QStringLiteral("--segura-s"), QStringLiteral("60")});
    poeNoServidor(pacote, "pacote");
    const QString segurando = distribuidor->pasta() + QStringLiteral("../segurando-") + QLatin1String(tipo);
    QElapsedTimer desdeParar;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!QFile::exists(segurando)) return;
      vigia.stop();
      desdeParar.start();
      frmComunicacao->spdbtnParar->click();
    });
    vigia.start(5);
    const int linhasAntes = int(pasta.log().size());
    transmite({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(desdeParar.isValid());
    EXPECT_LT(desdeParar.elapsed(), 2000);
    // The stop is no failure: the window closes without a message.
    EXPECT_EQ(frmComunicacao, nullptr);
    const QStringList novas = pasta.log().mid(linhasAntes);
    EXPECT_TRUE(novas.filter(QStringLiteral("Erro")).isEmpty()) << novas.join(u'\n').toStdString();
    EXPECT_TRUE(novas.filter(QStringLiteral("Exceção")).isEmpty()) << novas.join(u'\n').toStdString();
    EXPECT_TRUE(novas.filter(QStringLiteral("Enviados")).isEmpty()) << novas.join(u'\n').toStdString();
    // A file whose deletion was cut short is here all the same, and the log says so.
    if (QLatin1String(tipo) == QLatin1String("dele")) {
      EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + QStringLiteral("40_CNF00010010001234001.ZIP")), "pacote");
      EXPECT_EQ(novas.filter(QStringLiteral("Arquivo recuperado e não apagado no servidor")).size(), 1)
          << novas.join(u'\n').toStdString();
    }
    if (frmComunicacao) fecha();
  }
}

// The server stops answering while an order goes: "Parar" ends the session within 2 s, and the
// orders are recorded as not sent, the one cut and the one after it alike.
TEST_F(Transmissao, PararComOServidorParadoNoEnvio) {
  struct Caso {
    const char* nome;
    QStringList opcoes;
    const char* marca;  // written by the server when it stops answering
  } casos[] = {
      {"resposta segurada", {"--segura", "stor", "--segura-s", "60"}, "segurando-stor"},
      {"processo parado", {"--congela", "CPD*.ZIP"}, "congelado"},
  };
  const PastaTransmissao::Valores item{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1},
                                       {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}};
  qint64 numero = 500;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    prepara(caso.opcoes);
    const qint64 primeiro = ++numero, segundo = ++numero;
    pasta.criaPedido(primeiro, {item});
    pasta.criaPedido(segundo, {item});
    const QString marca = distribuidor->pasta() + QStringLiteral("../") + QLatin1String(caso.marca);
    QElapsedTimer desdeParar;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!QFile::exists(marca)) return;
      vigia.stop();
      QTimer::singleShot(300, [&] {
        desdeParar.start();
        frmComunicacao->spdbtnParar->click();
      });
    });
    vigia.start(5);
    auto chave = [](qint64 n) { return QStringLiteral("0001001;0001234;") + QString::number(n).rightJustified(11, u'0'); };
    transmite({chave(primeiro), chave(segundo)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(desdeParar.isValid());
    EXPECT_LT(desdeParar.elapsed(), 2000);
    EXPECT_EQ(frmComunicacao, nullptr);
    EXPECT_EQ(situacao(primeiro), QStringLiteral("|Erro ao enviar pedido"));
    EXPECT_EQ(situacao(segundo), QStringLiteral("|Erro ao enviar pedido"));
    if (frmComunicacao) fecha();
  }
}

// The whole order went but no reply came: what the server holds decides.
TEST_F(Transmissao, EnvioSemRespostaValeSeOServidorTemOArquivoInteiro) {
  prepara({QStringLiteral("--sem-resposta"), QStringLiteral("CPD*.ZIP"), QStringLiteral("--trunca"), QStringLiteral("*58.ZIP")});
  criaPedidos();
  transmite({Pedido57, Pedido58});
  EXPECT_EQ(situacao(57), enviado());
  EXPECT_EQ(situacao(58), QStringLiteral("|Erro ao enviar pedido"));
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Pedido enviado (0001234-00000000057)"))) << logTodo().toStdString();
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Erro ao enviar pedido (0001234-00000000058): ")));
  EXPECT_EQ(frmComunicacao, nullptr);
}

// An upload that ends in doubt with the whole file on the server (cut by "Parar" or the window's
// close while the server holds its 226, or left without it until the time-out) keeps its ZIP and
// says so in the log; the order stays not sent. The next session, with the order marked again,
// asks the server: found whole, the order is recorded sent and does not go again; found partial,
// it goes again.
TEST_F(Transmissao, EnvioEmDuvidaEConferidoNaSessaoSeguinte) {
  enum class Corte { parar, fechar, tempo };
  struct Caso {
    const char* nome;
    Corte corte;
    bool parcial;
  } casos[] = {
      {"Parar", Corte::parar, false},
      {"janela fechada", Corte::fechar, false},
      {"sem 226 até o fim da espera", Corte::tempo, false},
      {"arquivo parcial no servidor", Corte::parar, true},
  };
  qint64 numero = 700;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++numero;
    auto [digitos, chave, zip, comandos, opcoes] = criaPedidoSegurado(numero);
    if (caso.parcial) opcoes << QStringLiteral("--trunca") << QStringLiteral("CPD*.ZIP");
    prepara(opcoes);
    const QString segurando = distribuidor->pasta() + QStringLiteral("../segurando-stor");
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!QFile::exists(segurando)) return;
      vigia.stop();
      if (caso.corte == Corte::parar) frmComunicacao->spdbtnParar->click();
      if (caso.corte == Corte::fechar) frmComunicacao->close();
    });
    vigia.start(5);
    const int espera = caso.corte == Corte::tempo ? ConexaoFtp::defineEsperaServidor(1) : 0;
    transmite({chave});
    if (espera) ConexaoFtp::defineEsperaServidor(espera);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stopped, the session ends quietly. Timed out, the server is not asked again in the
    // session: the downloads fail, and the window stays with "Fechar".
    EXPECT_EQ(frmComunicacao != nullptr, caso.corte == Corte::tempo);
    if (frmComunicacao) fecha();
    ASSERT_TRUE(QFile::exists(segurando));
    EXPECT_EQ(situacao(numero), QStringLiteral("|Erro ao enviar pedido"));
    EXPECT_EQ(pasta.log().filter(QStringLiteral("Erro ao enviar pedido (0001234-") + digitos + u')')
                  .filter(QStringLiteral("envio em dúvida")).size(), 1)
        << logTodo().toStdString();
    EXPECT_TRUE(QFile::exists(pasta.trabalho() + zip));

    transmite({chave});
    EXPECT_EQ(situacao(numero), PastaTransmissao::Agora.toString(Qt::ISODateWithMs) +
                                    QStringLiteral("|Erro ao enviar pedido,Pedido enviado"));
    EXPECT_FALSE(QFile::exists(pasta.trabalho() + zip));
    EXPECT_EQ(entrada(), QStringList{zip});
    const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
    EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + zip), caso.parcial ? 2 : 1) << recebidos.toStdString();
    if (!caso.parcial) {
      const QString saida = distribuidor->saida(zip + QStringLiteral(" respondido"), 20000);
      EXPECT_EQ(saida.count(zip + QStringLiteral(" respondido")), 1) << saida.toStdString();
    }
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
  }
}

// An order in doubt that the distributor took from "Entrada" before the next session: its return,
// in the store's server folder, received or imported, proves that it arrived, and it is recorded
// sent without going again.
TEST_F(Transmissao, PedidoEmDuvidaTiradoDaEntradaEConferidoPeloRetorno) {
  enum class Retorno { servidor, recebido, importado };
  const struct {
    const char* nome;
    Retorno retorno;
  } casos[] = {
      {"retorno na pasta da loja", Retorno::servidor},
      {"retorno já recebido", Retorno::recebido},
      {"retorno já importado", Retorno::importado},
  };
  qint64 numero = 800;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++numero;
    auto [digitos, chave, zip, comandos, opcoes] = criaPedidoSegurado(numero);
    const QString retorno = QStringLiteral("40_CRP00010010001234") + digitos + QStringLiteral(".ZIP");
    prepara(opcoes);
    transmiteParandoNoEnvioSegurado([&] { transmite({chave}); });
    EXPECT_TRUE(QFile::exists(pasta.trabalho() + QStringLiteral("EmDuvida/") + zip));

    // The distributor takes the file from "Entrada", and answers it.
    const QString noServidor = distribuidor->pasta() + QStringLiteral("Saida/0001234/") + retorno;
    ASSERT_TRUE(distribuidor->esperaArquivo(QStringLiteral("Saida/0001234/") + retorno));
    ASSERT_TRUE(distribuidor->saida(zip + QStringLiteral(" respondido"), 20000).contains(zip + " respondido"));
    ASSERT_TRUE(QFile::remove(distribuidor->pasta() + QStringLiteral("Entrada/") + zip));
    if (caso.retorno == Retorno::recebido) {
      ASSERT_TRUE(QFile::rename(noServidor, pasta.trabalho() + retorno));
    }
    if (caso.retorno == Retorno::importado) {
      ASSERT_TRUE(QFile::remove(noServidor));
      ASSERT_EQ(GravaStatusPedido(pasta.banco(), ProgramaDesk::Filial, QStringLiteral("Retorno de pedido atualizado"),
                                  ProgramaDesk::Loja, double(numero), PastaTransmissao::Agora, QDateTime()),
                QString());
    }

    transmite({chave});
    const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
    EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + zip), 1) << recebidos.toStdString();
    EXPECT_TRUE(situacao(numero).startsWith(PastaTransmissao::Agora.toString(Qt::ISODateWithMs) + u'|'));
    EXPECT_TRUE(situacao(numero).endsWith(QStringLiteral(",Pedido enviado"))) << situacao(numero).toStdString();
    EXPECT_EQ(situacao(numero).count(QStringLiteral("Pedido enviado")), 1);
    const QString duvida = QStringLiteral("O envio anterior do pedido (0001234-") + digitos + QStringLiteral(") ficou em dúvida");
    EXPECT_TRUE(logTodo().contains(duvida + QStringLiteral(" e a NORVA já respondeu a ele"))) << logTodo().toStdString();
    EXPECT_FALSE(QFile::exists(pasta.trabalho() + QStringLiteral("EmDuvida/") + zip));
    EXPECT_FALSE(QFile::exists(pasta.trabalho() + zip));
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
  }
}

// An order in doubt that the distributor took from "Entrada" and answers only later: it stays in
// doubt, closed and not sent though marked, while the sessions wait for its return. The return,
// one session later or fetched by the session that waits, records it sent once; with none, the wait ends after a day counted in UTC
// from session to session (a clock set back counts nothing, one put forward at most half a day),
// and the order opens with the message that tells the clerk to confirm with the distributor.
TEST_F(Transmissao, PedidoTiradoDaEntradaAguardaSeuRetorno) {
  const qint64 hora = 3600, dia = 24 * hora;
  const struct Caso {
    const char* nome;
    QList<qint64> sessoes;  // clock of each session after the first, seconds from the upload
    enum { nenhum, antes, durante } retorno;  // the return comes before the last session, or while it waits
  } casos[] = {
      {"retorno uma sessão depois", {hora, 2 * hora}, Caso::antes},
      {"retorno durante a sessão que espera", {hora}, Caso::durante},
      {"um dia sem retorno", {hora, 12 * hora, dia}, Caso::nenhum},
      {"relógio adiantado um ano", {365 * dia, 365 * dia + 60}, Caso::nenhum},
      {"relógio atrasado", {-30 * dia, -30 * dia + 12 * hora, -29 * dia}, Caso::nenhum},
  };
  qint64 numero = 900;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++numero;
    auto [digitos, chave, zip, comandos, opcoes] = criaPedidoSegurado(numero);
    prepara(opcoes << QStringLiteral("--cala") << QStringLiteral("CPD*.ZIP"));
    transmiteParandoNoEnvioSegurado([&] { transmite({chave}); });
    ASSERT_TRUE(QFile::remove(distribuidor->pasta() + QStringLiteral("Entrada/") + zip));
    const QString emDuvida = pasta.trabalho() + QStringLiteral("EmDuvida/") + zip;
    const QString duvida = QStringLiteral("O envio anterior do pedido (0001234-") + digitos + QStringLiteral(") ficou em dúvida");
    const bool abre = caso.retorno == Caso::nenhum && caso.sessoes.size() == 3;
    // The answer the distributor writes once it has taken the file.
    auto responde = [&] {
      QProcess gerador;
      gerador.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(SOURCE_DIR "/tools/gerador/gera_pacotes.py"), QStringLiteral("--pasta"),
                     distribuidor->pasta() + QStringLiteral("Saida/0001234"), QStringLiteral("retorno"),
                     QStringLiteral("--filial"), QStringLiteral("1001"), QStringLiteral("--loja"), QStringLiteral("1234"),
                     QStringLiteral("--pedido"), QString::number(numero), QStringLiteral("--item"),
                     QStringLiteral("123456:1:1")});
      EXPECT_TRUE(gerador.waitForFinished(20000) && gerador.exitCode() == 0)
          << gerador.readAllStandardError().toStdString();
    };
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (!memo().contains(QStringLiteral("o pedido aguarda o retorno da NORVA"))) return;
      vigia.stop();
      responde();
    });
    for (int i = 0; i < caso.sessoes.size(); ++i) {
      const bool ultima = i + 1 == caso.sessoes.size();
      if (ultima && caso.retorno == Caso::antes) responde();
      if (ultima && caso.retorno == Caso::durante) vigia.start(5);
      AmbienteTransmissao::fixaRelogio(PastaTransmissao::Agora.addSecs(caso.sessoes[i]));
      transmite({chave});
      const bool espera = !ultima || (caso.retorno == Caso::nenhum && !abre);
      EXPECT_EQ(QFile::exists(emDuvida), espera) << i;
      EXPECT_EQ(PedidoEmDuvida(pasta.trabalho(), ProgramaDesk::Filial, ProgramaDesk::Loja, numero), espera);
      if (espera) {
        EXPECT_EQ(situacao(numero), QStringLiteral("|Erro ao enviar pedido"));
        EXPECT_EQ(pasta.log().count(duvida), i + 1) << logTodo().toStdString();
        EXPECT_TRUE(logTodo().contains(duvida + QStringLiteral("\ne não está mais no servidor: o pedido aguarda o retorno da NORVA")));
        EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
      }
    }
    AmbienteTransmissao::fixaRelogio(PastaTransmissao::Agora);
    const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
    EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + zip), 1) << recebidos.toStdString();
    EXPECT_FALSE(logTodo().contains(QStringLiteral("deve ser enviado de novo")));
    if (caso.retorno != Caso::nenhum) {
      EXPECT_TRUE(situacao(numero).endsWith(QStringLiteral("|Erro ao enviar pedido,Pedido enviado"))) << situacao(numero).toStdString();
      EXPECT_FALSE(situacao(numero).startsWith(u'|'));
      EXPECT_TRUE(logTodo().contains(duvida + QStringLiteral(" e a NORVA já respondeu a ele"))) << logTodo().toStdString();
    }
    if (abre) {
      const QString mensagem = QStringLiteral("O envio do pedido (0001234-") + digitos +
                               QStringLiteral(") de 20/03/2026 14:05\nficou em dúvida e a NORVA não respondeu a ele em um dia:\n"
                                              "confirme com a NORVA se ela o recebeu antes de enviá-lo de novo");
      EXPECT_EQ(situacao(numero), QStringLiteral("|Erro ao enviar pedido,Erro ao enviar pedido"));
      EXPECT_TRUE(logTodo().contains(mensagem)) << logTodo().toStdString();
      EXPECT_TRUE(memo().contains(mensagem)) << memo().toStdString();
      if (frmComunicacao) fecha();
    }
    EXPECT_EQ(frmComunicacao, nullptr);
    EnvioEmDuvida::esquece(pasta.trabalho(), zip);  // still waiting: not a question for the next case
  }
}

// Every kind of upload follows the order's rule: in doubt, it is looked for by the next session,
// which counts it sent without sending it again when the server holds it whole (the management
// system's file set aside, the message marked sent), and sends it again when the server lacks it;
// but an import order, which has an answer, waits for it: the distributor's answer to the copy it
// took, fetched by that session, sets the management system's file aside once.
TEST_F(Transmissao, ImportacaoDevolucaoEMensagemEmDuvidaChegamUmaVez) {
  enum class Tipo { importacao, devolucao, mensagem };
  const struct {
    const char* nome;
    Tipo tipo;
    bool tirado;  // the file is no longer on the server at the next session
  } casos[] = {
      {"pedido de importação", Tipo::importacao, false}, {"pedido de importação perdido", Tipo::importacao, true},
      {"solicitação de devolução", Tipo::devolucao, false}, {"solicitação de devolução perdida", Tipo::devolucao, true},
      {"mensagem", Tipo::mensagem, false},          {"mensagem perdida", Tipo::mensagem, true},
  };
  const QString gerencial = pasta.pasta() + QStringLiteral("gerencial/");
  QDir().mkpath(gerencial);
  int rodada = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++rodada;
    const QString comandos = pasta.pasta() + QStringLiteral("comandos-%1.txt").arg(rodada);
    prepara({"--segura", "stor", "--segura-s", "60", "--registra-comandos", comandos});
    const QString origem = QStringLiteral("pedido%1.txt").arg(rodada);
    const QString devolucao = QStringLiteral("CDV0001001000123400000%1.TXT").arg(rodada, 3, 10, QChar(u'0'));
    const QString prefixo = caso.tipo == Tipo::importacao ? QStringLiteral("CTE")
                            : caso.tipo == Tipo::devolucao ? QStringLiteral("CDV")
                                                           : QStringLiteral("CMC");
    if (caso.tipo == Tipo::importacao) pasta.escreve(QStringLiteral("gerencial/") + origem, "ITEM 1\r\n");
    if (caso.tipo == Tipo::devolucao) pasta.escreve(QStringLiteral("Arquivos/") + devolucao, "DEVOLVE 1\r\n");
    if (caso.tipo == Tipo::mensagem) {
      Table t(pasta.banco(), QStringLiteral("MENSAGENS_ENVIO"));
      t.open();
      t.append();
      for (const auto& [campo, valor] : PastaTransmissao::Valores{
               {"CODIGO_DA_ENT_COMERCIAL_2", 1234}, {"DATA_DE_ENVIO", PastaTransmissao::Agora.addSecs(rodada)},
               {"MENSAGEM_ENVIADA", "N"}, {"CONTATO", "Ana"}, {"TIPO", "Sugestão"}, {"TEXTO", "Olá"}})
        t.fieldByName(campo).setValue(valor);
      t.post();
      SalvaTabela(t);
    }
    // What the desk hands over in each session: the management-system file while it is not set
    // aside, the return request as its caller names it.
    auto sessao = [&] {
      QStringList importar;
      if (caso.tipo == Tipo::importacao && QFile::exists(gerencial + origem))
        importar << QStringLiteral("0001001|0001234=") + gerencial + origem;
      QStringList devolucoes;
      if (caso.tipo == Tipo::devolucao) devolucoes << devolucao;
      IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, &importar, &devolucoes, {}, false,
                        true, true, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    };
    transmiteParandoNoEnvioSegurado(sessao);
    const QStringList emDuvida = entrada();
    ASSERT_EQ(emDuvida.size(), 1) << logTodo().toStdString();
    EXPECT_TRUE(emDuvida.first().startsWith(prefixo));
    EXPECT_TRUE(QFile::exists(pasta.trabalho() + QStringLiteral("EmDuvida/") + emDuvida.first()));
    EXPECT_TRUE(QFile::exists(pasta.trabalho() + emDuvida.first()));
    if (caso.tirado) {
      ASSERT_TRUE(QFile::remove(distribuidor->pasta() + QStringLiteral("Entrada/") + emDuvida.first()));
    }

    sessao();
    const bool respondido = caso.tirado && caso.tipo == Tipo::importacao;
    const QString recebidos = QString::fromUtf8(PastaTransmissao::leArquivo(comandos));
    EXPECT_EQ(recebidos.count(QStringLiteral("STOR ") + prefixo), caso.tirado && !respondido ? 2 : 1)
        << recebidos.toStdString();
    EXPECT_NE(QFile::exists(distribuidor->pasta() + QStringLiteral("Entrada/") + emDuvida.first()), respondido);
    EXPECT_TRUE(QDir(pasta.trabalho() + QStringLiteral("EmDuvida")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(pasta.trabalho() + emDuvida.first()));
    if (caso.tipo == Tipo::importacao) {
      const QStringList restantes = QDir(gerencial).entryList({origem + u'*'}, QDir::Files);
      EXPECT_EQ(restantes, QStringList{origem + QStringLiteral("20260320_140509")});
    }
    if (caso.tipo == Tipo::devolucao) {
      EXPECT_TRUE(logTodo().contains(QStringLiteral("Solicitação de devolução enviada (0001234-") +
                                     devolucao.chopped(4) + u')'));
    }
    if (caso.tipo == Tipo::mensagem) {
      EXPECT_EQ(pasta.linhasDe(QStringLiteral("MENSAGENS_ENVIO"), {QStringLiteral("MENSAGEM_ENVIADA")}).count(
                    QStringLiteral("MENSAGEM_ENVIADA=N")),
                0);
    }
    if (caso.tirado) {
      EXPECT_EQ(logTodo().contains(QStringLiteral("o envio anterior ficou em dúvida e não chegou à NORVA")), !respondido);
    }
    if (respondido) {
      EXPECT_TRUE(logTodo().contains(QStringLiteral("Pedido de importação (0001234-") + gerencial + origem +
                                     QStringLiteral(")\nficou em dúvida e não está mais no servidor: aguarda a resposta")));
      EXPECT_TRUE(logTodo().contains(QStringLiteral("Pedido de importação enviado (0001234-") + gerencial + origem +
                                     QStringLiteral(")\no envio ficou em dúvida e a NORVA respondeu a ele com\n40_CTS00010010001234")))
          << logTodo().toStdString();
    }
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
  }
}

// An import order in doubt, gone from "Entrada" and never answered, waits a day for its answer,
// counted from session to session, and then goes again with the log saying why. An answer imported
// before, which the server kept and the session fetches again, answers none of it.
TEST_F(Transmissao, PedidoDeImportacaoSemRespostaVaiDeNovoDepoisDeUmDia) {
  const QString comandos = pasta.pasta() + QStringLiteral("comandos.txt");
  prepara({"--segura", "stor", "--segura-s", "60", "--registra-comandos", comandos, "--cala", "CTE*.ZIP"});
  const QString gerencial = pasta.pasta() + QStringLiteral("gerencial/");
  QDir().mkpath(gerencial);
  pasta.escreve(QStringLiteral("gerencial/pedido.txt"), "ITEM 1\r\n");
  auto sessao = [&] {
    QStringList importar;
    if (QFile::exists(gerencial + QStringLiteral("pedido.txt")))
      importar << QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("pedido.txt");
    transmite({}, true, &importar);
  };
  transmiteParandoNoEnvioSegurado(sessao);
  const QString zip = QStringLiteral("CTE0001001000123400000001.ZIP");
  ASSERT_EQ(entrada(), QStringList{zip});
  ASSERT_TRUE(QFile::remove(distribuidor->pasta() + QStringLiteral("Entrada/") + zip));
  const QString antiga = QStringLiteral("40_CTS000100100012340001.ZIP");
  GravaZip(distribuidor->pasta() + QStringLiteral("Saida/0001234/") + antiga,
           {{TextoDoPacote(antiga), "100012340001001\r\n2                         0000000012345600002\r\n"}});
  {
    Table registros(pasta.banco(), QStringLiteral("PACOTES_IMPORTADOS"));
    registros.open();
    registros.append();
    registros.fieldByName(QStringLiteral("NOME_DO_PACOTE")).setAsString(antiga);
    registros.fieldByName(QStringLiteral("TAMANHO_DO_TEXTO")).setValue(68);
    registros.fieldByName(QStringLiteral("SOMA_DO_TEXTO")).setAsString(QStringLiteral("ab"));
    registros.post();
    SalvaTabela(registros);
  }
  const QString descreve = QStringLiteral("Pedido de importação (0001234-") + gerencial + QStringLiteral("pedido.txt)\nficou em dúvida e ");
  for (const qint64 horas : {1, 12, 24}) {
    SCOPED_TRACE(horas);
    AmbienteTransmissao::fixaRelogio(PastaTransmissao::Agora.addSecs(horas * 3600));
    sessao();
    const bool vencida = horas == 24;
    EXPECT_EQ(entrada(), vencida ? QStringList{zip} : QStringList());
    EXPECT_EQ(QDir(gerencial).entryList(QDir::Files),
              QStringList{vencida ? QStringLiteral("pedido.txt20260321_140509") : QStringLiteral("pedido.txt")});
    EXPECT_EQ(logTodo().count(descreve + QStringLiteral("não está mais no servidor: aguarda a resposta")), horas == 1 ? 1 : 2);
  }
  AmbienteTransmissao::fixaRelogio(PastaTransmissao::Agora);
  EXPECT_TRUE(logTodo().contains(descreve + QStringLiteral("a NORVA não respondeu a ele em um dia: vai de novo")))
      << logTodo().toStdString();
  EXPECT_EQ(QString::fromUtf8(PastaTransmissao::leArquivo(comandos)).count(QStringLiteral("STOR CTE")), 2);
  EXPECT_TRUE(QDir(pasta.trabalho() + QStringLiteral("EmDuvida")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
}

// The counter of import orders starts again in every session, yet a request still waiting in
// "Entrada" is never replaced: the next one takes the next free name.
TEST_F(Transmissao, PedidoDeImportacaoNaoSubstituiOutroQueAguardaNaEntrada) {
  prepara({"--cala", "CTE*.ZIP"});
  const QString gerencial = pasta.pasta() + QStringLiteral("gerencial/");
  QDir().mkpath(gerencial);
  pasta.escreve(QStringLiteral("gerencial/a.txt"), "ITEM 1\r\n");
  QStringList importar{QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("a.txt")};
  transmite({}, true, &importar);
  pasta.escreve(QStringLiteral("gerencial/b.txt"), "ITEM 2\r\n");
  importar = {QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("b.txt")};
  transmite({}, true, &importar);
  EXPECT_EQ(entrada(), QStringList({"CTE0001001000123400000001.ZIP", "CTE0001001000123400000002.ZIP"}));
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor->pasta() + "Entrada/CTE0001001000123400000001.ZIP"),
            QByteArray("VERSAO_ENORVA=4070\r\nITEM 1\r\n"));
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor->pasta() + "Entrada/CTE0001001000123400000002.ZIP"),
            QByteArray("VERSAO_ENORVA=4070\r\nITEM 2\r\n"));
  EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
}

// An import order sent whose file cannot take its new name keeps its upload's trace: the next
// session finds it on the server and sets the file aside, instead of offering it as new.
TEST_F(Transmissao, PedidoDeImportacaoNaoRenomeadoNaoVaiDeNovo) {
  const QString comandos = pasta.pasta() + QStringLiteral("comandos.txt");
  prepara({"--cala", "CTE*.ZIP", "--registra-comandos", comandos});
  const QString gerencial = pasta.pasta() + QStringLiteral("gerencial/");
  QDir().mkpath(gerencial);
  pasta.escreve(QStringLiteral("gerencial/a.txt"), "ITEM 1\r\n");
  const QString ocupado = QStringLiteral("gerencial/a.txt20260320_140509");  // the name it would take
  pasta.escreve(ocupado, "ITEM 9\r\n");
  auto sessao = [&] {
    QStringList importar;
    if (QFile::exists(gerencial + QStringLiteral("a.txt")))
      importar << QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("a.txt");
    transmite({}, true, &importar);
  };
  sessao();
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Arquivo enviado e não renomeado (0001234-") + gerencial +
                                 QStringLiteral("a.txt)")))
      << logTodo().toStdString();
  ASSERT_TRUE(QFile::remove(pasta.pasta() + ocupado));
  sessao();
  EXPECT_EQ(QString::fromUtf8(PastaTransmissao::leArquivo(comandos)).count(QStringLiteral("STOR CTE")), 1);
  EXPECT_EQ(entrada(), QStringList{QStringLiteral("CTE0001001000123400000001.ZIP")});
  EXPECT_EQ(QDir(gerencial).entryList(QDir::Files), QStringList{QStringLiteral("a.txt20260320_140509")});
  EXPECT_TRUE(QDir(pasta.trabalho() + QStringLiteral("EmDuvida")).entryList(QDir::Files).isEmpty());
}

// A note of an order in doubt that cannot be read (cut short, or zeros after a power cut) is
// taken by its name: the next session settles it, and the order is not closed for ever.
TEST_F(Transmissao, NotaIlegivelEConferidaPeloNome) {
  const struct {
    const char* nome;
    QByteArray nota;
  } casos[] = {{"vazia", {}}, {"cortada", "TIPO=PEDIDO\nREFER"}, {"zeros", QByteArray(64, '\0')}};
  qint64 numero = 950;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++numero;
    auto [digitos, chave, zip, comandos, opcoes] = criaPedidoSegurado(numero);
    prepara(opcoes);
    transmiteParandoNoEnvioSegurado([&] { transmite({chave}); });
    const QString nota = pasta.trabalho() + QStringLiteral("EmDuvida/") + zip;
    {
      QFile f(nota);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(caso.nota);
    }
    ASSERT_TRUE(PedidoEmDuvida(pasta.trabalho(), ProgramaDesk::Filial, ProgramaDesk::Loja, numero));
    transmite({});
    EXPECT_FALSE(QFile::exists(nota));
    EXPECT_FALSE(PedidoEmDuvida(pasta.trabalho(), ProgramaDesk::Filial, ProgramaDesk::Loja, numero));
    EXPECT_EQ(situacao(numero), enviado().replace(QStringLiteral("|"), QStringLiteral("|Erro ao enviar pedido,")));
    EXPECT_EQ(QString::fromUtf8(PastaTransmissao::leArquivo(comandos)).count(QStringLiteral("STOR ") + zip), 1);
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
  }
}

TEST_F(Transmissao, PedidoDeImportacaoMensagemEEntradasSemPedido) {
  prepara({QStringLiteral("--recusa"), QStringLiteral("CTE*00000002.ZIP")});
  const QString gerencial = pasta.pasta() + QStringLiteral("gerencial/");
  QDir().mkpath(gerencial);
  pasta.escreve(QStringLiteral("gerencial/a=1.txt"), "ITEM 1\r\n");
  pasta.escreve(QStringLiteral("gerencial/b.txt"), "ITEM 2\r\n");
  PastaTransmissao::Valores mensagem{{"CODIGO_DA_ENT_COMERCIAL_2", 1234}, {"DATA_DE_ENVIO", PastaTransmissao::Agora},
                                     {"MENSAGEM_ENVIADA", "N"}, {"CONTATO", "Ana"}, {"TIPO", "Sugestão"},
                                     {"TEXTO", "Olá"}, {"RETORNO_POR_EMAIL", "S"}};
  {
    Table t(pasta.banco(), QStringLiteral("MENSAGENS_ENVIO"));
    t.open();
    t.append();
    for (const auto& [campo, valor] : mensagem) t.fieldByName(campo).setValue(valor);
    t.post();
    SalvaTabela(t);
  }
  QStringList importar{QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("a=1.txt"),
                       QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("b.txt")};
  transmite({QStringLiteral("0001001;0001234;00000000099"), QStringLiteral("sem separador")}, true, &importar);

  EXPECT_TRUE(logTodo().contains(QStringLiteral("Erro ao enviar pedido (0001234-00000000099): ")));
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor->pasta() + "Entrada/CTE0001001000123400000001.ZIP"),
            QByteArray("VERSAO_ENORVA=4070\r\nITEM 1\r\n"));
  // The file sent is set aside under a dated name; the refused one waits for the next session.
  EXPECT_EQ(QDir(gerencial).entryList(QDir::Files), QStringList({"a=1.txt20260320_140509", "b.txt"}));
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Erro ao enviar pedido de importação (0001234-") + gerencial +
                                 QStringLiteral("b.txt): ")))
      << logTodo().toStdString();
  const QString nomeMensagem = QStringLiteral("CMC00010010001234260320140509123.ZIP");
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor->pasta() + "Entrada/" + nomeMensagem),
            QByteArray("VERSAO=4.0.7.0\r\nTIPO=Sugest\xe3o\r\nCONTATO=Ana\r\nRETORNO_EMAIL=Sim\r\nTEXTO=Ol\xe1\r\n"));
  EXPECT_EQ(pasta.linhasDe(QStringLiteral("MENSAGENS_ENVIO"), {QStringLiteral("MENSAGEM_ENVIADA")}),
            QStringList({"MENSAGEM_ENVIADA=S"}));
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Enviados 2 arquivos")));
  EXPECT_EQ(importar, QStringList());
}

TEST_F(Transmissao, LinhaDiscadaPeloDiscadorSimulado) {
  struct Caso {
    const char* nome;
    bool suporte;
    QString falhaDiscagem;
    bool envia;
    const char* noLog;
  } casos[] = {
      {"discagem que não começa", true, QStringLiteral("Modem ocupado"), false, "Processo de discagem falhou: Modem ocupado"},
      {"sem linha discada", false, QString(), false, nullptr},
      {"discagem completa", true, QString(), true, "Conectado"},
  };
  criaPedidos();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto simulado = std::make_unique<DiscadorSimulado>();
    DiscadorSimulado& discador = *simulado;
    if (caso.suporte)
      discador.defineSuporte({{2, {}, 0, 0}, {5, {}, 0, 0}, {14, {}, 0, 0}, {8192, {}, 0, 0}}, caso.falhaDiscagem);
    Discador::instala(std::move(simulado));
    RespostasMensagem::limpa();
    prepara({}, QStringLiteral("M"));
    transmite({Pedido57});
    EXPECT_EQ(frmComunicacao, nullptr);
    EXPECT_EQ(situacao(57), caso.envia ? enviado() : QStringLiteral("|"));
    if (caso.noLog) {
      EXPECT_TRUE(logTodo().contains(QString::fromUtf8(caso.noLog))) << logTodo().toStdString();
    }
    if (caso.suporte) {
      EXPECT_EQ(discador.entrada().telefone, QStringLiteral("0,"));
      EXPECT_EQ(discador.entrada().dispositivo, QStringLiteral("Modem USB"));
      EXPECT_EQ(discador.chamadas().last(), QStringLiteral("apaga eNorva"));
    } else {
      ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
      EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, QStringLiteral("RAS"));
      EXPECT_TRUE(RespostasMensagem::perguntas()[0].texto.startsWith(QStringLiteral("Conexão por linha discada não disponível!\r")));
    }
    QCoreApplication::processEvents();
    Discador::instala(nullptr);
  }
}
TEST_F(Transmissao, NotificacaoDeInstalacaoSoNoModoInstalacao) {
  prepara({});
  criaPedidos();
  pasta.escreve(QStringLiteral("Arquivos/CIO00000000001234.ZIP"), "cadastro");
  // Not first, the registration entry is no registration: the list is taken as marked orders.
  transmite({Pedido57, QStringLiteral("INSTALACAO=CIO00000000001234.ZIP")});
  EXPECT_EQ(situacao(57), enviado());
  EXPECT_FALSE(logTodo().contains(QStringLiteral("Enviando notificação de instalação")));

  transmite({QStringLiteral("INSTALACAO=CIO00000000001234.ZIP"), Pedido58});
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Notificação enviada com sucesso")));
  EXPECT_EQ(situacao(58), QStringLiteral("|"));
  EXPECT_EQ(PastaTransmissao::leArquivo(distribuidor->pasta() + "Entrada/CIO00000000001234.ZIP"), QByteArray("cadastro"));
}

TEST_F(Transmissao, JanelaMostraOsPassosEOsEstadosDaLinhaDiscada) {
  EstadoTransmissao estado;
  TfrmComunicacao janela(pasta.banco(), estado);
  for (const char* nome : {"Animate1", "Memo1", "lstbxAcoes", "stctxtArquivo", "ProgressBar1", "spdbtnParar"})
    EXPECT_NE(janela.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Comunicação de dados"));
  SessaoTransmissao& sessao = janela.sessao();
  sessao.AdicionaAcao({});  // into an empty memo a line always goes
  sessao.AdicionaAcao(QStringLiteral("Discando"));
  sessao.AdicionaAcao(QStringLiteral("Discando"));
  // The same state three times is one line; reported again by the poll (another source) it is
  // logged again, while the memo skips a line equal to its last one.
  for (int i = 0; i < 3; ++i) sessao.rasconStateEvent({2, {}, 0, 0});
  sessao.rasconStateEvent({2, {}, 0, 1});
  sessao.rasconStateEvent({600, QStringLiteral("Porta aberta"), 0, 0});
  sessao.rasconStateEvent({678, QStringLiteral("Sem resposta"), 0, 0});
  sessao.rasconStateEvent({900, QStringLiteral("Não aparece"), 0, 0});
  EXPECT_EQ(janela.Memo1->toPlainText(), QStringLiteral("\nDiscando\nConectando\nPorta aberta\nSem resposta"));
  EXPECT_EQ(pasta.log(), QStringList({"Conectando", "Conectando", "Porta aberta", "Sem resposta"}));
  EXPECT_TRUE(sessao.timerStatus.isActive());  // a state past 600 hangs up and polls again
  sessao.timeOutTimer();
  EXPECT_TRUE(sessao.parado());
  EXPECT_TRUE(janela.Memo1->toPlainText().endsWith(QStringLiteral("Timeout de conexão")));
  sessao.timerStatus.stop();
}
TEST_F(Transmissao, ModoAtivoQuandoOFtpPassivoEstaDesligado) {
  prepara({}, QStringLiteral("A"), false);
  criaPedidos();
  transmite({Pedido57});
  EXPECT_EQ(situacao(57), enviado());
  EXPECT_EQ(entrada(), QStringList({"CPD0001001000123400000000057.ZIP"}));
}
}  // namespace

// The FTP proxy of the settings: the sample distributor stands as a proxy of each kind in front of
// the distributor's server ("ftp.distribuidora.exemplo" on the standard port, never reached
// directly) and records the commands that came before the login.
class TransmissaoPorProxy : public Transmissao {
 protected:
  struct Proxy {
    QString tipo;
    QString endereco;
    int porta = 0;
    QString usuario, senha;
  };

  void definePorProxy(const Proxy& proxy) {
    Table parametros(pasta.banco(), QStringLiteral("PARAMETROS_DO_SISTEMA"));
    parametros.open();
    parametros.edit();
    const QList<QPair<const char*, QVariant>> campos{{"PROXY_TIPO", proxy.tipo},
                                                    {"PROXY_ENDERECO", proxy.endereco},
                                                    {"PROXY_PORTA", proxy.porta},
                                                    {"PROXY_USER", proxy.usuario},
                                                    {"PROXY_SENHA", proxy.senha}};
    for (const auto& [campo, valor] : campos) parametros.fieldByName(QLatin1String(campo)).setValue(valor);
    parametros.post();
    SalvaTabela(parametros);
  }

  // The distributor as a proxy of that kind; the settings name the server behind it.
  void preparaProxy(const QString& tipo, const QStringList& opcoes = {}) {
    comandos = pasta.pasta() + QStringLiteral("comandos-proxy.txt");
    QFile::remove(comandos);
    prepara(QStringList{QStringLiteral("--proxy"), tipo, QStringLiteral("--conta-proxy"), QStringLiteral("px:segredo-do-proxy"),
                        QStringLiteral("--comandos-proxy"), comandos} +
            opcoes);
    ArquivoIni ini;
    const QString arquivo = pasta.pasta() + QStringLiteral("e-Norva.ini");
    ini.carrega(arquivo);
    ini.defineValor(QStringLiteral("Distribuidor"), QStringLiteral("Servidor"), Destino);
    ini.defineValor(QStringLiteral("Distribuidor"), QStringLiteral("Porta"), QStringLiteral("21"));
    ini.grava(arquivo);
  }

  QStringList comandosRecebidos() const {
    QStringList linhas = QString::fromUtf8(PastaTransmissao::leArquivo(comandos)).split(u'\n');
    linhas.removeAll(QString());
    return linhas;
  }

  qint64 novoPedido() {
    pasta.criaPedido(++numero, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1}, {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}}});
    return numero;
  }
  static QString chave(qint64 n) { return QStringLiteral("0001001;0001234;") + QString::number(n).rightJustified(11, u'0'); }

  static inline const QString Destino = QStringLiteral("ftp.distribuidora.exemplo");
  QString comandos;
  qint64 numero = 300;
};

TEST_F(TransmissaoPorProxy, CadaTipoDizSuaSequenciaEnviaERecebe) {
  struct Caso {
    const char* tipo;
    const char* opcao;
    bool loginNoProxy;  // the proxy's user is set
    QStringList esperados;
    bool passivo = true;
  } casos[] = {
      {"Aberto", "aberto", true,
       {"USER px", "PASS ******", "OPEN ftp.distribuidora.exemplo", "USER enorva40", "PASS ******"}},
      {"Site", "site", false, {"SITE ftp.distribuidora.exemplo", "USER enorva40", "PASS ******"}},
      {"Transparente", "transparente", true, {"USER px", "PASS ******", "USER enorva40", "PASS ******"}, false},
      {"Usuário/Site", "usuario-site", true,
       {"USER px", "PASS ******", "USER enorva40@ftp.distribuidora.exemplo", "PASS ******"}},
      {"Usuário/Senha", "usuario-senha", true, {"USER enorva40@px@ftp.distribuidora.exemplo", "PASS ******"}},
  };
  const QString pacote = QStringLiteral("Saida/0001234/40_CNF00010010001234001.ZIP");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    const qint64 pedido = novoPedido();
    preparaProxy(QString::fromLatin1(caso.opcao), caso.loginNoProxy ? QStringList() : QStringList{"--conta-proxy", ""});
    pasta.defineConexao(QStringLiteral("A"), caso.passivo);
    definePorProxy({QString::fromUtf8(caso.tipo), QStringLiteral("127.0.0.1"), distribuidor->porta(),
                    caso.loginNoProxy ? QStringLiteral("px") : QString(), QStringLiteral("segredo-do-proxy")});
    poeNoServidor(pacote, "pacote");
    transmite({chave(pedido)});
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
    EXPECT_EQ(comandosRecebidos(), caso.esperados);
    EXPECT_EQ(situacao(pedido), enviado());
    EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + QStringLiteral("40_CNF00010010001234001.ZIP")), "pacote");
    EXPECT_FALSE(QFile::exists(distribuidor->pasta() + pacote));
    EXPECT_FALSE(logTodo().contains(QStringLiteral("segredo-do-proxy")));
  }
}

TEST_F(TransmissaoPorProxy, TipoDesconhecidoOuSemEnderecoConectaDireto) {
  // Kinds are compared exactly; a kind without an address has no proxy to connect to. A proxy
  // address where nothing listens shows that the session went straight to the server.
  const int fechada = DistribuidorLocal::portaLivre();
  const Proxy casos[] = {
      {QStringLiteral("site"), QStringLiteral("127.0.0.1"), fechada},
      {QStringLiteral("Usuario/Senha"), QStringLiteral("127.0.0.1"), fechada},
      {QStringLiteral("Nenhum"), QStringLiteral("127.0.0.1"), fechada},
      {QString(), QStringLiteral("127.0.0.1"), fechada},
      {QStringLiteral("Site"), QString(), 0},
  };
  prepara({});
  for (const Proxy& caso : casos) {
    SCOPED_TRACE(caso.tipo.toStdString() + " em '" + caso.endereco.toStdString() + "'");
    const qint64 pedido = novoPedido();
    definePorProxy(caso);
    transmite({chave(pedido)});
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
    EXPECT_EQ(situacao(pedido), enviado());
  }
}

TEST_F(TransmissaoPorProxy, SenhaDoProxyErradaDeixaOPedidoParaDepois) {
  struct Caso {
    const char* tipo;
    const char* opcao;
    QString mensagem;
  } casos[] = {
      {"Site", "site", QStringLiteral("Usuário ou senha do proxy recusados: Proxy: login incorrect.")},
      {"Usuário/Senha", "usuario-senha", QStringLiteral("Proxy: login incorrect.")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    const qint64 pedido = novoPedido();
    preparaProxy(QString::fromLatin1(caso.opcao));
    pasta.defineConexao();
    definePorProxy({QString::fromUtf8(caso.tipo), QStringLiteral("127.0.0.1"), distribuidor->porta(), QStringLiteral("px"),
                    QStringLiteral("senha-errada-do-proxy")});
    transmite({chave(pedido)});
    ASSERT_NE(frmComunicacao, nullptr);
    EXPECT_EQ(frmComunicacao->spdbtnParar->text(), QStringLiteral("Fechar"));
    EXPECT_TRUE(memo().contains(caso.mensagem)) << memo().toStdString();
    EXPECT_TRUE(logTodo().contains(QStringLiteral("Exceção ao conectar no servidor de FTP: ") + caso.mensagem))
        << logTodo().toStdString();
    EXPECT_FALSE(logTodo().contains(QStringLiteral("senha-errada-do-proxy")));
    EXPECT_FALSE(memo().contains(QStringLiteral("senha-errada-do-proxy")));
    EXPECT_EQ(situacao(pedido), QStringLiteral("|"));
    EXPECT_TRUE(entrada().isEmpty());
    fecha();
  }
}

TEST_F(TransmissaoPorProxy, ConexaoDerrubadaVoltaPeloProxy) {
  const qint64 derrubado = novoPedido(), seguinte = novoPedido();
  preparaProxy(QStringLiteral("transparente"), {QStringLiteral("--derruba"), QStringLiteral("*%1.ZIP").arg(derrubado)});
  pasta.defineConexao();
  definePorProxy({QStringLiteral("Transparente"), QStringLiteral("127.0.0.1"), distribuidor->porta(), QStringLiteral("px"),
                  QStringLiteral("segredo-do-proxy")});
  transmite({chave(derrubado), chave(seguinte)});
  EXPECT_EQ(situacao(derrubado), QStringLiteral("|Erro ao enviar pedido"));
  EXPECT_EQ(situacao(seguinte), enviado());
  const QStringList login{"USER px", "PASS ******", "USER enorva40", "PASS ******"};
  EXPECT_EQ(comandosRecebidos(), login + login);
}

TEST_F(TransmissaoPorProxy, PararDuranteOSilencioDoProxy) {
  // A proxy that accepts and never answers: the window lives while the session waits, and
  // "Parar" ends it with the order left for later.
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  prepara({});
  definePorProxy({QStringLiteral("Transparente"), QStringLiteral("127.0.0.1"), mudo.serverPort(), QStringLiteral("px"),
                  QStringLiteral("segredo-do-proxy")});
  const qint64 pedido = novoPedido();
  QTimer::singleShot(300, [this] {
    ASSERT_NE(frmComunicacao, nullptr);
    frmComunicacao->spdbtnParar->click();
  });
  transmite({chave(pedido)});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(mudo.nextPendingConnection(), nullptr);
  // A login stopped is the stop itself: the window closes without a message.
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_FALSE(logTodo().contains(QStringLiteral("Exceção ao conectar"))) << logTodo().toStdString();
  EXPECT_EQ(situacao(pedido), QStringLiteral("|"));
}

// A name server that never answers: "Parar" 300 ms into the lookup of the server's name, or of the
// proxy's in its login dialogue, ends the session within 2 s, without a message.
TEST_F(TransmissaoPorProxy, PararDuranteUmaBuscaDeNomeEncerraLogo) {
  struct Caso {
    const char* nome;
    bool proxy;
  } casos[] = {{"nome do servidor", false}, {"nome do proxy", true}};
  prepara({});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ArquivoIni ini;
    const QString arquivo = pasta.pasta() + QStringLiteral("e-Norva.ini");
    ini.carrega(arquivo);
    ini.defineValor(QStringLiteral("Distribuidor"), QStringLiteral("Servidor"),
                    caso.proxy ? QStringLiteral("127.0.0.1") : QString::fromLatin1(NomeLento));
    ini.grava(arquivo);
    // libcurl looks the proxy up first and finds it; the login dialogue's own lookup is held.
    buscasRespondidas = caso.proxy ? 1 : 0;
    if (caso.proxy)
      definePorProxy({QStringLiteral("Transparente"), QString::fromLatin1(NomeLento), DistribuidorLocal::portaLivre(),
                      QStringLiteral("px"), QStringLiteral("segredo-do-proxy")});
    QElapsedTimer desdeParar;
    QTimer::singleShot(300, [&desdeParar] {
      desdeParar.start();
      frmComunicacao->spdbtnParar->click();
    });
    transmite({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(desdeParar.isValid());
    EXPECT_LT(desdeParar.elapsed(), 2000);
    EXPECT_LT(buscasRespondidas.load(), 0);  // the held lookup had begun
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
    if (frmComunicacao) fecha();
  }
  soltaBuscas = true;
}

namespace {
const char kPastaDaNota[] = "NOTA_EM_DUVIDA_PASTA";  // the work folder of the child that writes a note
}  // namespace

TEST(NotaEmDuvida, Filho) {
  if (qEnvironmentVariableIsEmpty(kPastaDaNota)) GTEST_SKIP();
  const EnvioEmDuvida envio{ZipDoPedido(ProgramaDesk::Filial, ProgramaDesk::Loja, 57), EnvioEmDuvida::Pedido, "57",
                            "0001234"};
  EXPECT_EQ(envio.anota(qEnvironmentVariable(kPastaDaNota)), "");
}

// The first note of the work folder makes its folder "EmDuvida": once the note counts as written,
// a power cut keeps the folder, its entry in the work folder, and the note.
TEST(NotaEmDuvida, PrimeiraNotaSobreviveAQuedaDeEnergia) {
  const QTemporaryDir pasta;
  const QString trabalho = pasta.path() + "/Arquivos/", zip = ZipDoPedido(ProgramaDesk::Filial, ProgramaDesk::Loja, 57);
  ASSERT_TRUE(QDir().mkpath(trabalho));
  QFile pedido(trabalho + zip);
  ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
  pedido.write("pedido");
  pedido.close();
  QuedaDeEnergia queda(pasta.path());

  ASSERT_EQ(FalhaNoFilho("NotaEmDuvida.Filho", queda.variaveis(REGISTRA_GRAVACOES) + VariaveisFilho{{kPastaDaNota, trabalho}}), "");
  queda.restaura(queda.le());
  EXPECT_TRUE(EnvioEmDuvida::anotado(trabalho, zip));
  EXPECT_EQ(EnvioEmDuvida::anotados(trabalho, EnvioEmDuvida::Pedido).size(), 1);
}
