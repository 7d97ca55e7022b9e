// The sample distributor that ./run starts: an FTP server on loopback laid out as the
// distributor's, whose packages the desk can open.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "core/Pacotes.h"
#include "tests/support/QtPrint.h"

namespace {
size_t junta(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
  return tamanho * n;
}

// The body, or "erro: " and libcurl's text.
QByteArray busca(const QString& url, const char* conta, const char* comando = nullptr) {
  QByteArray corpo;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_USERPWD, conta);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, junta);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  if (comando) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, comando);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  return rc == CURLE_OK ? corpo : QByteArray("erro: ") + curl_easy_strerror(rc);
}

size_t le(char* destino, size_t tamanho, size_t n, void* origem) {
  auto* resto = static_cast<QByteArray*>(origem);
  const qsizetype parte = std::min<qsizetype>(resto->size(), qsizetype(tamanho * n));
  memcpy(destino, resto->constData(), size_t(parte));
  resto->remove(0, parte);
  return size_t(parte);
}

bool envia(const QString& url, const char* conta, QByteArray conteudo) {
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_USERPWD, conta);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, le);
  curl_easy_setopt(c, CURLOPT_READDATA, &conteudo);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  return rc == CURLE_OK;
}

int portaLivre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

class Distribuidor : public ::testing::Test {
 protected:
  ~Distribuidor() override { para(); }
  // A new server in a folder of its own, started as ./run starts it, with the options given.
  void inicia(const QStringList& opcoes = {}) {
    para();
    porta = portaLivre();
    pasta = dir.path() + "/ftp" + QString::number(porta);
    raiz = QStringLiteral("ftp://127.0.0.1:%1/").arg(porta);
    saida.clear();
    servidor.setProcessChannelMode(QProcess::MergedChannels);
    servidor.start("/usr/bin/python3", QStringList{SOURCE_DIR "/tools/distribuidor/distribuidor.py", "--pasta", pasta,
                                                   "--porta", QString::number(porta)} +
                                           opcoes);
    ASSERT_TRUE(espera("Distribuidora de exemplo em", 60000)) << saida.toStdString();
  }
  void para() {
    servidor.kill();
    servidor.waitForFinished();
  }
  // Reads what the server prints until the text comes.
  bool espera(const QByteArray& texto, int ms = 20000) {
    QElapsedTimer relogio;
    relogio.start();
    while (!saida.contains(texto) && relogio.elapsed() < ms && servidor.state() != QProcess::NotRunning) {
      servidor.waitForReadyRead(200);
      saida += servidor.readAll();
    }
    return saida.contains(texto);
  }

  QTemporaryDir dir;
  int porta = 0;
  QString pasta, raiz;
  QProcess servidor;
  QByteArray saida;
};
}  // namespace

// Laid out for its store 1234, a Simples store by its master data: the Simples catalogue, stock
// and promotions it asks for, and no program update, which would restart the desk outside ./run.
TEST_F(Distribuidor, ServeAsPastasEOsPacotesQueALojaPede) {
  inicia();
  const QByteArray lista = busca(raiz + "Saida/", "enorva40:enorva40");
  for (const char* esperado :
       {"0001234", "40_CAD0001001", "40_CPC00010010000000RS_SN.ZIP", "40_CPE00010010000000RS.ZIP", "40_CPM", "40_CBA"})
    EXPECT_TRUE(lista.contains(esperado)) << esperado << "\n" << lista.toStdString();
  const QStringList pacotes = QDir(pasta + "/Saida").entryList(QDir::Files);
  EXPECT_FALSE(pacotes.contains("40_CPC00010010000000RS.ZIP"));
  EXPECT_TRUE(pacotes.filter("40_CAX").isEmpty());
  EXPECT_TRUE(busca(raiz, "enorva40:errada").startsWith("erro: "));

  // What it serves opens with the desk's own package password, and the master data say Simples.
  for (const char* mascara : {"40_CPC*.ZIP", "40_CAD*.ZIP"}) {
    const QString nome = QDir(pasta + "/Saida").entryList({mascara}).value(0);
    QFile pacote(dir.path() + "/" + nome);
    ASSERT_TRUE(pacote.open(QIODevice::WriteOnly));
    pacote.write(busca(raiz + "Saida/" + nome, "enorva40:enorva40"));
    pacote.close();
    EXPECT_EQ(DescompactaArquivo(pacote.fileName(), dir.path(), "*.*"), "");
  }
  EXPECT_TRUE(QFile::exists(dir.path() + "/40_CPC00010010000000RS_SN.TXT"));
  QFile cadastro(dir.path() + "/" + QDir(dir.path()).entryList({"40_CAD*.TXT"}).value(0));
  ASSERT_TRUE(cadastro.open(QIODevice::ReadOnly));
  EXPECT_TRUE(cadastro.readAll().contains("OPTANTE_SIMPLES_NACIONAL=S\r\n"));
}

// With --sem-mlsd it answers as servers that list only with LIST: MLSD and MLST unknown, and
// FEAT without them.
TEST_F(Distribuidor, SemMlsdListaSoComList) {
  for (const bool semMlsd : {false, true}) {
    SCOPED_TRACE(semMlsd ? "sem MLSD" : "com MLSD");
    inicia(semMlsd ? QStringList{"--sem-pacotes", "--sem-mlsd"} : QStringList{"--sem-pacotes"});
    EXPECT_TRUE(busca(raiz, "enorva40:enorva40", "LIST").contains("Saida"));
    EXPECT_EQ(busca(raiz, "enorva40:enorva40", "MLSD").contains("type=dir"), !semMlsd);
    QByteArray respostas;
    CURL* c = curl_easy_init();
    curl_slist* comandos = curl_slist_append(nullptr, "FEAT");
    curl_easy_setopt(c, CURLOPT_URL, raiz.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_USERPWD, "enorva40:enorva40");
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_QUOTE, comandos);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, junta);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &respostas);
    EXPECT_EQ(curl_easy_perform(c), CURLE_OK);
    curl_easy_cleanup(c);
    curl_slist_free_all(comandos);
    EXPECT_TRUE(respostas.contains("211 End FEAT")) << respostas.toStdString();
    EXPECT_EQ(respostas.contains(" MLST "), !semMlsd) << respostas.toStdString();
  }
}

// A store that registers later finds the packages it asks for laid out before its master data;
// the store laid out at the start, whose desk may have fetched its packages, gets none again.
TEST_F(Distribuidor, LojaQueSeRegistraDepoisAchaOsPacotesQuePede) {
  inicia({"--pacotes", "cadastro,catalogo"});
  const QDir saida(pasta + "/Saida");
  ASSERT_TRUE(QFile::remove(saida.filePath("40_CPC00010010000000RS_SN.ZIP")));  // fetched by store 1234
  for (const QString loja : {"0001234", "0005678"}) {
    SCOPED_TRACE(loja.toStdString());
    const QString registro = "CIO0000000" + loja + ".ZIP";
    ASSERT_TRUE(envia(raiz + "Entrada/" + registro, "enorva40:enorva40", "registro"));
    ASSERT_TRUE(espera(registro.toUtf8() + " respondido")) << saida.path().toStdString();
    EXPECT_FALSE(saida.entryList({"40_CAD0001001" + loja + "*.ZIP"}).isEmpty());
    EXPECT_EQ(saida.entryList({"40_CPC*.ZIP"}).size(), loja == "0005678");
  }
}

// An order file that does not unzip is reported in the log without the package password.
TEST_F(Distribuidor, PedidoQueNaoAbreNaoMostraASenha) {
  inicia({"--sem-pacotes"});
  ASSERT_TRUE(envia(raiz + "Entrada/CPD0001001000123400000000057.ZIP", "enorva40:enorva40", "não é um zip"));
  ASSERT_TRUE(espera("CPD0001001000123400000000057.ZIP sem resposta")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("unzip")) << saida.toStdString();
  EXPECT_FALSE(saida.contains(SenhaArquivo({}).toUtf8())) << saida.toStdString();
}
