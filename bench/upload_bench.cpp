// The session's upload of 100 orders to the sample distributor on loopback (login, order files,
// zipping and status commits included), beside one run of the `curl` tool that uploads the same
// packages over one connection in passive mode.
// Prints "upload_100_orders_ms", "curl_upload_100_ms" and "upload_vs_curl_ratio".
//   upload_bench [--pequeno]   five orders make a quick check
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

#include "bench/DistribuidorBench.h"
#include "bench/ProgramaBench.h"
#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "transmission/ArquivoPedido.h"
#include "transmission/UComunicacao.h"

namespace {
constexpr int Filial = 1001;
constexpr int Loja = 1234;

void preencheBanco(Database& banco, int pedidos) {
  // The connection mode is set before any order row is written.
  ConectaPorLinhaDedicada(banco);
  Table cabecalhos(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  Table itens(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  cabecalhos.open();
  itens.open();
  // Order n gets 20 items, each with product 100000 + 37i, quantity i and total 4.35i; e.g. item 3
  // is product 100111, quantity 3, total 13.05.
  for (int n = 1; n <= pedidos; ++n) {
    cabecalhos.append();
    cabecalhos.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(Filial);
    cabecalhos.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(Loja);
    cabecalhos.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setAsInteger(n);
    cabecalhos.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(QDateTime::currentDateTime());
    cabecalhos.post();
    for (int i = 1; i <= 20; ++i) {
      itens.append();
      itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(Filial);
      itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(Loja);
      itens.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setAsInteger(n);
      itens.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setAsInteger(100000 + i * 37);
      itens.fieldByName(QStringLiteral("QUANTIDADE_SOLICITADA")).setAsInteger(i);
      itens.fieldByName(QStringLiteral("PRECO_TOTAL_ITEM_SOLICITA")).setAsFloat(i * 4.35);
      itens.post();
    }
  }
  // Both tables are saved only after every order and item has been appended.
  SalvaTabela(cabecalhos);
  SalvaTabela(itens);
}

// Builds the order key from zero-padded store codes and n padded to 11 digits, e.g. n = 7 gives
// "0001001;0001234;00000000007".
QString chave(int n) { return QStringLiteral("0001001;0001234;") + QString::number(n).rightJustified(11, u'0'); }

// The packages the session sends, written the same way into a folder of their own for curl.
QStringList escrevePacotes(Database& banco, const QString& pasta, int pedidos) {
  // A separate pair of tables is used for writing the packages, with items following their header
  // as the master moves.
  Table cabecalhos(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  Table itens(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  cabecalhos.open();
  // Items are filtered by the header's three key fields, so SalvaPedido sees only the current
  // order's items.
  itens.setMasterSource(&cabecalhos, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"));
  itens.open();
  QStringList nomes;
  for (int n = 1; n <= pedidos; ++n) {
    cabecalhos.findKey({Filial, Loja, n});
    const QStringList partes = chave(n).split(u';');
    // Joins the key parts without separators, e.g. n = 7 gives "CPD0001001000123400000000007.TXT".
    const QString texto = QStringLiteral("CPD") + partes.join(QString()) + QStringLiteral(".TXT");
    SalvaPedido(cabecalhos, itens, {partes[0], partes[1], partes[2]}, {}, pasta + texto);
    CompactaArquivo(texto, pasta);
    // Removes the text file, so that only the compressed package stays in the folder curl uploads
    // from.
    QFile::remove(pasta + texto);
    // The recorded name swaps the four-character ".TXT" ending for ".ZIP".
    nomes << texto.chopped(4) + QStringLiteral(".ZIP");
  }
  return nomes;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int pedidos = Tamanho(argc, argv, 100, 5);
  ProgramaBench programa;
  Database& banco = programa.banco;
  const QString trabalho = PastaPrograma() + QStringLiteral("Arquivos/");
  const QString pacotes = PastaPrograma() + QStringLiteral("Pacotes/");
  QDir().mkpath(trabalho);
  QDir().mkpath(pacotes);
  // The log stays open through filling, the session and curl, and is closed only after the curl
  // run.
  AbreLog(banco);
  preencheBanco(banco, pedidos);
  const QStringList nomes = escrevePacotes(banco, pacotes, pedidos);

  DistribuidorBench distribuidor;
  const int porta = distribuidor.porta();

  QStringList marcados;
  // Marks every order's key, so the session is asked to send all of them.
  for (int n = 1; n <= pedidos; ++n) marcados << chave(n);
  QElapsedTimer relogio;
  relogio.start();
  IniciaComunicacao(banco, PastaPrograma(), trabalho, nullptr, nullptr, nullptr, marcados, false, false, true);
  const qint64 sessao = relogio.elapsed();
  // Counts the files the server received from the session alone, before curl adds any.
  const int enviadosSessao = QDir(PastaPrograma() + QStringLiteral("ftp/Entrada")).entryList(QDir::Files).size();

  QProcess curl;
  curl.setWorkingDirectory(pacotes);
  relogio.restart();
  // -s with -S hides progress but keeps errors. --ftp-pasv uses passive mode. The brace list makes
  // -T upload every package over one command, and the trailing slash keeps each file's own name.
  curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--ftp-pasv"),
                                      QStringLiteral("-u"), QStringLiteral("enorva40:enorva40"), QStringLiteral("-T"),
                                      u'{' + nomes.join(u',') + u'}',
                                      QStringLiteral("ftp://127.0.0.1:%1/Entrada/").arg(porta)});
  curl.waitForFinished(-1);
  // Clamped to at least 1 ms, so the ratio never divides by zero.
  const qint64 ferramenta = std::max<qint64>(1, relogio.elapsed());
  FechaLog();

  // The check needs this count to stay at `pedidos`, so curl's uploads must land under the same
  // names as the session's.
  const int enviados = QDir(PastaPrograma() + QStringLiteral("ftp/Entrada")).entryList(QDir::Files).size();
  std::printf("upload_%d_orders_ms %lld\n", pedidos, static_cast<long long>(sessao));
  std::printf("curl_upload_%d_ms %lld\n", pedidos, static_cast<long long>(ferramenta));
  std::printf("upload_vs_curl_ratio %.2f\n", double(sessao) / double(ferramenta));
  // The figures are printed before this check, so a failed run still shows its times but exits
  // with 1.
  if (curl.exitCode() != 0 || enviadosSessao != pedidos || enviados != pedidos) {
    std::fprintf(stderr, "curl: %s; %d e %d de %d pacotes no servidor\n", curl.readAllStandardError().constData(),
                 enviadosSessao, enviados, pedidos);
    return 1;
  }
  return 0;
}
