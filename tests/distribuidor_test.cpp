// The sample distributor that ./run starts: an FTP server on loopback laid out as the
// distributor's, whose packages the desk can open.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QDir>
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

QByteArray busca(const QString& url, const char* conta) {
  QByteArray corpo;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_USERPWD, conta);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, junta);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  return rc == CURLE_OK ? corpo : QByteArray("erro: ") + curl_easy_strerror(rc);
}

int portaLivre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}
}  // namespace

TEST(Distribuidor, ServeAsPastasEOsPacotesDaLoja) {
  QTemporaryDir dir;
  const QString pasta = dir.path() + "/ftp";
  const int porta = portaLivre();
  QProcess servidor;
  servidor.setProcessChannelMode(QProcess::MergedChannels);
  servidor.start("/usr/bin/python3", {SOURCE_DIR "/tools/distribuidor/distribuidor.py", "--pasta", pasta, "--porta",
                                      QString::number(porta)});
  QByteArray saida;
  while (!saida.contains("Distribuidora de exemplo em") && servidor.waitForReadyRead(60000)) saida += servidor.readAll();
  ASSERT_TRUE(saida.contains("Distribuidora de exemplo em")) << saida.toStdString();

  const QString raiz = QStringLiteral("ftp://127.0.0.1:%1/").arg(porta);
  const QByteArray lista = busca(raiz + "Saida/", "enorva40:enorva40");
  for (const char* esperado : {"0001234", "40_CAD0001001", "40_CPC00010010000000RS.ZIP", "40_CPE", "40_CPM", "40_CBA"})
    EXPECT_TRUE(lista.contains(esperado)) << esperado << "\n" << lista.toStdString();
  EXPECT_TRUE(busca(raiz, "enorva40:errada").startsWith("erro: "));

  // What it serves opens with the desk's own package password.
  const QString nome = QDir(pasta + "/Saida").entryList({"40_CPC*.ZIP"}).value(0);
  QFile pacote(dir.path() + "/" + nome);
  ASSERT_TRUE(pacote.open(QIODevice::WriteOnly));
  pacote.write(busca(raiz + "Saida/" + nome, "enorva40:enorva40"));
  pacote.close();
  EXPECT_EQ(DescompactaArquivo(pacote.fileName(), dir.path(), "*.*"), "");
  EXPECT_TRUE(QFile::exists(dir.path() + "/" + QString(nome).replace(".ZIP", ".TXT")));
  servidor.kill();
  servidor.waitForFinished();
}
