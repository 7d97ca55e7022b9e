#pragma once
// The FTP proxy of the system settings and the login sequence each kind of proxy expects. The
// kinds are the classic FTP-proxy login styles: the client connects to the proxy, may log in to
// it, names the distributor's server and then logs in to that server through it.
#include <QByteArray>
#include <QList>
#include <QString>

enum class TipoProxyFtp { Nenhum, Aberto, Site, Transparente, UsuarioSenha, UsuarioSite };

// The kind named by PROXY_TIPO; the names are compared exactly, and any other text is no proxy.
TipoProxyFtp TipoProxy(const QString& nome);

struct ProxyFtp {
  TipoProxyFtp tipo = TipoProxyFtp::Nenhum;
  QString servidor;  // empty: no proxy host, the session connects to the server itself
  int porta = 0;
  QString usuario;
  QString senha;

  bool ativo() const { return tipo != TipoProxyFtp::Nenhum && !servidor.isEmpty(); }
};

// One command of the login sequence; a USER carries the password its PASS will send, if asked.
struct PassoProxy {
  QByteArray comando;
  QByteArray senha;
  bool usuario = false;  // a USER, answered with 331 when it wants the password
};

// The whole sequence the kind sends to the proxy; its last step logs in to the server (servidor,
// with ":porta" when the port is not the standard one).
QList<PassoProxy> SequenciaProxy(const ProxyFtp& proxy, const QString& servidor, int porta, const QString& usuario,
                                 const QString& senha);
