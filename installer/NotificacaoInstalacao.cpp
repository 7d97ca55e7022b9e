/*
 * Builds the registration notice for a new installation: NomeNotificacao names the file from the
 * store code, and LinhasNotificacao turns a filled DadosNotificacao into its "key=value" lines,
 * always in the same order. The other helpers supply some of those values: the edition letter from
 * the installer's file name, the running user's name, and the registered organisation.
 */
#include "installer/NotificacaoInstalacao.h"

#include <QFileInfo>

#include "core/platform/Maquina.h"
#include "transmission/TextoEnviado.h"

namespace {
// Strips every CR and LF anywhere in the value, so "a\r\nb" becomes "ab" and each pair stays on
// one line.
QString semQuebras(QString valor) { return valor.remove(u'\r').remove(u'\n'); }

QString simNao(bool valor) { return valor ? QStringLiteral("SIM") : QStringLiteral("NAO"); }
}  // namespace

// For store 42 this gives "CIO0000000" + "0000042" + ".TXT".
QString NomeNotificacao(qint64 loja) { return QStringLiteral("CIO0000000") + ComZeros(loja, 7) + QStringLiteral(".TXT"); }

QStringList LinhasNotificacao(const DadosNotificacao& d) {
  // Without the separator there is neither organisation nor owner.
  const qsizetype esc = d.organizacaoRegistrada.indexOf(QChar(27));
  // Only the first ESC splits: "Org<ESC>Owner" gives "Org" and "Owner", and any later ESC stays
  // inside the owner part.
  const QString organizacao = esc < 0 ? QString() : d.organizacaoRegistrada.left(esc);
  const QString dono = esc < 0 ? QString() : d.organizacaoRegistrada.mid(esc + 1);
  // The list's order is the order of the lines in the file.
  const QList<std::pair<const char*, QString>> pares{
      {"CODIGO", d.codigo},
      {"TIPO_USUARIO", d.tipoUsuario},
      {"EMAIL_CONTATO", d.email},
      {"TELEFONE_CONTATO", d.telefone},
      {"IDENTIFICACAO_USUARIO", d.identificacao},
      {"CONEXAO", d.adsl ? QStringLiteral("ADSL") : QStringLiteral("MODEM")},
      {"PARAMETROS_DISCAGEM", d.parametrosDiscagem},
      {"PROXY", d.proxy},
      {"PROXY_PORTA", d.proxyPorta},
      {"PROXY_USER", d.proxyUser},
      {"PROXY_SENHA", d.proxySenha},
      {"PROXY_TIPO", d.proxyTipo},
      {"FTP_PASSIVO", simNao(d.ftpPassivo)},
      {"COMPUTADOR_NOME", d.computadorNome},
      {"COMPUTADOR_USUARIO", d.computadorUsuario},
      {"DATA_INSTALACAO", d.dataInstalacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
      {"ORGANIZACAO", organizacao},
      {"ORGANIZACAO_USUARIO", dono},
      {"GRUPO_ECONOMICO", simNao(d.grupoEconomico)},
      {"VERSAO", d.versao},
      {"VERSAO_ABREVIADA", QStringLiteral("enorva40")},
  };
  QStringList linhas;
  for (const auto& [chave, valor] : pares) linhas << QLatin1String(chave) + u'=' + semQuebras(valor);
  return linhas;
}

// "PSetupLojasC.exe" has 'C' at index 11. The folder part is dropped first, and a name shorter
// than 12 characters gives an empty letter.
QString EdicaoDoPrograma(const QString& programa) { return QFileInfo(programa).fileName().mid(11, 1); }

QString UsuarioComputador() { return Maquina::usuario(); }

// Because this is always empty, the ORGANIZACAO and ORGANIZACAO_USUARIO lines always go out with
// empty values.
QString OrganizacaoRegistrada() { return {}; }
