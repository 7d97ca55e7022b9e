#pragma once
// The address of a bill's bank slip on the distributor's slip server. The server is a setting,
// [Boleto] Endereco of e-Norva.ini, with its scheme ("https://boletos.example"); it has no
// default: the host is the distributor's own.
#include <QString>
#include <QUrl>

// The bill fields the slip page asks for.
struct TituloBoleto {
  double numero = 0;    // NUMERO_BASE_TITULO
  double serie = 0;     // SERIE_DO_TITULO
  double entidade = 0;  // CODIGO_DA_ENT_COMERCIAL_1
  double tipo = 0;      // TIPO_DE_TITULO
};

struct EnderecoBoleto {
  QUrl url;
  QString erro;  // why there is no address; empty when there is one
};

// The configured slip server, as written in the settings.
QString ServidorBoletos();

// Server + "/boleto/boleto/geraBoleto.jsp?titulo=N&serie=S&entidade=B&tipo=T", the numbers in
// whole digits; an unset server or one that is no http or https address gives an error instead.
EnderecoBoleto MontaEnderecoBoleto(const QString& servidor, const TituloBoleto& titulo);

// An address the slip's browser may show: http or https with a host.
bool EnderecoNavegavel(const QUrl& url);

// Where the browser says a page failed to load.
enum class OrigemFalha { Conexao, NomeDoServidor, Certificado, RespostaHttp, Outra };

// A page that did not load, told in Portuguese: its address and a plain cause, the browser's own
// code (`tecnico`, "net::ERR_CONNECTION_REFUSED") beside it. `codigo` is the browser's error
// number, or the HTTP status for a refused answer.
QString FalhaDaPagina(const QUrl& endereco, OrigemFalha origem, int codigo, const QString& tecnico);

// "Exibição do boleto bancário": the slip could not be shown, and why.
void AvisaFalhaBoleto(const QString& erro);
