#include "desk/notas/BoletoBancario.h"

#include <QUrlQuery>
#include <cmath>

#include "core/Programa.h"
#include "core/UMensagem.h"

namespace {
const QString CaminhoBoleto = QStringLiteral("/boleto/boleto/geraBoleto.jsp");

QString digitos(double valor) { return QString::number(static_cast<qint64>(std::llround(valor))); }
}  // namespace

QString ServidorBoletos() { return Configuracao(QStringLiteral("Boleto"), QStringLiteral("Endereco"), {}).trimmed(); }

bool EnderecoNavegavel(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

EnderecoBoleto MontaEnderecoBoleto(const QString& servidor, const TituloBoleto& titulo) {
  if (servidor.isEmpty())
    return {{}, QStringLiteral("O endereço do servidor de boletos não está configurado "
                               "(chave Endereco da seção [Boleto] de e-Norva.ini).")};
  QUrl url(servidor, QUrl::StrictMode);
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
  url.setQuery(consulta);
  return {url, {}};
}

void AvisaFalhaBoleto(const QString& erro) {
  MostraMensagem(QStringLiteral("Exibição do boleto bancário"),
                 QStringLiteral("Ocorreu o seguinte erro ao exibir o boleto bancário: \r") + erro, mtError, mbOK);
}
