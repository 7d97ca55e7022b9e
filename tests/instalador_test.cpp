// The installer's registration: the file's exact lines, the checks of what the user entered, the
// data folder and configuration file it keeps, and whole registrations against the sample
// distributor on loopback, answered at once or only on a second click.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/Programa.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Table.h"
#include "core/gui/GrupoRadio.h"
#include "core/platform/DiscadorSimulado.h"
#include "desk/principal/TfrmPrincipal.h"
#include "installer/Instalacao.h"
#include "installer/NotificacaoInstalacao.h"
#include "installer/TfrmInstalacao.h"
#include "tests/support/DistribuidorLocal.h"
#include "tests/support/PastaInstalada.h"
#include "tests/support/PastaTransmissao.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/TfrmComunicacao.h"

namespace {
// Fixed clock, set in SetUp, so DATA_INSTALACAO always reads 20/03/2026 14:05:09.
const QDateTime Agora(QDate(2026, 3, 20), QTime(14, 5, 9));
const QString Telefone = QStringLiteral("(51)3333-4444");

// Fills every field so each notification line has a known value; organizacaoRegistrada packs the
// organization and the user around an ESC character, which LinhasNotificacao splits into the two
// ORGANIZACAO lines.
DadosNotificacao dadosBase() {
  DadosNotificacao d;
  d.codigo = "1234";
  d.tipoUsuario = "C";
  d.email = "loja@exemplo.com.br";
  d.telefone = Telefone;
  d.identificacao = "12345678000190";
  d.adsl = true;
  d.parametrosDiscagem = "0,";
  d.proxy = "proxy.loja";
  d.proxyPorta = "8080";
  d.proxyUser = "joao";
  d.proxySenha = "s3nh@";
  d.proxyTipo = "Usuário/Senha";
  d.ftpPassivo = true;
  d.computadorNome = "caixa-01";
  d.computadorUsuario = "joao";
  d.dataInstalacao = Agora;
  d.organizacaoRegistrada = QStringLiteral("Drogaria Central") + QChar(27) + QStringLiteral("João da Silva");
  d.grupoEconomico = false;
  d.versao = "4.0.7.0";
  return d;
}

QStringList linhasBase() {
  // Expected lines for dadosBase, in the notification's order; the cases below replace entries by
  // their index in this list.
  return {"CODIGO=1234",
          "TIPO_USUARIO=C",
          "EMAIL_CONTATO=loja@exemplo.com.br",
          "TELEFONE_CONTATO=(51)3333-4444",
          "IDENTIFICACAO_USUARIO=12345678000190",
          "CONEXAO=ADSL",
          "PARAMETROS_DISCAGEM=0,",
          "PROXY=proxy.loja",
          "PROXY_PORTA=8080",
          "PROXY_USER=joao",
          "PROXY_SENHA=s3nh@",
          "PROXY_TIPO=Usuário/Senha",
          "FTP_PASSIVO=SIM",
          "COMPUTADOR_NOME=caixa-01",
          "COMPUTADOR_USUARIO=joao",
          "DATA_INSTALACAO=20/03/2026 14:05:09",
          "ORGANIZACAO=Drogaria Central",
          "ORGANIZACAO_USUARIO=João da Silva",
          "GRUPO_ECONOMICO=NAO",
          "VERSAO=4.0.7.0",
          "VERSAO_ABREVIADA=enorva40"};
}
}  // namespace

TEST(NotificacaoInstalacao, LinhasNaOrdemComOsValoresSemQuebras) {
  struct Caso {
    const char* nome;
    std::function<void(DadosNotificacao&)> muda;
    // Each pair's first value is the index in linhasBase; the lines not listed must stay as in the
    // base.
    QList<QPair<int, QString>> linhas;  // (index, line) that differ from the base
  };
  const QList<Caso> casos{
      {"base", [](DadosNotificacao&) {}, {}},
      {"linha discada, FTP ativo, compra centralizada",
       [](DadosNotificacao& d) {
         d.adsl = false;
         d.ftpPassivo = false;
         d.grupoEconomico = true;
       },
       {{5, "CONEXAO=MODEM"}, {12, "FTP_PASSIVO=NAO"}, {18, "GRUPO_ECONOMICO=SIM"}}},
      {"sem organização registrada: nem dono",
       [](DadosNotificacao& d) { d.organizacaoRegistrada = "Só o dono"; },
       {{16, "ORGANIZACAO="}, {17, "ORGANIZACAO_USUARIO="}}},
      {"organização vazia, dono presente",
       [](DadosNotificacao& d) { d.organizacaoRegistrada = QChar(27) + QStringLiteral("João"); },
       {{16, "ORGANIZACAO="}, {17, "ORGANIZACAO_USUARIO=João"}}},
      {"porta do proxy não definida", [](DadosNotificacao& d) { d.proxyPorta.clear(); }, {{8, "PROXY_PORTA="}}},
      {"quebras de linha nos valores não criam linhas",
       [](DadosNotificacao& d) {
         // CR and LF inside values are removed, so no value can add a line of its own such as
         // PROXY=outro.
         d.email = "loja@exemplo.com.br\r\nPROXY=outro";
         d.proxySenha = "a\rb\nc";
       },
       {{2, "EMAIL_CONTATO=loja@exemplo.com.brPROXY=outro"}, {10, "PROXY_SENHA=abc"}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    DadosNotificacao d = dadosBase();
    caso.muda(d);
    QStringList esperadas = linhasBase();
    for (const auto& [i, linha] : caso.linhas) esperadas[i] = linha;
    EXPECT_EQ(LinhasNotificacao(d), esperadas);
  }
  // CIO followed by the store code padded to 14 digits, then .TXT.
  EXPECT_EQ(NomeNotificacao(1234), "CIO00000000001234.TXT");
  // The edition is the last letter of the program's file name, with or without a path.
  EXPECT_EQ(EdicaoDoPrograma("/opt/e-Norva/PSetupLojasC"), "C");
  EXPECT_EQ(EdicaoDoPrograma("PSetupLojasR"), "R");
}

namespace {
// Records what Instalacao asks of its window, so the tests can check enabling, import messages,
// status text and how often CLIENTES was reopened.
class JanelaDeTeste : public Instalacao::Janela {
 public:
  void HabilitaJanela(bool habilitada) override { habilitacoes << habilitada; }
  void MostraMensagensImportacao(const QString& erros) override { mensagensImportacao << erros; }
  void MostraStatus(const QString& texto) override { status = texto; }
  void tblCLIENTESAfterOpen() override { ++aberturas; }

  QList<bool> habilitacoes;
  QStringList mensagensImportacao;
  QString status;
  int aberturas = 0;
};

class Instalador : public PastaInstalada {
 protected:
  using Valores = PastaInstalada::Valores;

  void SetUp() override {
    PastaInstalada::SetUp();
    // The clock and computer name are fixed before any Instalacao exists, and TearDown clears them
    // only after the Instalacao has been destroyed.
    AmbienteTransmissao::fixaRelogio(Agora);
    AmbienteTransmissao::fixaNomeComputador(QStringLiteral("caixa-01"));
  }
  void TearDown() override {
    // The Instalacao is destroyed before the folder is cleaned up, so its tables close first.
    regras.reset();
    AmbienteTransmissao::fixaRelogio({});
    AmbienteTransmissao::fixaNomeComputador({});
    PastaInstalada::TearDown();
  }

  Instalacao& abre() {
    // The previous Instalacao closes its tables before a new one opens the same folder, and the
    // window recorder is emptied so the calls recorded belong to this opening alone.
    regras.reset();
    janela = JanelaDeTeste();
    regras = std::make_unique<Instalacao>(janela, pasta() + "PSetupLojasC");
    regras->FormCreate();
    return *regras;
  }

  // What the window's controls leave in the two tables: a store typed into the empty CLIENTES.
  void preenche(const Valores& loja = {}, const Valores& parametros = {}) {
    Table& clientes = regras->tblCLIENTES;
    clientes.append();
    const Valores lojaBase{{"CODIGO_DA_ENT_COMERCIAL_2", 1234}, {"CNPJ", "12345678000190"}};
    // Base values are set first and the overrides after them, so an override of the same field,
    // such as a null code, wins.
    for (const auto& [campo, valor] : lojaBase + loja) clientes.fieldByName(campo).setValue(valor);
    // Puts the parameters row in edit mode before its fields are set.
    regras->editaParametros();
    const Valores parametrosBase{{"EMAIL_CONTATO", "loja@exemplo.com.br"}, {"TIPO_DE_CONEXAO", "A"}, {"FTP_PASSIVO", true}};
    for (const auto& [campo, valor] : parametrosBase + parametros)
      regras->tblPARAMETROS_DO_SISTEMA.fieldByName(campo).setValue(valor);
  }

  // Clicks Connect with the given telephone, as the masked field would hand it over.
  void conecta(const QString& telefone = Telefone) { regras->spdbtnConectarClick({telefone, false}); }
  void cliqueSemResposta(const QString& enviado);

  QStringList arquivos(const QString& pastaRelativa, const QString& mascara = "*") const {
    return QDir(pasta() + pastaRelativa).entryList({mascara}, QDir::Files);
  }
  // Rows of CLIENTES as "branch/store/has a name".
  QStringList lojas() {
    Table t(banco, "CLIENTES");
    t.open();
    QStringList linhas;
    for (t.first(); !t.eof(); t.next())
      linhas << t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").asString() + '/' +
                    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").asString() + '/' +
                    (t.fieldByName("NOME_ENTIDADE_COMERCIAL").asString().isEmpty() ? "sem nome" : "com nome");
    return linhas;
  }
  QStringList configuracao() const {
    QString texto = QString::fromUtf8(conteudo(pasta() + "PCaravela.ini"));
    // Drops the final CRLF so that splitting gives no empty last line.
    if (texto.endsWith("\r\n")) texto.chop(2);
    return texto.split("\r\n");
  }

  JanelaDeTeste janela;
  std::unique_ptr<Instalacao> regras;
};
}  // namespace

TEST_F(Instalador, CadaVerificacaoComSuaMensagemENadaEscrito) {
  struct Caso {
    Valores loja, parametros;
    QString telefone;
    QString pergunta;
  };
  const QList<Caso> casos{
      {{{"CODIGO_DA_ENT_COMERCIAL_2", QVariant()}}, {}, Telefone,
       "Código do cliente: Você precisa informar seu código de cliente (ou o código da matriz)"},
      {{{"CODIGO_DA_ENT_COMERCIAL_2", 0}}, {}, Telefone,
       "Código do cliente: Você precisa informar seu código de cliente (ou o código da matriz)"},
      {{{"CNPJ", QVariant()}}, {}, Telefone, "CNPJ de cliente: Você precisa informar seu CNPJ"},
      {{}, {{"EMAIL_CONTATO", QVariant()}}, Telefone, "Email de contato: Você precisa informar seu e-mail para contato"},
      {{}, {{"EMAIL_CONTATO", "loja.exemplo.com.br"}}, Telefone, "Email de contato: E-mail inválido para contato"},
      {{}, {}, "()-", "Telefone de contato: Você precisa informar seu telefone para contato"},
      {{}, {{"TIPO_DE_CONEXAO", QVariant()}}, Telefone, "Tipo de conexão: Você precisa informar o tipo de conexão"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.pergunta.toStdString());
    abre();
    preenche(caso.loja, caso.parametros);
    RespostasMensagem::limpa();
    conecta(caso.telefone);
    EXPECT_EQ(PerguntasFeitas(), QStringList{caso.pergunta});
    // PerguntasFeitas empties the record, as this zero count after it shows.
    EXPECT_EQ(RespostasMensagem::perguntas().size(), 0);
    EXPECT_TRUE(arquivos("Arquivos").isEmpty());
    EXPECT_TRUE(janela.habilitacoes.isEmpty());
    // Every failed check stops before the window is disabled, before any file is written and
    // before anything is sent.
    EXPECT_FALSE(regras->RegistroEnviado());
  }
  regras.reset();
  // After all cases CLIENTES is still empty: a store that was never sent is not kept.
  EXPECT_TRUE(lojas().isEmpty());
}

// Line 1 names the data folder; the installer keeps it when it opens as one, and writes back only
// that line.
TEST_F(Instalador, PastaDeDadosEConfiguracaoComAsOutrasLinhas) {
  CriaDadosInstalados(pasta() + "Outra");
  QDir(pasta()).mkdir("Vazia");
  const QString layout = "[LAYOUT]\r\nColuna0=CODIGO_DO_PRODUTO,10\r\n";
  struct Caso {
    const char* nome;
    std::optional<QByteArray> ini;
    QString pastaDados;  // relative to the program folder
    QStringList depois;  // after "the data folder" as line 1
  };
  const QList<Caso> casos{
      {"sem arquivo", std::nullopt, "Dados/", {}},
      {"pasta que não existe", "/nao/existe/\r\n" + layout.toUtf8(), "Dados/",
       {"[LAYOUT]", "Coluna0=CODIGO_DO_PRODUTO,10"}},
      {"começa pela seção", layout.toUtf8(), "Dados/", {"[LAYOUT]", "Coluna0=CODIGO_DO_PRODUTO,10"}},
      {"pasta sem tabelas", (pasta() + "Vazia\r\n" + layout).toUtf8(), "Dados/",
       {"[LAYOUT]", "Coluna0=CODIGO_DO_PRODUTO,10"}},
      {"outra pasta de dados", (pasta() + "Outra\r\n" + layout).toUtf8(), "Outra/",
       {"[LAYOUT]", "Coluna0=CODIGO_DO_PRODUTO,10"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QFile::remove(pasta() + "PCaravela.ini");
    if (caso.ini) escreve(pasta() + "PCaravela.ini", *caso.ini);
    abre();
    EXPECT_EQ(regras->dtbsOffLine.pasta(), pasta() + caso.pastaDados);
    EXPECT_EQ(janela.status, "Banco de dados instalado em " + pasta() + caso.pastaDados);
    EXPECT_TRUE(regras->tblCLIENTES.active());
    regras->FormClose();
    EXPECT_EQ(configuracao(), QStringList{pasta() + caso.pastaDados} + caso.depois);
  }
  EXPECT_TRUE(PerguntasFeitas().isEmpty());
  // The work folder, where the registration is written, is its owner's alone.
  const QFile::Permissions permissoes = QFileInfo(pasta() + "Arquivos").permissions();
  EXPECT_EQ(permissoes & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(permissoes & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
}

// Without a data folder the window opens all the same, nothing is registered, and closing still
// writes the configuration file.
TEST_F(Instalador, BancoQueNaoAbreAvisaENadaRegistra) {
  QTemporaryDir semDados;
  // Points the program at an empty temporary folder, where the database cannot open.
  DefinePastaPrograma(semDados.path());
  abre();
  const QStringList perguntas = PerguntasFeitas();
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_TRUE(perguntas[0].startsWith("Privilégios de administração: O banco de dados não foi inicializado devido ao "
                                      "seguinte erro: \r"));
  EXPECT_TRUE(perguntas[0].endsWith("\rVerifique se você possui privilégios de administração para instalar programas "
                                    "neste computador!"));
  EXPECT_TRUE(janela.status.startsWith("Banco de dados não pode ser aberto: "));
  conecta();
  // Connect asks nothing more and does not disable the window when the database never opened.
  EXPECT_EQ(PerguntasFeitas().size(), 1);
  EXPECT_TRUE(janela.habilitacoes.isEmpty());
  EXPECT_FALSE(QDir(semDados.path() + "/Arquivos").entryList({"CIO*"}, QDir::Files).size());
  regras->FormClose();
  // The configuration is written even so, with the default Dados/ folder and its trailing slash.
  EXPECT_EQ(QString::fromUtf8(conteudo(semDados.path() + "/PCaravela.ini")), semDados.path() + "/Dados/\r\n");
}

namespace {
// The lines of the registration that reached the distributor.
QStringList registroRecebido(const QString& zip) {
  // The ZIP's single file is read as Latin-1 and must end with CRLF, which is dropped before
  // splitting.
  QString texto = QString::fromLatin1(PastaTransmissao::conteudoZip(zip));
  EXPECT_TRUE(texto.endsWith("\r\n"));
  texto.chop(2);
  return texto.split("\r\n");
}

// The distributor's answer put in its folder by hand, as it would come later.
void geraCadastro(const QString& saida, const QStringList& opcoes = {}) {
  QProcess gerador;
  // Builds, for branch 1001 and store 1234 in RS, the registration answer the distributor will
  // serve from its output folder.
  gerador.start("/usr/bin/python3", QStringList{SOURCE_DIR "/tools/gerador/gera_pacotes.py", "--pasta", saida, "cadastro",
                                                "--filial", "1001", "--loja", "1234", "--uf", "RS"} +
                                        opcoes);
  // The generator has 60 seconds; on failure its error output is printed.
  ASSERT_TRUE(gerador.waitForFinished(60000) && gerador.exitCode() == 0) << gerador.readAllStandardError().toStdString();
}
}  // namespace

TEST_F(Instalador, RegistroCompletoContraADistribuidora) {
  DistribuidorLocal distribuidor;
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(pasta());
  abre();
  // The proxy user and type and the dialing parameters are left empty, which the expected lines
  // below reflect.
  preenche({}, {{"PROXY_ENDERECO", "proxy.loja"}, {"PROXY_PORTA", 8080}, {"PROXY_SENHA", "s3nh@"}});

  conecta();
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização dos dados cadastrais: Dados atualizados com sucesso"});
  EXPECT_TRUE(janela.mensagensImportacao.isEmpty());
  // The window is disabled during the session and enabled again afterwards.
  EXPECT_EQ(janela.habilitacoes, (QList<bool>{false, true}));
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_TRUE(regras->CadastroImportado());
  EXPECT_FALSE(regras->RegistroEnviado());
  EXPECT_EQ(regras->tblCLIENTES.fieldByName("UF").asString(), "RS");
  // CLIENTES is reopened once, after the answer is imported, so the window shows the imported
  // store.
  EXPECT_EQ(janela.aberturas, 1);

  QStringList esperadas = linhasBase();
  esperadas[6] = "PARAMETROS_DISCAGEM=";
  esperadas[9] = "PROXY_USER=";
  esperadas[11] = "PROXY_TIPO=";
  // The computer user is not fixed by the fixture, so the line expects the real one.
  esperadas[14] = "COMPUTADOR_USUARIO=" + UsuarioComputador();
  esperadas[16] = "ORGANIZACAO=";
  esperadas[17] = "ORGANIZACAO_USUARIO=";
  EXPECT_EQ(registroRecebido(distribuidor.pasta() + "Entrada/CIO00000000001234.ZIP"), esperadas);
  EXPECT_EQ(arquivos("Arquivos", "CIO*"), QStringList{"CIO00000000001234.ZIP"});

  regras->FormClose();
  // After closing, the store keeps the branch and name from the answer, the CIO files are removed
  // and the configuration holds only the data folder.
  regras.reset();
  EXPECT_EQ(lojas(), QStringList{"1001/1234/com nome"});
  EXPECT_TRUE(arquivos("Arquivos", "CIO*").isEmpty());
  EXPECT_EQ(configuracao(), QStringList{dados()});
}

// A click against a distributor that keeps the registration unanswered: the session would wait
// up to its time-out, so the user stops it once the registration has gone.
void Instalador::cliqueSemResposta(const QString& enviado) {
  QTimer parar;
  QObject::connect(&parar, &QTimer::timeout, [&] {
    // Polls every 50 ms and stops the session as soon as its log shows that the notification was
    // sent.
    if (frmComunicacao && frmComunicacao->Memo1->toPlainText().contains("Notificação enviada com sucesso"))
      frmComunicacao->spdbtnParar->click();
  });
  parar.start(50);
  conecta();
  parar.stop();
  if (frmComunicacao) frmComunicacao->spdbtnParar->click();  // "Fechar", when the stop cut a transfer
  // Runs deferred deletions so that the communication window is gone before the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QFile::exists(enviado));
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Instalação do e-Norva: O arquivo de dados cadastrais não foi gerado "
                                           "ainda.\rConecte novamente"});
  EXPECT_TRUE(regras->RegistroEnviado());
  // The typed store stays, without a branch or a name, until an answer arrives.
  EXPECT_EQ(lojas(), QStringList{"/1234/sem nome"});
}

// The answer that has not come yet: the typed store stays, the second click sends nothing new and
// only fetches the answer.
TEST_F(Instalador, SemRespostaConecteNovamenteESegundoCliqueSoBusca) {
  DistribuidorLocal distribuidor({"--cala", "CIO*.ZIP"});
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(pasta());
  abre();
  preenche();
  const QString enviado = distribuidor.pasta() + "Entrada/CIO00000000001234.ZIP";
  cliqueSemResposta(enviado);
  EXPECT_EQ(janela.aberturas, 1);

  // Removing the sent file lets the check below show that the second click sent nothing new.
  ASSERT_TRUE(QFile::remove(enviado));
  // The answer is now placed in the distributor's output folder, where the second click fetches
  // it.
  geraCadastro(distribuidor.pasta() + "Saida");
  conecta();
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização dos dados cadastrais: Dados atualizados com sucesso"});
  EXPECT_FALSE(QFile::exists(enviado));
  // The first click recorded disabled and then enabled; the second click adds just one entry,
  // enabled.
  EXPECT_EQ(janela.habilitacoes, (QList<bool>{false, true, true}));
  EXPECT_TRUE(regras->CadastroImportado());
  EXPECT_FALSE(regras->RegistroEnviado());
  EXPECT_EQ(lojas(), QStringList{"1001/1234/com nome"});
}

// Closed before the answer came: neither the store typed in nor the registration files stay.
TEST_F(Instalador, FecharSemRespostaDescartaALojaEORegistro) {
  DistribuidorLocal distribuidor({"--cala", "CIO*.ZIP"});
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(pasta());
  abre();
  preenche();
  cliqueSemResposta(distribuidor.pasta() + "Entrada/CIO00000000001234.ZIP");
  EXPECT_EQ(arquivos("Arquivos", "CIO*"), QStringList{"CIO00000000001234.ZIP"});
  // Closing before an answer removes the typed store and the CIO files written for it.
  regras->FormClose();
  EXPECT_TRUE(lojas().isEmpty());
  EXPECT_TRUE(arquivos("Arquivos", "CIO*").isEmpty());
}

// The distributor refuses the store: its reason is listed in the update-messages window, and the
// store typed in is not kept.
TEST_F(Instalador, RecusaDaDistribuidoraNasMensagensDaAtualizacao) {
  DistribuidorLocal distribuidor({"--cala", "CIO*.ZIP"});
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(pasta());
  // The refusal is already waiting, so the first click fetches it at once.
  geraCadastro(distribuidor.pasta() + "Saida", {"--erro", "Loja não autorizada"});
  abre();
  preenche();
  conecta();
  // A refusal asks no question; its reason goes only to the import-messages window.
  EXPECT_TRUE(PerguntasFeitas().isEmpty());
  ASSERT_EQ(janela.mensagensImportacao.size(), 1);
  EXPECT_TRUE(janela.mensagensImportacao[0].contains("Loja não autorizada")) << janela.mensagensImportacao[0].toStdString();
  EXPECT_FALSE(regras->RegistroEnviado());
  EXPECT_TRUE(lojas().isEmpty());
}

namespace {
template <typename T>
T* controle(const QWidget& janela, const char* nome) {
  // Looks the child up by object name; when it is missing, the test fails with that name and gets
  // a null pointer.
  T* c = janela.findChild<T*>(QLatin1String(nome));
  EXPECT_NE(c, nullptr) << nome;
  return c;
}

// Typed and confirmed, as the user leaves an edit.
void digita(const QWidget& janela, const char* nome, const QString& texto) {
  auto* edicao = controle<QLineEdit>(janela, nome);
  QTest::keyClicks(edicao, texto);
  QTest::keyClick(edicao, Qt::Key_Return);
}

QString campoParametros(Database& banco, const QString& campo) {
  Table t(banco, "PARAMETROS_DO_SISTEMA");
  t.open();
  // Reads the field from the table's first row, just as the window saved it.
  return t.fieldByName(campo).asString();
}
}  // namespace

// The window as the user sees it: the store typed into its bound controls, the telephone through
// its mask, registered against the distributor on loopback.
TEST_F(Instalador, JanelaRegistraALojaDigitada) {
  DistribuidorLocal distribuidor;
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(pasta());
  TfrmInstalacao janela(pasta() + "PSetupLojasC");
  EXPECT_EQ(janela.windowTitle(), "e-NORVA 4.0 - Instalação e configuração - Módulo Cliente");
  // Every control named here must exist under that object name.
  for (const char* nome : {"grpbxInformacoesCliente", "DBEdit1", "DBEdit3", "dbdtCNPJCPF", "mskdtTelefone",
                           "chckbxGrupoEconomico", "stctxtInformacoes", "grpbxProxyFTP", "DBCheckBox1", "DBEdit5",
                           "DBEdit6", "DBEdit7", "DBEdit8", "dbcmbxTipoProxy", "rdgrpConexao", "grpbxParametros",
                           "dbdtINTERVALO_LIMPEZA_DADOS", "updownINTERVALO_LIMPEZA_DADOS", "dbdtINTERVALO_CONEXAO",
                           "updwnINTERVALO_CONEXAO", "pnlModem", "cmbxModem", "edtParametrosConexao", "pnlBotoes",
                           "spdbtnFechar", "spdbtnConectar", "memHint", "StatusBar1"})
    controle<QWidget>(janela, nome);
  auto* informacoes = controle<QLabel>(janela, "stctxtInformacoes");
  auto* conectar = controle<QPushButton>(janela, "spdbtnConectar");
  EXPECT_EQ(informacoes->text(), "Dados cadastrais não importados");
  EXPECT_TRUE(conectar->isEnabled());
  EXPECT_EQ(controle<QStatusBar>(janela, "StatusBar1")->currentMessage(), "Banco de dados instalado em " + dados());
  EXPECT_EQ(controle<QLineEdit>(janela, "DBEdit8")->echoMode(), QLineEdit::Password);
  // The long part of the hint under the mouse.
  QStatusTipEvent dica(controle<QWidget>(janela, "DBEdit1")->statusTip());
  QApplication::sendEvent(controle<QWidget>(janela, "DBEdit1"), &dica);
  EXPECT_TRUE(controle<QPlainTextEdit>(janela, "memHint")->toPlainText().startsWith("CAMPO OBRIGATÓRIO: "));

  // The store code turns passive transfers on.
  EXPECT_FALSE(controle<QCheckBox>(janela, "DBCheckBox1")->isChecked());
  // Confirming the store code ticks the passive-transfer box.
  digita(janela, "DBEdit1", "1234");
  EXPECT_TRUE(controle<QCheckBox>(janela, "DBCheckBox1")->isChecked());
  digita(janela, "dbdtCNPJCPF", "12345678000190");
  digita(janela, "DBEdit3", "loja@exemplo.com.br");
  auto* telefone = controle<QLineEdit>(janela, "mskdtTelefone");
  // The empty mask shows placeholders, and typing ten digits yields the formatted telephone.
  EXPECT_EQ(telefone->displayText(), "(__)____-____");
  QTest::keyClicks(telefone, "5133334444");
  EXPECT_EQ(telefone->text(), Telefone);
  // The second option is the dedicated line, which the registration sends as CONEXAO=ADSL.
  controle<GrupoRadio>(janela, "rdgrpConexao")->item(1)->click();
  // The row being edited lets the up-downs move the intervals.
  auto* limpeza = controle<QSpinBox>(janela, "updownINTERVALO_LIMPEZA_DADOS");
  EXPECT_TRUE(limpeza->isEnabled());
  // Moving the up-down writes its value into the bound edit field.
  limpeza->setValue(7);
  EXPECT_EQ(controle<QLineEdit>(janela, "dbdtINTERVALO_LIMPEZA_DADOS")->text(), "7");

  conectar->click();
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização dos dados cadastrais: Dados atualizados com sucesso"});
  EXPECT_EQ(informacoes->text(), "Dados cadastrais importados");
  // Once the answer is imported, Connect is disabled and the status text changes.
  EXPECT_FALSE(conectar->isEnabled());
  EXPECT_TRUE(janela.isEnabled());
  EXPECT_EQ(controle<QLineEdit>(janela, "DBEdit1")->text(), "1234");
  const QStringList enviado = registroRecebido(distribuidor.pasta() + "Entrada/CIO00000000001234.ZIP");
  EXPECT_EQ(enviado.mid(3, 3), (QStringList{"TELEFONE_CONTATO=(51)3333-4444", "IDENTIFICACAO_USUARIO=12345678000190",
                                           "CONEXAO=ADSL"}));
  EXPECT_EQ(campoParametros(banco, "INTERVALO_LIMPEZA_DADOS"), "7");

  // Closing the widget saves the store with the branch and name from the answer, and writes the
  // configuration file.
  janela.close();
  EXPECT_EQ(lojas(), QStringList{"1001/1234/com nome"});
  EXPECT_EQ(configuracao(), QStringList{dados()});
}

// Dial-up offers the PC's modems and stores the first; with none the choice stays off and the
// stored modem is kept; the dedicated line switches both controls off and keeps their values.
TEST_F(Instalador, JanelaOfereceSoModems) {
  {
    Table parametros(banco, "PARAMETROS_DO_SISTEMA");
    parametros.open();
    parametros.edit();
    // A stored modem and dialing parameters, so the test can see what the window keeps and what it
    // replaces.
    parametros.fieldByName("MODEM").setAsString("Modem antigo");
    parametros.fieldByName("PARAMETROS_DE_CONEXAO").setAsString("0,");
    parametros.post();
    SalvaTabela(parametros);
  }
  // The simulated dialer is handed over, and the reference kept to it lets each case change the
  // devices it offers.
  auto simulado = std::make_unique<DiscadorSimulado>();
  DiscadorSimulado& discador = *simulado;
  Discador::instala(std::move(simulado));
  struct Caso {
    const char* nome;
    QList<DispositivoDiscagem> dispositivos;
    bool habilitado;
    QString modem;
  };
  const QList<Caso> casos{{"sem modem", {}, false, "Modem antigo"},
                          {"dois modems", {{"Modem A", "modem"}, {"Modem B", "MODEM"}}, true, "Modem B"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    discador.defineDispositivos(caso.dispositivos);
    TfrmInstalacao janela(pasta() + "PSetupLojasC");
    auto* modem = controle<QComboBox>(janela, "cmbxModem");
    auto* comandos = controle<QLineEdit>(janela, "edtParametrosConexao");
    // The first option is dial-up, which enables the modem choice only when a modem is present.
    controle<GrupoRadio>(janela, "rdgrpConexao")->item(0)->click();
    EXPECT_EQ(modem->isEnabled(), caso.habilitado);
    EXPECT_EQ(comandos->isEnabled(), caso.habilitado);
    controle<GrupoRadio>(janela, "rdgrpConexao")->item(1)->click();
    EXPECT_FALSE(modem->isEnabled());
    EXPECT_FALSE(comandos->isEnabled());
    // Switching to the dedicated line disables the modem choice but keeps the dialing parameters
    // in the field.
    EXPECT_EQ(comandos->text(), "0,");
    controle<QPushButton>(janela, "spdbtnFechar")->click();
    EXPECT_EQ(campoParametros(banco, "MODEM"), caso.modem);
    // After closing, the modem column holds each case's expected value and the connection type is
    // the dedicated line.
    EXPECT_EQ(campoParametros(banco, "TIPO_DE_CONEXAO"), "A");
  }
  // Removes the simulated dialer so the other tests do not see it.
  Discador::instala(nullptr);
  EXPECT_TRUE(PerguntasFeitas().isEmpty());
}

namespace {
// Store 1234 registered in the installer's window as README tells: code, CNPJ, e-mail,
// telephone, dedicated line, "Conectar a NORVA", and "Fechar".
void registraComoOLeiaMeDiz(const ProgramaDesk& programa) {
  TfrmInstalacao instalador(programa.pasta() + "PSetupLojasC");
  digita(instalador, "DBEdit1", "1234");
  digita(instalador, "dbdtCNPJCPF", "12345678000190");
  digita(instalador, "DBEdit3", "loja@exemplo.com.br");
  QTest::keyClicks(controle<QLineEdit>(instalador, "mskdtTelefone"), "5133334444");
  controle<GrupoRadio>(instalador, "rdgrpConexao")->item(1)->click();
  // With the distributor ready, the single click both sends the registration and imports the
  // answer.
  controle<QPushButton>(instalador, "spdbtnConectar")->click();
  EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização dos dados cadastrais: Dados atualizados com sucesso"});
  instalador.close();
}
}  // namespace

// A first installation as ./run makes it: a data folder without a store, the distributor with
// its packages laid out; once the store is registered the desk opens with it, without asking for
// the installer again, and offers to fetch the catalogue.
TEST(PrimeiraInstalacao, DeskAbreComALojaRegistrada) {
  ProgramaDesk programa;
  {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Table clientes(banco, "CLIENTES");
    clientes.open();
    // Deletes the sample data's only store, leaving a data folder with no store.
    clientes.deleteRecord();
    SalvaTabela(clientes);
  }
  DistribuidorLocal distribuidor({"--pacotes", "cadastro,catalogo"});
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(programa.pasta());
  registraComoOLeiaMeDiz(programa);
  // The configuration file keeps only the data folder, so the desk opens it without the installer.
  EXPECT_EQ(programa.linhas("PCaravela.ini"), QStringList{programa.dados()});

  TfrmPrincipal desk;
  desk.FormCreate();
  ASSERT_EQ(desk.cmbxCliente->count(), 1);
  EXPECT_TRUE(desk.cmbxCliente->itemText(0).startsWith("NORVA MATRIZ - 1234 - "));
  EXPECT_EQ(desk.dados().CodigoLojaAtual, "1234");
  // The state from the distributor's answer names the product table.
  EXPECT_EQ(desk.dados().tblPRODUTOS.tableName(), "PRODUTOSRS.DB");
  // The catalogue comes with the desk's first transmission.
  EXPECT_EQ(PerguntasFeitas(),
            QStringList{"Cadastro de produtos: O cadastro de produtos está vazio.\rDeseja atualizá-lo agora?"});
  // Answers the closing confirmation.
  RespostasMensagem::enfileira(mrYes);
  desk.close();
}

// A new user, as README tells it: an empty data folder, store 1234 registered against the sample
// distributor laid out as ./run lays it out, and the desk's first transmission brings the
// catalogue this Simples store asks for into the product grid, with no program update.
TEST(PrimeiraInstalacao, DaPastaVaziaAoCatalogoNaGrade) {
  ProgramaDesk programa;
  // Starts from a freshly created data folder.
  CriaDadosInstalados(programa.dados());
  DistribuidorLocal distribuidor({"--pacotes", "cadastro,catalogo,estoque,promocoes"});
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(programa.pasta());
  registraComoOLeiaMeDiz(programa);

  // "O cadastro de produtos está vazio. Deseja atualizá-lo agora?": yes, the first transmission.
  RespostasMensagem::enfileira(mrYes);
  TfrmPrincipal desk;
  desk.FormCreate();
  // Runs deferred deletions so that the communication window from the first transmission is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_EQ(PerguntasFeitas().value(0),
            "Cadastro de produtos: O cadastro de produtos está vazio.\rDeseja atualizá-lo agora?");
  EXPECT_EQ(desk.dados().tblPRODUTOS.tableName(), "PRODUTOSRS.DB");
  ASSERT_NE(desk.gridProdutos->model(), nullptr);
  // The catalogue's 2000 products but the restricted ones, which this store does not take.
  EXPECT_EQ(desk.gridProdutos->model()->rowCount(), programa.linhasDaTabela("PRODUTOSRS"));
  EXPECT_GT(desk.gridProdutos->model()->rowCount(), 1900);
  EXPECT_FALSE(desk.gridProdutos->model()->index(0, 0).data().toString().isEmpty());
  const QString log = programa.log().join('\n');
  EXPECT_TRUE(log.contains("Recuperados ")) << log.toStdString();
  EXPECT_FALSE(log.contains("Há uma atualização de versão")) << log.toStdString();
  // No package matching 40_CP*.ZIP remains in the distributor's output folder.
  EXPECT_EQ(QDir(distribuidor.pasta() + "Saida").entryList({"40_CP*.ZIP"}), QStringList());
  // Answers the closing confirmation.
  RespostasMensagem::enfileira(mrYes);
  desk.close();
}
