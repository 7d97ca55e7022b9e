/*
 * Maps a settings text to a proxy kind and builds, for that kind, the list of commands that logs
 * in through the proxy to the server; nothing is sent here.
 */
#include "transmission/ProxyFtp.h"

TipoProxyFtp TipoProxy(const QString& nome) {
  static const struct {
    const char* nome;
    TipoProxyFtp tipo;
  } tipos[] = {{"Aberto", TipoProxyFtp::Aberto},
               {"Site", TipoProxyFtp::Site},
               {"Transparente", TipoProxyFtp::Transparente},
               {"Usuário/Senha", TipoProxyFtp::UsuarioSenha},
               {"Usuário/Site", TipoProxyFtp::UsuarioSite}};
  for (const auto& t : tipos)
    if (nome == QString::fromUtf8(t.nome)) return t.tipo;
  return TipoProxyFtp::Nenhum;
}

QList<PassoProxy> SequenciaProxy(const ProxyFtp& proxy, const QString& servidor, int porta, const QString& usuario,
                                 const QString& senha) {
  // The standard port is left out and any other is appended, as in "server:2121".
  const QByteArray destino = (porta == 21 ? servidor : servidor + u':' + QString::number(porta)).toUtf8();
  const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
  const QByteArray up = proxy.usuario.toUtf8(), sp = proxy.senha.toUtf8();
  QList<PassoProxy> passos;
  // Every kind but user/password may first log in to the proxy itself, when it has a user.
  if (proxy.tipo != TipoProxyFtp::UsuarioSenha && !up.isEmpty()) passos << PassoProxy{"USER " + up, sp, true};
  switch (proxy.tipo) {
    case TipoProxyFtp::Aberto:
      passos << PassoProxy{"OPEN " + destino, {}, false} << PassoProxy{"USER " + u, s, true};
      break;
    case TipoProxyFtp::Site:
      passos << PassoProxy{"SITE " + destino, {}, false} << PassoProxy{"USER " + u, s, true};
      break;
    case TipoProxyFtp::UsuarioSite:
      passos << PassoProxy{"USER " + u + '@' + destino, s, true};
      break;
    case TipoProxyFtp::UsuarioSenha:
      // Only this kind puts the proxy's user and password into the server's own USER and PASS,
      // joined by "@", which is why it takes no separate proxy login above.
      passos << PassoProxy{"USER " + u + '@' + up + '@' + destino, s + '@' + sp, true};
      break;
    // These kinds send only the server's own login.
    case TipoProxyFtp::Transparente:
    case TipoProxyFtp::Nenhum:
      passos << PassoProxy{"USER " + u, s, true};
      break;
  }
  return passos;
}
