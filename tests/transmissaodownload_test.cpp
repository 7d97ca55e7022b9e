// The downloads of a session against the sample distributor on loopback, with MLSD and without it
// (LIST): a whole session from an order sent to its return imported, the version check, the dates
// of the wanted masks, the server files that are not taken and a listing refused; and the rules
// of the wanted masks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QElapsedTimer>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "core/importacao/ImportaPacotes.h"
#include "tests/support/DistribuidorLocal.h"
#include "tests/support/MataNaChamada.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/PastaTransmissao.h"
#include "tests/support/TesteNoFilho.h"
#include "tests/support/ZipDeTeste.h"
#include "transmission/MascarasEsperadas.h"
#include "transmission/HoraServidor.h"
#include "transmission/TfrmComunicacao.h"
#include "transmission/UComunicacao.h"

namespace {
// The parameter: the server offers no MLSD.
class Recebimento : public ::testing::TestWithParam<bool> {
 protected:
  void prepara(const QStringList& opcoes) {
    distribuidor = std::make_unique<DistribuidorLocal>(GetParam() ? opcoes + QStringList{"--sem-mlsd"} : opcoes);
    ASSERT_TRUE(distribuidor->pronto());
    distribuidor->configura(pasta.pasta());
    pasta.defineConexao();
  }
  void transmite(const QStringList& pedidos, bool permanece = false) {
    IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, pedidos, permanece,
                      true, true, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
  }
  QString servidor(const QString& relativo) const { return distribuidor->pasta() + QStringLiteral("Saida/") + relativo; }
  void poeNoServidor(const QString& relativo, const QByteArray& conteudo,
                     const QDateTime& quando = QDateTime(QDate(2026, 3, 19), QTime(12, 0))) const {
    QFile f(servidor(relativo));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relativo.toStdString();
    f.write(conteudo);
    f.flush();
    f.setFileTime(quando, QFileDevice::FileModificationTime);
  }
  QStringList trabalho() const { return QDir(pasta.trabalho()).entryList(QDir::Files, QDir::Name); }
  // What the server received, one command a line, for a server started with registraComandos().
  QStringList registraComandos() const { return {QStringLiteral("--registra-comandos"), pasta.pasta() + "comandos.txt"}; }
  QList<QByteArray> comandos() const {
    QList<QByteArray> linhas = PastaTransmissao::leArquivo(pasta.pasta() + "comandos.txt").split('\n');
    linhas.removeAll(QByteArray());
    return linhas;
  }
  QList<QByteArray> comandos(const QByteArray& inicio) const {
    QList<QByteArray> linhas = comandos();
    linhas.removeIf([&inicio](const QByteArray& l) { return !l.startsWith(inicio); });
    return linhas;
  }
  QString logTodo() const { return pasta.log().join(u'\n'); }
  // The import of the work folder, as the main window runs it after a session.
  struct Importacao {
    QString erros;
    bool lojas = false, pedidos = false, produtos = false, promocoes = false, mensagens = false;
  };
  Importacao importa() {
    QProgressBar progresso;
    QLabel titulo, status;
    Importacao i;
    AtualizaArquivosRecebidos(pasta.trabalho(), pasta.banco(), progresso, titulo, status, i.lojas, i.pedidos,
                              i.produtos, i.promocoes, i.mensagens, i.erros);
    return i;
  }
  void defineLoja(const char* campo, const QVariant& valor) {
    Table clientes(pasta.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.edit();
    clientes.fieldByName(QLatin1String(campo)).setValue(valor);
    clientes.post();
    SalvaTabela(clientes);
  }

  // The store relays with its own account ("loja1234:segredo") and fetches its invoice mirrors
  // ("ESP*.TXT") into the folder returned.
  QString defineEspelhos() {
    const QString gerencial = curta.pasta();
    const QList<QPair<const char*, QVariant>> campos{{"ENVIAR_E_RECEBER_ARQUIVOS", true},
                                                     {"USUARIO_CONEXAO", "loja1234"},
                                                     {"SENHA_CONEXAO", "segredo"},
                                                     {"MASCARA_ESPELHOS", "ESP*.TXT"},
                                                     {"DIRETORIO_ESPELHOS", gerencial}};
    for (const auto& [nome, valor] : campos) defineLoja(nome, valor);
    return gerencial;
  }

  PastaTransmissao pasta;
  PastaCurta curta;  // the store's management-system folder: its fields keep 64 characters
  std::unique_ptr<DistribuidorLocal> distribuidor;
};

TEST_P(Recebimento, SessaoInteiraDoPedidoAoRetornoImportado) {
  prepara({"--uf", "RJ", "--pacotes", "catalogo,estoque,promocoes"});
  defineLoja("OPTANTE_SIMPLES", "S");  // as the distributor's master data have store 1234
  QHash<QString, QDateTime> horarios;
  for (const QFileInfo& f : QDir(servidor({})).entryInfoList(QDir::Files)) horarios[f.fileName()] = f.lastModified();
  ASSERT_EQ(horarios.size(), 4);
  pasta.criaPedido(57, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0}}});

  // Waiting for the return: the session ends when it arrives.
  transmite({QStringLiteral("0001001;0001234;00000000057")}, true);

  EXPECT_EQ(frmComunicacao, nullptr);
  const QStringList recebidos = trabalho();
  ASSERT_EQ(recebidos.size(), 5) << recebidos.join(u' ').toStdString();
  EXPECT_EQ(recebidos.filter(QStringLiteral("40_CRP0001001000123400000000057")).size(), 1);
  for (auto i = horarios.cbegin(); i != horarios.cend(); ++i) {
    EXPECT_TRUE(recebidos.contains(i.key())) << i.key().toStdString();
    // The listing gives whole seconds.
    EXPECT_EQ(QFileInfo(pasta.trabalho() + i.key()).lastModified().toSecsSinceEpoch(), i.value().toSecsSinceEpoch())
        << i.key().toStdString();
    EXPECT_FALSE(QFile::exists(servidor(i.key())));
  }
  EXPECT_TRUE(QDir(servidor(QStringLiteral("0001234"))).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Recuperados 5 arquivos"))) << logTodo().toStdString();

  const Importacao importacao = importa();
  EXPECT_TRUE(importacao.pedidos && importacao.produtos && importacao.promocoes) << importacao.erros.toStdString();
  EXPECT_EQ(pasta.linhasDe(QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"),
                           {QStringLiteral("NUMERO_DO_PEDIDO"), QStringLiteral("QUANTIDADE_ATENDIDA")}),
            QStringList({"NUMERO_DO_PEDIDO=57;QUANTIDADE_ATENDIDA=3"}));
  EXPECT_GT(pasta.linhasDaTabela(QStringLiteral("PRODUTOSRJ")), 1000);
  EXPECT_GT(pasta.linhasDaTabela(QStringLiteral("PROMOCOES")), 0);
}

TEST_P(Recebimento, AtualizacaoDeVersaoSoQuandoMaisNova) {
  struct Caso {
    const char* nome;
    QStringList pacotes;  // in Saida
    QString recebido;     // empty: none
    const char* noLog;
    QStringList opcoes;   // of the distributor
  } casos[] = {
      {"o pacote da distribuidora", {}, "40_CAX00000000000000-0000004071.ZIP", "Há uma atualização de versão",
       {"--pacotes", "atualizacao", "--versao", "4071"}},
      {"mais nova", {"40_CAX00000000000000-0000004069.ZIP", "40_CAX00000000000000-0000004071.ZIP"},
       "40_CAX00000000000000-0000004071.ZIP", "Há uma atualização de versão", {}},
      {"a mesma", {"40_CAX00000000000000-0000004070.ZIP"}, {}, nullptr, {}},
      // Only the last in text order is looked at.
      {"a última é mais velha", {"40_CAX00000000000000-0000004071.ZIP", "40_CAX00000000000001-0000000001.ZIP"}, {}, nullptr, {}},
      {"versão que não é número", {"40_CAX00000000000000-00000040x1.ZIP"}, {}, "Versão ilegível no pacote de atualização", {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    prepara(caso.opcoes);
    for (const QString& nome : caso.pacotes) poeNoServidor(nome, "programa novo");
    transmite({});
    EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
    EXPECT_EQ(trabalho(), caso.recebido.isEmpty() ? QStringList() : QStringList{caso.recebido});
    for (const QString& nome : caso.recebido.isEmpty() ? caso.pacotes : caso.pacotes + QStringList{caso.recebido})
      EXPECT_EQ(QFile::exists(servidor(nome)), nome != caso.recebido);
    if (caso.noLog) {
      EXPECT_TRUE(logTodo().contains(QString::fromUtf8(caso.noLog))) << logTodo().toStdString();
    }
    for (const QString& nome : trabalho()) QFile::remove(pasta.trabalho() + nome);
  }
}

TEST_P(Recebimento, SoArquivosMaisNovosQueADataDaLoja) {
  prepara({});
  const QDateTime ultima(QDate(2026, 3, 19), QTime(12, 0));
  defineLoja("ATUALIZACAO_ESTOQUE", ultima);
  poeNoServidor(QStringLiteral("40_CPE00010010000000RJ.ZIP"), "mesma hora", ultima);
  poeNoServidor(QStringLiteral("40_CPE00010010000001RJ.ZIP"), "um segundo depois", ultima.addSecs(1));
  // A store that never imported a catalogue takes every one.
  defineLoja("ATUALIZACAO_PRECOS", QVariant());
  poeNoServidor(QStringLiteral("40_CPC00010010000000RJ.ZIP"), "catálogo", ultima.addYears(-5));
  transmite({});
  EXPECT_EQ(trabalho(), QStringList({"40_CPC00010010000000RJ.ZIP", "40_CPE00010010000001RJ.ZIP"}));
  EXPECT_TRUE(QFile::exists(servidor(QStringLiteral("40_CPE00010010000000RJ.ZIP"))));
}

TEST_P(Recebimento, ArquivosRuinsFicamNoServidorComUmaLinhaNoLog) {
  prepara({"--corta", "*70.ZIP", "--some", "*71.ZIP"});
  const QString loja = QStringLiteral("0001234/");
  struct Caso {
    QString nome;
    const char* motivo;  // empty: received
  } casos[] = {
      {"40_CRP0001001000123400000000070.ZIP", "transfer closed"},
      {"40_CRP0001001000123400000000071.ZIP", "No such file"},
      {"40_CRP 001001000123400000000073.ZIP", "filial ou loja sem dígitos no nome"},
      {"40_CRPçãoé01000123400000000074.ZIP", "filial ou loja sem dígitos no nome"},
      {"40_CRP00010010001234" + QString(225, u'X') + ".ZIP", "nome longo demais"},
      {"40_CRP0001001000123400\\..\\x.ZIP", "caractere inválido no nome"},
      {"40_CRP0001001000123400000000075 é.ZIP", ""},
      {"40_CRP0001001000123400000000076.ZIP", ""},
  };
  for (const Caso& caso : casos) poeNoServidor(loja + caso.nome, QByteArray(4000, 'z'));
  // An empty file is fetched as any other; the import driver sets it aside as unreadable.
  poeNoServidor(loja + "40_CRP0001001000123400000000072.ZIP", QByteArray());
  // A file of the truncated one's name from before keeps its content.
  pasta.escreve(QStringLiteral("Arquivos/40_CRP0001001000123400000000070.ZIP"), "de antes");

  transmite({});

  EXPECT_EQ(frmComunicacao, nullptr);
  const QString texto = logTodo();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome.toStdString());
    const bool recebido = *caso.motivo == 0;
    EXPECT_EQ(QFile::exists(servidor(loja + caso.nome)), !recebido && !caso.nome.contains(QLatin1String("71.ZIP")));
    if (recebido) {
      EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + caso.nome), QByteArray(4000, 'z'));
    } else {
      // One line for each reason, the reason first: the log keeps the start of a long line.
      EXPECT_EQ(
          pasta.log().filter(QStringLiteral(" não recuperado")).filter(QStringLiteral(" (") + QString::fromUtf8(caso.motivo)).size(),
          1)
          << texto.toStdString();
    }
  }
  EXPECT_EQ(trabalho(), QStringList({"40_CRP0001001000123400000000070.ZIP", "40_CRP0001001000123400000000072.ZIP",
                                     "40_CRP0001001000123400000000075 é.ZIP", "40_CRP0001001000123400000000076.ZIP"}));
  EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + "40_CRP0001001000123400000000072.ZIP"), QByteArray());
  EXPECT_FALSE(QFile::exists(servidor(loja + "40_CRP0001001000123400000000072.ZIP")));
  EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + "40_CRP0001001000123400000000070.ZIP"), "de antes");
  EXPECT_EQ(QDir(pasta.pasta()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("x.ZIP")), QStringList());
}

// Names that match a package mask but are no package names cost one line for the session, with
// the count and the first names, and no log row each.
TEST_P(Recebimento, ArquivosRecusadosNumaLinhaSoPorSessao) {
  prepara({});
  constexpr int Recusados = 400;
  for (int i = 0; i < Recusados; ++i)
    poeNoServidor(QStringLiteral("0001234/40_CRPnao-e-pacote-%1.ZIP").arg(i, 4, 10, QChar(u'0')), "x");
  poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000076.ZIP"), "retorno");
  transmite({});
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_EQ(trabalho(), QStringList({"40_CRP0001001000123400000000076.ZIP"}));
  const QStringList linhas = pasta.log().filter(QStringLiteral("não recuperado"));
  ASSERT_EQ(linhas.size(), 1) << logTodo().left(2000).toStdString();
  EXPECT_TRUE(linhas.first().startsWith(
      QStringLiteral("Arquivos não recuperados (filial ou loja sem dígitos no nome): %1, entre eles 40_CRPnao-e-pacote-")
          .arg(Recusados)))
      << linhas.first().toStdString();
  EXPECT_EQ(QDir(servidor(QStringLiteral("0001234"))).entryList(QDir::Files).size(), Recusados);
}

TEST_P(Recebimento, TrocaComOSistemaGerencialDaLoja) {
  prepara({"--conta-loja", "loja1234:segredo", "--recusa", "CPD*00000002.TXT"});
  const QString propria = distribuidor->pasta() + QStringLiteral("Lojas/loja1234/");
  const QString gerencial = curta.pasta();
  const QList<QPair<const char*, QVariant>> campos{
      {"ENVIAR_E_RECEBER_ARQUIVOS", true}, {"USUARIO_CONEXAO", "loja1234"}, {"SENHA_CONEXAO", "segredo"},
      {"MASCARA_ESPELHOS", "ESP*.TXT"},    {"DIRETORIO_ESPELHOS", gerencial}, {"MASCARA_PRECOS", "PRE*.TXT"},
      {"DIRETORIO_PRECOS", gerencial},     {"MASCARA_RETORNOS", "RET*.TXT"},  {"DIRETORIO_RETORNOS", gerencial}};
  for (const auto& [nome, valor] : campos) defineLoja(nome, valor);
  for (const char* nome : {"ESP1.TXT", "PRE1.TXT", "RET1.TXT", "RET2.TXT"}) {
    QFile f(propria + nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("conteudo de ") + nome);
  }
  curta.escreve(QStringLiteral("fat1.txt"), "FATURAR 1\r\n");
  curta.escreve(QStringLiteral("fat2.txt"), "FATURAR 2\r\n");
  QStringList faturar{QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("fat1.txt"),
                      QStringLiteral("0001001|0001234=") + gerencial + QStringLiteral("fat2.txt")};
  QStringList importar;
  IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), &faturar, &importar, nullptr, {}, false, true, true);

  EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
  EXPECT_EQ(PastaTransmissao::leArquivo(propria + "CPD0001001000123400000001.TXT"), "FATURAR 1\r\n");
  // Only the file sent is set aside; the refused one waits, and its copy stays in the work folder.
  EXPECT_EQ(QDir(gerencial).entryList(QDir::Files, QDir::Name),
            QStringList({"ESP1.TXT", "PRE1.TXT", "RET1.TXT", "RET2.TXT", "fat1.txt20260320_140509", "fat2.txt"}));
  EXPECT_EQ(trabalho(), QStringList({"CPD0001001000123400000002.TXT"}));
  EXPECT_EQ(PastaTransmissao::leArquivo(gerencial + "RET2.TXT"), "conteudo de RET2.TXT");
  EXPECT_EQ(QDir(propria).entryList(QDir::Files), QStringList({"CPD0001001000123400000001.TXT"}));
  EXPECT_EQ(importar, QStringList({"Arquivos do sistema gerencial:",
                                   "Espelhos de nf: 1\rAtualização de Preços: 1\rRetornos de pedido: 2\r\n"}));
  const QString texto = logTodo();
  for (const char* linha : {"Pedido p/ faturamento enviado (0001234-", "Erro ao enviar pedido p/ faturamento (0001234-",
                            "Verifique se o diretório de promoções é válido", "Arquivo(s) de preço recuperado(s) com sucesso"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha;
  EXPECT_FALSE(texto.contains(QStringLiteral("segredo")));

  // Prices once a day; a refused login of the store's account keeps the window with "Fechar".
  QFile(propria + "PRE2.TXT").open(QIODevice::WriteOnly);
  IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, {}, false, true, true);
  EXPECT_TRUE(QFile::exists(propria + "PRE2.TXT"));
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Verifique se o diretório de preços é válido")));
  defineLoja("SENHA_CONEXAO", "errada");
  IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, {}, false, true, true);
  ASSERT_NE(frmComunicacao, nullptr);
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Erro ao transmitir arquivos da loja 1234: ")));
  frmComunicacao->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A server that takes one client and keeps counting the connection just closed answers the
// relay's login with 421 for a moment: the login is asked again, and the store's files come.
TEST_P(Recebimento, TrocaNumServidorDeUmSoCliente) {
  prepara({"--conta-loja", "loja1234:segredo", "--um-cliente", "1.5"});
  const QString propria = distribuidor->pasta() + QStringLiteral("Lojas/loja1234/");
  const QString gerencial = defineEspelhos();
  QFile f(propria + "ESP1.TXT");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("espelho");
  f.close();

  IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, {}, false, true, true);

  EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
  EXPECT_EQ(PastaTransmissao::leArquivo(gerencial + "ESP1.TXT"), "espelho");
  EXPECT_FALSE(QFile::exists(propria + "ESP1.TXT"));
  EXPECT_FALSE(logTodo().contains(QStringLiteral("Erro ao transmitir arquivos da loja")));
  if (frmComunicacao) {
    frmComunicacao->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A relay folder that cannot take files (not given, missing, a file, a relative path) fetches
// nothing and deletes nothing on the server: one line names the store and the field, the other
// steps run, and the day's price stamp stays for a later session.
TEST_P(Recebimento, PastaGerencialInutilNaoRecebeNemApaga) {
  prepara({"--conta-loja", "loja1234:segredo"});
  const QString propria = distribuidor->pasta() + QStringLiteral("Lojas/loja1234/");
  const QString gerencial = curta.pasta();
  QDir().mkpath(pasta.pasta() + QStringLiteral("relativa"));
  pasta.escreve(QStringLiteral("um-arquivo"), "não é pasta");
  struct Volta {
    const QString pasta = QDir::currentPath();
    ~Volta() { QDir::setCurrent(pasta); }
  } volta;
  QDir::setCurrent(pasta.pasta());  // where a relative folder would take the files
  for (const auto& [nome, valor] : QList<QPair<const char*, QVariant>>{
           {"ENVIAR_E_RECEBER_ARQUIVOS", true}, {"USUARIO_CONEXAO", "loja1234"}, {"SENHA_CONEXAO", "segredo"}})
    defineLoja(nome, valor);
  struct Passo {
    const char* mascara;
    const char* pasta;
    QString arquivo;
  } const passos[] = {{"MASCARA_ESPELHOS", "DIRETORIO_ESPELHOS", "ESP1.TXT"},
                      {"MASCARA_PRECOS", "DIRETORIO_PRECOS", "PRE1.TXT"},
                      {"MASCARA_PROMOCOES", "DIRETORIO_PROMOCOES", "PROMO1.TXT"},
                      {"MASCARA_TITULOS", "DIRETORIO_TITULOS", "TIT1.TXT"},
                      {"MASCARA_RETORNOS", "DIRETORIO_RETORNOS", "RET1.TXT"}};
  struct Caso {
    const char* nome;
    const char* campo;
    QString valor;
    QString arquivo;
    const char* aviso;
  } const casos[] = {
      {"preços sem pasta", "DIRETORIO_PRECOS", "", "PRE1.TXT",
       "Verifique se o diretório de preços é válido (loja 1234, DIRETORIO_PRECOS: pasta não informada)"},
      {"espelhos numa pasta que não existe", "DIRETORIO_ESPELHOS", gerencial + "nao-existe/", "ESP1.TXT",
       "Verifique se o diretório de espelhos de nf é válido (loja 1234, DIRETORIO_ESPELHOS: pasta não encontrada)"},
      {"títulos num arquivo", "DIRETORIO_TITULOS", pasta.pasta() + "um-arquivo", "TIT1.TXT",
       "Verifique se o diretório de títulos é válido (loja 1234, DIRETORIO_TITULOS: pasta não encontrada)"},
      {"retornos numa pasta relativa", "DIRETORIO_RETORNOS", "relativa", "RET1.TXT",
       "Verifique se o diretório de retorno de pedido é válido (loja 1234, DIRETORIO_RETORNOS: pasta sem o caminho "
       "completo)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const Passo& passo : passos) {
      defineLoja(passo.mascara, passo.arquivo.left(3) + QStringLiteral("*.TXT"));
      defineLoja(passo.pasta, gerencial);
      QFile f(propria + passo.arquivo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("conteudo");
    }
    defineLoja(caso.campo, caso.valor);
    defineLoja("ATUALIZACAO_PRECOS_GER", QVariant());
    for (const QString& nome : QDir(gerencial).entryList(QDir::Files)) QFile::remove(gerencial + nome);

    IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, {}, false, true, true);

    EXPECT_EQ(frmComunicacao, nullptr);
    EXPECT_TRUE(QFile::exists(propria + caso.arquivo));
    QStringList outros;
    for (const Passo& passo : passos)
      if (passo.arquivo != caso.arquivo) outros << passo.arquivo;
    outros.sort();
    EXPECT_EQ(QDir(gerencial).entryList(QDir::Files, QDir::Name), outros);
    for (const QString& fora : {QStringLiteral("/"), pasta.pasta() + QStringLiteral("relativa/")})
      EXPECT_FALSE(QFile::remove(fora + caso.arquivo)) << fora.toStdString();
    EXPECT_EQ(pasta.log().filter(QLatin1String(caso.campo)), QStringList{QString::fromUtf8(caso.aviso)});
    Table clientes(pasta.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    EXPECT_EQ(clientes.fieldByName("ATUALIZACAO_PRECOS_GER").isNull(), caso.arquivo == QLatin1String("PRE1.TXT"));
  }
}

// A link in the folder under the name of a server file would take the file elsewhere: that file
// stays on the server, and the link's target is untouched.
TEST_P(Recebimento, NomeRecebidoNaoSaiDaPastaPorUmAtalho) {
  prepara({"--conta-loja", "loja1234:segredo"});
  const QString propria = distribuidor->pasta() + QStringLiteral("Lojas/loja1234/");
  const QString gerencial = defineEspelhos();
  pasta.escreve(QStringLiteral("fora.txt"), "intocado");
  ASSERT_TRUE(QFile::link(pasta.pasta() + QStringLiteral("fora.txt"), gerencial + QStringLiteral("ESP1.TXT")));
  for (const char* nome : {"ESP1.TXT", "ESP2.TXT"}) {
    QFile f(propria + nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("do servidor");
  }

  IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, {}, false, true, true);

  EXPECT_EQ(PastaTransmissao::leArquivo(pasta.pasta() + "fora.txt"), "intocado");
  EXPECT_TRUE(QFileInfo(gerencial + "ESP1.TXT").isSymLink());
  EXPECT_TRUE(QFile::exists(propria + "ESP1.TXT"));
  EXPECT_EQ(PastaTransmissao::leArquivo(gerencial + "ESP2.TXT"), "do servidor");
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Arquivo não recuperado (atalho com esse nome na pasta): ESP1.TXT")))
      << logTodo().toStdString();
}
TEST_P(Recebimento, ListagemRecusadaConstaNoLogComARespostaDoServidor) {
  prepara({"--recusa-lista", "0001234"});
  poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000057.ZIP"), "retorno");
  transmite({});
  // It counts as empty: the session ends well, with the server's reply in the log.
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_TRUE(trabalho().isEmpty());
  const QString linha = QStringLiteral("Erro ao listar os arquivos do servidor (Saida/0001234): 550 Listagem não permitida nesta pasta.");
  EXPECT_TRUE(pasta.log().contains(linha)) << logTodo().toStdString();
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Nenhum arquivo foi recuperado")));
}

// Each folder is listed once in a session, and every mask of it is matched against that listing.
TEST_P(Recebimento, CadaPastaListadaUmaVezPorSessao) {
  prepara(registraComandos() + QStringList{"--uf", "RJ", "--pacotes", "estoque,promocoes"});
  poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000057.ZIP"), "retorno");
  QStringList esperados = QDir(servidor({})).entryList(QDir::Files, QDir::Name);
  ASSERT_GE(esperados.size(), 2);
  esperados << QStringLiteral("40_CRP0001001000123400000000057.ZIP");
  esperados.sort();
  transmite({});
  EXPECT_EQ(trabalho(), esperados);
  EXPECT_TRUE(QDir(servidor({})).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Recuperados %1 arquivos").arg(esperados.size())))
      << logTodo().toStdString();
  EXPECT_EQ(comandos(GetParam() ? "LIST" : "MLSD").size(), 2) << comandos().join('\n').toStdString();
  EXPECT_EQ(comandos("DELE").size(), esperados.size());
}

TEST_P(Recebimento, NomeQueNaoEUtf8VemComOsBytesDoServidor) {
  prepara(registraComandos() + QStringList{"--nomes-brutos"});
  const QByteArray bruto = "40_CRP0001001000123400000000077 a\xe7\xe3o.ZIP";
  const QByteArray caminho = QFile::encodeName(servidor(QStringLiteral("0001234/"))) + bruto;
  const int arquivo = ::open(caminho.constData(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(arquivo, 0);
  ASSERT_EQ(::write(arquivo, "retorno", 7), 7);
  ::close(arquivo);
  transmite({});
  const QString nome = QStringLiteral("40_CRP0001001000123400000000077 ação.ZIP");
  EXPECT_EQ(PastaTransmissao::leArquivo(pasta.trabalho() + nome), "retorno") << logTodo().toStdString();
  EXPECT_FALSE(QFile::exists(QFile::decodeName(caminho)));
  EXPECT_NE(::access(caminho.constData(), F_OK), 0);
  QList<QByteArray> comNome = comandos();
  comNome.removeIf([](const QByteArray& c) { return !c.contains("40_CRP"); });
  EXPECT_FALSE(comNome.isEmpty());
  for (const QByteArray& comando : comNome) EXPECT_TRUE(comando.endsWith(bruto)) << comando.toStdString();
}

// A name the session will not take goes in no command, however long.
TEST_P(Recebimento, NomeRecusadoNaoVaiEmNenhumComando) {
  prepara(registraComandos());
  const QString longo = "40_CRP00010010001234" + QString(225, u'X') + ".ZIP";
  poeNoServidor(QStringLiteral("0001234/") + longo, "longo");
  poeNoServidor(QStringLiteral("0001234/40_CRP 001001000123400000000073.ZIP"), "sem dígitos");
  transmite({});
  EXPECT_TRUE(trabalho().isEmpty());
  for (const QByteArray& comando : comandos())
    EXPECT_FALSE(comando.contains("XXXX") || comando.contains("40_CRP 0")) << comando.toStdString();
}

// The server answers one command twice, so that each later reply would answer the command
// before it: the session leaves that connection and goes on with a new one.
TEST_P(Recebimento, RespostaForaDeOrdemDeixaAConexao) {
  prepara({"--duas-respostas", "TYPE", "--uf", "RJ", "--pacotes", "estoque"});
  poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000057.ZIP"), "retorno");
  const QStringList noServidor = QDir(servidor({})).entryList(QDir::Files, QDir::Name);
  transmite({});
  EXPECT_EQ(trabalho(), QStringList(noServidor) << QStringLiteral("40_CRP0001001000123400000000057.ZIP"))
      << logTodo().toStdString();
  EXPECT_EQ(QDir(servidor({})).entryList(QDir::Files), QStringList()) << logTodo().toStdString();
  EXPECT_TRUE(QDir(servidor(QStringLiteral("0001234"))).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(frmComunicacao, nullptr) << logTodo().toStdString();
}

// A listing that never ends is cut, with a line in the log; the other folders are fetched.
TEST_P(Recebimento, ListagemSemFimTemLimite) {
  prepara({"--lista-sem-fim", "0001234", "--uf", "RJ", "--pacotes", "estoque"});
  const QStringList noServidor = QDir(servidor({})).entryList(QDir::Files, QDir::Name);
  QElapsedTimer relogio;
  relogio.start();
  transmite({});
  EXPECT_LT(relogio.elapsed(), 60000);
  EXPECT_EQ(trabalho(), noServidor);
  EXPECT_TRUE(logTodo().contains(
      QStringLiteral("Erro ao listar os arquivos do servidor (Saida/0001234): listagem grande demais")))
      << logTodo().toStdString();
}

// The session prints nothing: libcurl's own headers for SIZE and MDTM included.
TEST_P(Recebimento, NadaNaSaidaPadrao) {
  prepara({"--uf", "RJ", "--pacotes", "estoque"});
  const QString capturada = pasta.pasta() + QStringLiteral("saida.txt");
  std::fflush(stdout);
  const int antes = ::dup(STDOUT_FILENO);
  const int arquivo = ::open(QFile::encodeName(capturada).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ::dup2(arquivo, STDOUT_FILENO);
  ::close(arquivo);
  transmite({});
  std::fflush(stdout);
  ::dup2(antes, STDOUT_FILENO);
  ::close(antes);
  EXPECT_EQ(trabalho().size(), 1);
  EXPECT_EQ(PastaTransmissao::leArquivo(capturada), QByteArray());
}

// The server answers a DELE with 421 and resets the connection at the next command: the
// session's folder stays the one each mask names, and the counts are what came.
TEST_P(Recebimento, ConexaoPerdidaNaVoltaDaPastaNaoMudaAPastaDaSessao) {
  prepara({"--cala", "CPD*.ZIP", "--dele-421", "40_CRP*", "--uf", "RJ", "--pacotes", "estoque"});
  const QString retorno = QStringLiteral("40_CRP0001001000123400000000057.ZIP");
  poeNoServidor(QStringLiteral("0001234/") + retorno, "retorno");
  const QStringList catalogo = QDir(servidor({})).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(catalogo.size(), 1);
  pasta.criaPedido(57, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0}}});
  transmite({QStringLiteral("0001001;0001234;00000000057")});
  EXPECT_EQ(trabalho(), QStringList(catalogo) << retorno) << logTodo().toStdString();
  EXPECT_FALSE(QFile::exists(servidor(catalogo.first())));
  // The answer stays on the server, which did not delete it, and says so.
  EXPECT_TRUE(QFile::exists(servidor(QStringLiteral("0001234/") + retorno)));
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Arquivo recuperado e não apagado no servidor (")))
      << logTodo().toStdString();
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Recuperados 2 arquivos"))) << logTodo().toStdString();
  EXPECT_FALSE(logTodo().contains(QStringLiteral("Erro ao recuperar"))) << logTodo().toStdString();
}

// With "Permanece conectado" the session looks again and again for an order's answer in a store
// folder that the account cannot list: one line says so, not one for each look.
TEST_P(Recebimento, ListagemQueFalhaSempreUmaLinhaPorPasta) {
  prepara({"--recusa-lista", "0001234"});
  pasta.criaPedido(57, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0}}});
  // Stopped 2 s after the first failure shows: some more looks, each half a second apart.
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&vigia] {
    if (!frmComunicacao || !frmComunicacao->Memo1->toPlainText().contains(QStringLiteral("Erro ao listar"))) return;
    vigia.stop();
    QTimer::singleShot(2000, [] {
      if (frmComunicacao) frmComunicacao->spdbtnParar->click();
    });
  });
  vigia.start(20);
  transmite({QStringLiteral("0001001;0001234;00000000057")}, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_EQ(pasta.log().filter(QStringLiteral("Erro ao listar os arquivos do servidor (Saida/0001234)")).size(), 1)
      << logTodo().toStdString();
}

// The session of the tests below in a process of its own, under a preloaded library; it sends the
// orders of PEDIDOS_NO_FILHO (work-list items separated by commas), if any.
TEST(SessaoNoFilho, Transmite) {
  const QString pasta = qEnvironmentVariable("SESSAO_NO_FILHO");
  if (pasta.isEmpty()) GTEST_SKIP();
  PastaTransmissao::transmiteNoFilho(pasta, qEnvironmentVariable("PEDIDOS_NO_FILHO").split(u',', Qt::SkipEmptyParts));
}

void transmiteNoFilho(const QString& pasta, const VariaveisFilho& variaveis) {
  const VariaveisFilho sessao{{QStringLiteral("SESSAO_NO_FILHO"), pasta}};
  ASSERT_EQ(FalhaNoFilho(QStringLiteral("SessaoNoFilho.Transmite"), sessao + variaveis), "");
}

// The distributor's answers that add rows at each import, delivered again after a whole import:
// the server refused to delete the first copy, or the session died between the transfer and the
// deletion. Each is imported once and its copy met again is deleted unread with a line in the log;
// another text under the name is imported; and once the store's folder no longer lists it, its
// record goes.
TEST_P(Recebimento, PacoteEntregueDeNovoEImportadoUmaVez) {
  // The distributor's answer to order 42, its record alone, with the total served.
  auto retorno = [](const QByteArray& total) {
    return "1000123400000000042" + QByteArray(19, ' ') + "OFF" + QByteArray(38, ' ') + "0001001" + total + "0000000077\r\n";
  };
  const struct {
    const char* tipo;
    const char* tabela;  // gains one row per import
    QByteArray texto, outro;
  } casos[] = {
      {"40_CTS", "PEDIDOS_DE_VENDA", "100012340001001\r\n2                         0000000012345600002\r\n",
       "100012340001001\r\n2                         0000000012345600005\r\n"},
      {"40_CAO", "STATUS_EM_PEDIDOS", "00000000042=1,2,05032024101500,Pedido faturado\r\n",
       "00000000042=1,2,06032024090000,Pedido entregue\r\n"},
      {"40_CRP", "STATUS_EM_PEDIDOS", retorno("000000001000"), retorno("000000000500")},
      {"40_CMD", "MENSAGENS_RECEBIMENTO", "Bom dia\r\n", "Boa tarde\r\n"},
  };
  pasta.criaPedido(42, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0}}});
  for (const bool morta : {false, true}) {
    prepara(morta ? QStringList() : QStringList{"--dele-421", "40_C*"});
    for (const auto& c : casos) {
      const QString pacote = QString::fromLatin1(c.tipo) + (morta ? "000100100012342.ZIP" : "000100100012341.ZIP");
      SCOPED_TRACE(pacote.toStdString());
      const QString noServidor = servidor(QStringLiteral("0001234/") + pacote);
      auto entrega = [&](const QByteArray& texto) { GravaZip(noServidor, {{TextoDoPacote(pacote), texto}}); };
      const int antes = pasta.linhasDaTabela(QString::fromLatin1(c.tabela));
      entrega(c.texto);
      if (morta) {
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("SESSAO_NO_FILHO"), pasta.pasta());
        filho.setProcessEnvironment(ambiente);
        filho.setProgram(QCoreApplication::applicationFilePath());
        filho.setArguments({QStringLiteral("--gtest_filter=SessaoNoFilho.Transmite")});
        ASSERT_TRUE(MorreNaChamada(filho, MATA_NA_CHAMADA, QStringLiteral("rename:depois:") + pacote, 60000));
      } else {
        transmite({});
        EXPECT_TRUE(logTodo().contains(QStringLiteral("Arquivo recuperado e não apagado no servidor (")));
      }
      ASSERT_TRUE(QFile::exists(noServidor));
      EXPECT_EQ(importa().erros, QString());
      EXPECT_EQ(pasta.linhasDaTabela(QString::fromLatin1(c.tabela)), antes + 1);

      // The next session fetches it again.
      transmite({});
      EXPECT_EQ(trabalho(), QStringList{pacote});
      EXPECT_EQ(importa().erros, QString());
      EXPECT_EQ(pasta.linhasDaTabela(QString::fromLatin1(c.tabela)), antes + 1);
      EXPECT_EQ(trabalho(), QStringList());
      EXPECT_EQ(pasta.log().filter(QStringLiteral("Pacote ") + pacote +
                                   QStringLiteral(" já importado: apagado da pasta sem ser importado de novo")).size(),
                1);

      entrega(c.outro);
      transmite({});
      EXPECT_EQ(importa().erros, QString());
      EXPECT_EQ(pasta.linhasDaTabela(QString::fromLatin1(c.tabela)), antes + 2);

      QFile::remove(noServidor);
      transmite({});
      EXPECT_EQ(pasta.linhasDaTabela(QStringLiteral("PACOTES_IMPORTADOS")), 0);
    }
  }
}

// The record of an imported package goes only on a listing of its store's folder that answered
// without it: a refused listing proves nothing.
TEST_P(Recebimento, RegistroDoImportadoSoVaiComAListagemDaPastaDaLoja) {
  {
    Table registros(pasta.banco(), QStringLiteral("PACOTES_IMPORTADOS"));
    registros.open();
    registros.append();
    registros.fieldByName(QStringLiteral("NOME_DO_PACOTE")).setAsString(QStringLiteral("40_CMD000100100012341.ZIP"));
    registros.fieldByName(QStringLiteral("TAMANHO_DO_TEXTO")).setValue(9);
    registros.fieldByName(QStringLiteral("SOMA_DO_TEXTO")).setAsString(QStringLiteral("ab"));
    registros.post();
  }
  for (const bool recusada : {true, false}) {
    SCOPED_TRACE(recusada ? "listagem recusada" : "listagem respondida");
    prepara(recusada ? QStringList{"--recusa-lista", "0001234"} : QStringList());
    transmite({});
    EXPECT_EQ(pasta.linhasDaTabela(QStringLiteral("PACOTES_IMPORTADOS")), recusada ? 1 : 0) << logTodo().toStdString();
  }
}

// The server dies while the session waits for an order's answer: the wait ends at once, and the
// window stays with "Fechar" and the error, instead of closing after the time-out as if all went
// well.
TEST_P(Recebimento, ServidorQueMorreNaEsperaEncerraASessaoComErro) {
  prepara({"--cala", "CPD*.ZIP"});  // the order is kept, never answered
  pasta.criaPedido(57, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 3}, {"PRECO_TOTAL_ITEM_SOLICITA", 10.0}}});
  QElapsedTimer desdeAMorte;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!frmComunicacao) return;
    if (desdeAMorte.isValid()) {
      // Time enough to tell the old wait from the new; "Parar" spares the old one's three minutes.
      if (desdeAMorte.elapsed() > 20000) frmComunicacao->spdbtnParar->click();
      return;
    }
    if (!frmComunicacao->Memo1->toPlainText().contains(QStringLiteral("Recuperando arquivos disponíveis..."))) return;
    QThread::msleep(700);  // a look or two at the store's folder
    distribuidor->mata();
    desdeAMorte.start();
  });
  vigia.start(20);
  transmite({QStringLiteral("0001001;0001234;00000000057")}, true);
  vigia.stop();
  ASSERT_TRUE(desdeAMorte.isValid());
  EXPECT_LT(desdeAMorte.elapsed(), 5000) << logTodo().toStdString();
  ASSERT_NE(frmComunicacao, nullptr) << logTodo().toStdString();
  EXPECT_EQ(frmComunicacao->spdbtnParar->text(), QStringLiteral("Fechar"));
  EXPECT_TRUE(frmComunicacao->Memo1->toPlainText().contains(QStringLiteral("Erro ao recuperar os arquivos da loja 1234: ")))
      << frmComunicacao->Memo1->toPlainText().toStdString();
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Erro ao recuperar os arquivos da loja 1234: "))) << logTodo().toStdString();
  frmComunicacao->spdbtnParar->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmComunicacao, nullptr);
}

// The store's PC in Brasília with its clock wrong, on a first session that sends nothing: the
// catalogues newer than the store's, and only they, are fetched, whether the server lists by
// MLSD (UTC) or only by LIST in Brasília's local time, MDTM too (vsftpd's use_localtime).
TEST_P(Recebimento, SoPacotesMaisNovosComORelogioDoPcErrado) {
  const QByteArray zona = "America/Sao_Paulo";
  prepara({"--hora-local", QString::fromLatin1(zona)});
  // The store's date is the catalogue's own, in local time; two days ago, so that LIST gives the
  // time of day.
  const QDateTime loja = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 2 * 86400, QTimeZone::utc());
  const QDateTime emBrasilia = loja.toTimeZone(QTimeZone(zona));
  defineLoja("ATUALIZACAO_PRECOS", QDateTime(emBrasilia.date(), emBrasilia.time()));
  const struct {
    const char* nome;
    qint64 segundos;  // after the store's date
    bool recebido;
  } pacotes[] = {{"40_CPC00010010000000RJ.ZIP", -60, false}, {"40_CPC00010010000001RJ.ZIP", 0, false},
                 {"40_CPC00010010000002RJ.ZIP", 30, true},   {"40_CPC00010010000003RJ.ZIP", 10 * 60, true},
                 {"40_CPC00010010000004RJ.ZIP", 2 * 3600, true}};
  QStringList esperados;
  for (const auto& p : pacotes)
    if (p.recebido) esperados << QString::fromLatin1(p.nome);

  for (const qint64 erro : {-3600, -8 * 60, 8 * 60, 3 * 3600}) {
    SCOPED_TRACE(erro);
    for (const QString& nome : trabalho()) QFile::remove(pasta.trabalho() + nome);
    for (const auto& p : pacotes) poeNoServidor(QString::fromLatin1(p.nome), "catálogo", loja.addSecs(p.segundos));
    // In Brasília's time zone as the store, with the clock moved.
    transmiteNoFilho(pasta.pasta(), {{QStringLiteral("TZ"), QString::fromLatin1(zona)},
                                     {QStringLiteral("LD_PRELOAD"), QStringLiteral(RELOGIO_DESLOCADO)},
                                     {QStringLiteral("RELOGIO_DESLOCADO"), QString::number(erro)}});

    EXPECT_EQ(trabalho().filter(QStringLiteral("40_CPC")), esperados) << logTodo().toStdString();
    for (const auto& p : pacotes) {
      EXPECT_NE(QFile::exists(servidor(QString::fromLatin1(p.nome))), p.recebido) << p.nome;
      // The local file has the package's own time.
      if (p.recebido) {
        EXPECT_EQ(QFileInfo(pasta.trabalho() + p.nome).lastModified().toSecsSinceEpoch(),
                  loja.addSecs(p.segundos).toSecsSinceEpoch())
            << p.nome;
      }
    }
  }
}

// The disk fills while a package arrives, with no room at all, halfway or at the file's close (as
// a network file system tells it): the package is not taken, the log says why, nothing is left
// under its name in the work folder and the server keeps it for a later session.
TEST_P(Recebimento, DiscoCheioNaoRecebeENaoApagaNoServidor) {
  prepara({});
  const QString pacote = QStringLiteral("40_CRP0001001000123400000000076.ZIP");
  const QByteArray conteudo(40000, 'r');  // more than one write
  const VariaveisFilho casos{{QStringLiteral("DISCO_CHEIO_ESPACO"), QStringLiteral("0")},
                             {QStringLiteral("DISCO_CHEIO_ESPACO"), QStringLiteral("20000")},
                             {QStringLiteral("DISCO_CHEIO_AO_FECHAR"), QStringLiteral("1")}};
  qsizetype vezes = 0;  // the log keeps the earlier cases' lines
  for (const auto& caso : casos) {
    SCOPED_TRACE((caso.first + u'=' + caso.second).toStdString());
    poeNoServidor(QStringLiteral("0001234/") + pacote, conteudo);
    transmiteNoFilho(pasta.pasta(), {{QStringLiteral("LD_PRELOAD"), QStringLiteral(FALHAS_DE_ARQUIVO)},
                                     {QStringLiteral("DISCO_CHEIO"), pacote},
                                     caso});
    EXPECT_EQ(pasta.log().filter(QStringLiteral("Arquivo não recuperado (disco cheio): ") + pacote).size(), ++vezes)
        << logTodo().toStdString();
    EXPECT_EQ(QDir(pasta.trabalho()).entryList({pacote + u'*'}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(PastaTransmissao::leArquivo(servidor(QStringLiteral("0001234/") + pacote)), conteudo);
  }
}

INSTANTIATE_TEST_SUITE_P(MlsdELista, Recebimento, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SemMlsd" : "ComMlsd"; });

// A file's LIST time (the server's local time, to the minute) against its MDTM tells where the
// server's times lie.
TEST(HoraServidor, ListaContraMdtm) {
  const auto utc = [](int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, 13), QTime(h, m, s), QTimeZone::utc()); };
  using Lugar = HoraServidor::Lugar;
  const struct {
    const char* nome;
    QDateTime lista, mdtm;
    std::optional<Lugar> lugar;
  } casos[] = {
      {"MDTM na hora local, como o LIST", utc(10, 5), utc(10, 5, 59), Lugar{true, 0}},
      {"Brasília, MDTM em UTC", utc(10, 5), utc(13, 5, 12), Lugar{false, -3 * 3600}},
      {"Índia, MDTM em UTC", utc(19, 35), utc(14, 5, 1), Lugar{false, 5 * 3600 + 30 * 60}},
      {"Nepal, 45 minutos", utc(19, 50), utc(14, 5, 0), Lugar{false, 5 * 3600 + 45 * 60}},
      {"o arquivo mudou entre o LIST e o MDTM", utc(10, 5), utc(10, 12, 3), std::nullopt},
      {"longe demais para um fuso", utc(10, 5), utc(10, 5).addSecs(-15 * 3600), std::nullopt},
      {"sem MDTM", utc(10, 5), QDateTime(), std::nullopt},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::optional<Lugar> lugar = HoraServidor::Situa(caso.lista, caso.mdtm);
    ASSERT_EQ(lugar.has_value(), caso.lugar.has_value());
    if (!lugar) continue;
    EXPECT_EQ(lugar->local, caso.lugar->local);
    EXPECT_EQ(lugar->fuso, caso.lugar->fuso);
  }
}

// Where MDTM equals LIST, what tells UTC (true) from the desk's time (false), on a desk in
// Brasília (three hours behind UTC): run in a process of its own in that zone.
TEST(HoraServidor, UtcOuHoraDaLojaPelasEvidencias) {
  const QString zona = QStringLiteral("America/Sao_Paulo");
  if (qEnvironmentVariable("TZ") != zona) {
    ASSERT_EQ(FalhaNoFilho(QStringLiteral("HoraServidor.UtcOuHoraDaLojaPelasEvidencias"), {{QStringLiteral("TZ"), zona}}),
              "");
    return;
  }
  // The PC's clock in UTC, and a server's wall-clock time as LIST and MDTM give it.
  const QDateTime agora(QDate(2026, 12, 14), QTime(15, 0), QTimeZone::utc());
  const auto parede = [](int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, 14), QTime(h, m, s), QTimeZone::utc()); };
  const struct {
    const char* nome;
    QDateTime mdtm;
    qint64 relogio;  // the PC's clock off by
    std::optional<bool> emUtc;
  } envios[] = {
      {"em UTC", parede(15, 0, 5), 0, true},
      {"em UTC, relógio 8 min adiantado", parede(15, 0, 5), 8 * 60, true},
      {"em UTC, relógio 8 min atrasado", parede(15, 0, 5), -8 * 60, true},
      {"na hora da loja", parede(12, 0, 5), 0, false},
      {"na hora da loja, relógio 8 min atrasado", parede(12, 0, 5), -8 * 60, false},
      {"nem uma nem outra", parede(13, 30), 0, std::nullopt},
      {"sem MDTM", QDateTime(), 0, std::nullopt},
  };
  for (const auto& caso : envios) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(HoraServidor::EmUtcPeloEnvio(caso.mdtm, agora.addSecs(caso.relogio)), caso.emUtc);
  }
  const struct {
    const char* nome;
    QDateTime lista;
    std::optional<bool> emUtc;
  } listados[] = {
      {"há 20 min em UTC: na hora da loja, 2 h 40 adiante", parede(14, 40), true},
      {"há 20 min na hora da loja", parede(11, 40), std::nullopt},
      {"há 2 h 30 em UTC: só meia hora adiante", parede(12, 30), std::nullopt},
      {"adiante nas duas leituras", parede(20, 0), std::nullopt},
  };
  for (const auto& caso : listados) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(HoraServidor::EmUtcPeloFuturo(caso.lista, agora), caso.emUtc);
  }
}

// Servers that list only with LIST, in the styles that are not "ls -l" in English.
class RecebimentoPorLista : public Recebimento {};

TEST_P(RecebimentoPorLista, ListagensEmOutrosEstilos) {
  for (const char* estilo : {"iso", "pt", "eplf"}) {
    SCOPED_TRACE(estilo);
    prepara({"--sem-mlsd", "--estilo-lista", estilo});
    // December: "dez" in Portuguese.
    poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000076.ZIP"), "retorno",
                  QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    transmite({});
    EXPECT_EQ(trabalho(), QStringList({"40_CRP0001001000123400000000076.ZIP"})) << logTodo().toStdString();
    EXPECT_FALSE(QFile::exists(servidor(QStringLiteral("0001234/40_CRP0001001000123400000000076.ZIP"))));
    for (const QString& nome : trabalho()) QFile::remove(pasta.trabalho() + nome);
  }
}

// A line naming a wanted package in a style the desk cannot read: the package stays on the
// server, and the line is in the log once, though the store folder is listed twice.
TEST_P(RecebimentoPorLista, LinhaIlegivelDeUmPacoteNoLogUmaVez) {
  prepara({"--sem-mlsd", "--ilegivel", "*57.ZIP"});
  poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000057.ZIP"), "ilegível");
  poeNoServidor(QStringLiteral("0001234/40_CRP0001001000123400000000058.ZIP"), "legível");
  poeNoServidor(QStringLiteral("0001234/outro.TXT"), "fora da máscara");
  transmite({});
  EXPECT_EQ(frmComunicacao, nullptr);
  EXPECT_EQ(trabalho(), QStringList({"40_CRP0001001000123400000000058.ZIP"}));
  EXPECT_TRUE(QFile::exists(servidor(QStringLiteral("0001234/40_CRP0001001000123400000000057.ZIP"))));
  const QStringList linhas = pasta.log().filter(QStringLiteral("não recuperado"));
  ASSERT_EQ(linhas.size(), 1) << logTodo().toStdString();
  EXPECT_TRUE(linhas.first().startsWith(QStringLiteral("Arquivo não recuperado (linha da listagem ilegível): -rw-r--r--")));
  EXPECT_TRUE(linhas.first().endsWith(QStringLiteral(" 40_CRP0001001000123400000000057.ZIP")));
  EXPECT_TRUE(logTodo().contains(QStringLiteral("Recuperados 1 arquivos")));
}

// vsftpd answers LIST and MDTM both in UTC (use_localtime=NO, its default) or both in its local
// time (YES): the store's PC in Brasília tells the two apart by the order it has just sent, or by
// the package that the wrong reading would put hours ahead, and fetches exactly the catalogues
// newer than the store's, its clock eight minutes off or not; the server's setting may change
// between two sessions.
TEST_P(RecebimentoPorLista, ListEMdtmIguaisEmUtcOuNaHoraDaLoja) {
  const QByteArray zona = "America/Sao_Paulo";
  const struct {
    const char* nome;
    qint64 segundos;  // after the store's date
    bool recebido;
  } pacotes[] = {{"40_CPC00010010000000RJ.ZIP", -60, false},
                 {"40_CPC00010010000001RJ.ZIP", 0, false},
                 {"40_CPC00010010000002RJ.ZIP", 30, true},
                 {"40_CPC00010010000003RJ.ZIP", 10 * 60, true}};
  QStringList esperados;
  for (const auto& p : pacotes)
    if (p.recebido) esperados << QString::fromLatin1(p.nome);
  qint64 numero = 200;
  for (const bool utc : {false, true}) {
    prepara(utc ? QStringList{"--sem-mlsd"} : QStringList{"--sem-mlsd", "--hora-local", QString::fromLatin1(zona)});
    for (const bool enviaPedido : {true, false}) {
      for (const qint64 erro : {-8 * 60, 8 * 60}) {
        SCOPED_TRACE(QStringLiteral("%1, %2, relógio %3 s")
                         .arg(utc ? "UTC" : "hora local", enviaPedido ? "com pedido" : "sem envio")
                         .arg(erro)
                         .toStdString());
        // Nothing sent, the newest package is twenty minutes old; with an order, six hours, so
        // that only the order tells.
        const qint64 maisNovo = enviaPedido ? 6 * 3600 : 20 * 60;
        const QDateTime loja =
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - maisNovo - 10 * 60, QTimeZone::utc());
        const QDateTime emBrasilia = loja.toTimeZone(QTimeZone(zona));
        defineLoja("ATUALIZACAO_PRECOS", QDateTime(emBrasilia.date(), emBrasilia.time()));
        for (const QString& nome : trabalho()) QFile::remove(pasta.trabalho() + nome);
        for (const auto& p : pacotes) poeNoServidor(QString::fromLatin1(p.nome), "catálogo", loja.addSecs(p.segundos));
        QString pedidos;
        if (enviaPedido) {
          pasta.criaPedido(++numero, {{{"CODIGO_DO_PRODUTO", 123456}, {"QUANTIDADE_SOLICITADA", 1},
                                       {"PRECO_TOTAL_ITEM_SOLICITA", 2.0}}});
          pedidos = QStringLiteral("0001001;0001234;") + QString::number(numero).rightJustified(11, u'0');
        }
        transmiteNoFilho(pasta.pasta(), {{QStringLiteral("TZ"), QString::fromLatin1(zona)},
                                         {QStringLiteral("LD_PRELOAD"), QStringLiteral(RELOGIO_DESLOCADO)},
                                         {QStringLiteral("RELOGIO_DESLOCADO"), QString::number(erro)},
                                         {QStringLiteral("PEDIDOS_NO_FILHO"), pedidos}});

        EXPECT_EQ(trabalho().filter(QStringLiteral("40_CPC")), esperados) << logTodo().toStdString();
        if (enviaPedido) EXPECT_TRUE(logTodo().contains(QStringLiteral("Pedido enviado (0001234-") + pedidos.right(11)));
        for (const auto& p : pacotes) QFile::remove(servidor(QString::fromLatin1(p.nome)));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SoLista, RecebimentoPorLista, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return "SemMlsd"; });

TEST(MascarasEsperadas, DataPastaEMascarasAtendidas) {
  const QDateTime quando = DataHora(QDate(2026, 3, 19), QTime(12, 0, 1));
  const MascaraServidor m = SeparaMascara(MascaraComData(QStringLiteral("0001234/40_CPE0001001*RJ.ZIP"), quando));
  EXPECT_EQ(m.pasta, QStringLiteral("0001234"));
  EXPECT_EQ(m.mascara, QStringLiteral("40_CPE0001001*RJ.ZIP"));
  EXPECT_EQ(m.data, quando);
  EXPECT_FALSE(SeparaMascara(MascaraComData(QStringLiteral("40_CPM*.ZIP"), {})).data.isValid());

  struct Caso {
    const char* nome;
    QStringList recebidos;
    int restantes;
  } casos[] = {
      {"o nome atende a primeira", {"40_CRP0001001000123400000000057.ZIP"}, 1},
      {"letra minúscula não atende", {"40_crp0001001000123400000000057.zip"}, 2},
      // Only the first mask is compared: the second's file, looked at first, is not counted.
      {"dois de uma vez", {"40_CRP0001001000123400000000057.ZIP", "40_CRP0001001000123400000000058.ZIP"}, 1},
      {"na ordem inversa", {"40_CRP0001001000123400000000058.ZIP", "40_CRP0001001000123400000000057.ZIP"}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QList<MascaraEsperada> esperados{{QStringLiteral("0001234/40_CRP0001001000123400000000057*.ZIP"), true},
                                     {QStringLiteral("0001234/40_CRP0001001000123400000000058*.ZIP"), true}};
    RemoveMascarasAtendidas(caso.recebidos, esperados);
    EXPECT_EQ(esperados.size(), caso.restantes);
  }
}
}  // namespace
