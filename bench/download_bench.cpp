// The session's download of the branch's catalogue package of 50,000 products from the sample
// distributor on loopback (login, version check, listings, the transfer to a temporary name and
// the deletion on the server included), beside one run of the `curl` tool that fetches the same
// package.
// Prints "download_50k_catalogue_ms", "curl_download_50k_ms" and "download_vs_curl_ratio".
//   download_bench [--pequeno]   a catalogue of 2,000 products makes a quick check
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <cstdio>

#include "bench/DistribuidorBench.h"
#include "bench/LojaBench.h"
#include "bench/ProgramaBench.h"
#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "transmission/UComunicacao.h"

namespace {
// The catalogue package, written by the sample distributor's generator; its name.
QString geraCatalogo(const QString& pasta, int produtos) {
  QProcess gerador;
  gerador.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(SOURCE_DIR "/tools/gerador/gera_pacotes.py"), QStringLiteral("--pasta"), pasta,
                 QStringLiteral("catalogo"), QStringLiteral("--uf"), QStringLiteral("RJ"), QStringLiteral("--produtos"),
                 QString::number(produtos), QStringLiteral("--resumido")});
  gerador.waitForFinished(-1);
  return QDir(pasta).entryList({QStringLiteral("40_CPC*.ZIP")}).value(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int produtos = Tamanho(argc, argv, 50000, 2000);
  ProgramaBench programa;
  Database& banco = programa.banco;
  const QString trabalho = PastaPrograma() + QStringLiteral("Arquivos/");
  const QString pacotes = PastaPrograma() + QStringLiteral("Pacotes/");
  QDir().mkpath(trabalho);
  QDir().mkpath(pacotes);
  AbreLog(banco);
  ConectaPorLinhaDedicada(banco);
  InsereLoja(banco, 1001, 1234, QStringLiteral("RJ"));
  const QString nome = geraCatalogo(pacotes, produtos);

  DistribuidorBench distribuidor;
  const int porta = distribuidor.porta();
  const QString noServidor = PastaPrograma() + QStringLiteral("ftp/Saida/") + nome;
  QFile::copy(pacotes + nome, noServidor);

  // The desk has its fonts loaded long before a session; the first text drawn here would load them.
  QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("0"));
  QElapsedTimer relogio;
  relogio.start();
  IniciaComunicacao(banco, PastaPrograma(), trabalho, nullptr, nullptr, nullptr, {}, false, false, true);
  const qint64 sessao = relogio.elapsed();
  const qint64 recebido = QFileInfo(trabalho + nome).size();

  QFile::copy(pacotes + nome, noServidor);
  QProcess curl;
  relogio.restart();
  curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--ftp-pasv"),
                                      QStringLiteral("-u"), QStringLiteral("enorva40:enorva40"), QStringLiteral("-o"),
                                      PastaPrograma() + QStringLiteral("curl.ZIP"),
                                      QStringLiteral("ftp://127.0.0.1:%1/Saida/").arg(porta) + nome});
  curl.waitForFinished(-1);
  const qint64 ferramenta = std::max<qint64>(1, relogio.elapsed());
  FechaLog();

  const qint64 tamanho = QFileInfo(pacotes + nome).size();
  const int mil = produtos / 1000;
  std::printf("download_%dk_catalogue_ms %lld\n", mil, static_cast<long long>(sessao));
  std::printf("curl_download_%dk_ms %lld\n", mil, static_cast<long long>(ferramenta));
  std::printf("download_vs_curl_ratio %.2f\n", double(sessao) / double(ferramenta));
  if (nome.isEmpty() || curl.exitCode() != 0 || recebido != tamanho ||
      QFileInfo(PastaPrograma() + QStringLiteral("curl.ZIP")).size() != tamanho) {
    std::fprintf(stderr, "pacote '%s' de %lld bytes; sessão recebeu %lld; curl: %s\n", qPrintable(nome),
                 static_cast<long long>(tamanho), static_cast<long long>(recebido), curl.readAllStandardError().constData());
    return 1;
  }
  return 0;
}
