/*
 * Builds the slip page's address from the configured server and a bill's four numbers, and checks
 * addresses the slip browser may show. It also turns browser load failures and slip errors into
 * messages in Portuguese. MontaEnderecoBoleto returns either a URL or an error text, never both.
 * FalhaDaPagina builds the text for a page that failed, and AvisaFalhaBoleto shows a given error
 * in a message box.
 */
#include "desk/notas/BoletoBancario.h"

#include <QUrlQuery>
#include <cmath>

#include "core/Programa.h"
#include "core/UMensagem.h"

namespace {
const QString CaminhoBoleto = QStringLiteral("/boleto/boleto/geraBoleto.jsp");

QString digitos(double valor) { return QString::number(static_cast<qint64>(std::llround(valor))); }

// The browser's connection errors by number, as the user can act on them.
QString causaDaConexao(int codigo) {
  // Several codes share one cause; any code not listed gets the generic text.
  switch (codigo) {
    case -102: return QStringLiteral("o servidor recusou a conexão");
    case -105:
    case -137: return QStringLiteral("o nome do servidor não foi encontrado");
    case -106: return QStringLiteral("o computador não está conectado à rede");
    case -7:
    case -118: return QStringLiteral("o servidor não respondeu a tempo");
    case -100:
    case -101:
    case -324: return QStringLiteral("o servidor encerrou a conexão");
    case -104:
    case -109: return QStringLiteral("o servidor não pode ser alcançado");
    default: return QStringLiteral("não foi possível conectar ao servidor");
  }
}

QString causa(OrigemFalha origem, int codigo) {
  switch (origem) {
    case OrigemFalha::Conexao: return causaDaConexao(codigo);
    case OrigemFalha::NomeDoServidor: return QStringLiteral("o nome do servidor não foi encontrado");
    case OrigemFalha::Certificado: return QStringLiteral("o certificado de segurança do servidor não é válido");
    // Only this case puts the number into the text: 404 gives "…erro HTTP 404".
    case OrigemFalha::RespostaHttp: return QStringLiteral("o servidor respondeu com o erro HTTP %1").arg(codigo);
    default: return QStringLiteral("a página não pôde ser carregada");
  }
}
}  // namespace

// A missing key gives an empty text, which MontaEnderecoBoleto reports. Spaces are trimmed so they
// do not break the URL parse.
QString ServidorBoletos() { return Configuracao(QStringLiteral("Boleto"), QStringLiteral("Endereco"), {}).trimmed(); }

bool EnderecoNavegavel(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

EnderecoBoleto MontaEnderecoBoleto(const QString& servidor, const TituloBoleto& titulo) {
  if (servidor.isEmpty())
    return {{}, QStringLiteral("O endereço do servidor de boletos não está configurado "
                               "(chave Endereco da seção [Boleto] de e-Norva.ini).")};
  // StrictMode refuses malformed input instead of correcting it.
  QUrl url(servidor, QUrl::StrictMode);
  // A query or fragment is refused because the path and query are rewritten below.
  if (!EnderecoNavegavel(url) || url.hasQuery() || url.hasFragment())
    return {{}, QStringLiteral("O endereço do servidor de boletos não é um endereço http ou https válido: ") +
                    servidor};
  QString caminho = url.path();
  while (caminho.endsWith('/')) caminho.chop(1);
  url.setPath(caminho + CaminhoBoleto);
  QUrlQuery consulta;
  consulta.setQueryItems({{QStringLiteral("titulo"), digitos(titulo.numero)},
                          {QStringLiteral("serie"), digitos(titulo.serie)},
                          {QStringLiteral("entidade"), digitos(titulo.entidade)},
                          {QStringLiteral("tipo"), digitos(titulo.tipo)}});
  // QUrlQuery handles the encoding; the values are plain digits.
  url.setQuery(consulta);
  return {url, {}};
}

QString FalhaDaPagina(const QUrl& endereco, OrigemFalha origem, int codigo, const QString& tecnico) {
  QString texto = QStringLiteral("não foi possível abrir a página ") + endereco.toString() + QStringLiteral(": ") +
                  causa(origem, codigo) + u'.';
  // The browser's code is added in parentheses only when it is given.
  if (!tecnico.isEmpty()) texto += QStringLiteral(" (") + tecnico + u')';
  return texto;
}

void AvisaFalhaBoleto(const QString& erro) {
  MostraMensagem(QStringLiteral("Exibição do boleto bancário"),
                 QStringLiteral("Ocorreu o seguinte erro ao exibir o boleto bancário: \r") + erro, mtError, mbOK);
}
