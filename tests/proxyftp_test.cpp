// The login sequence of each kind of FTP proxy, as sent before the server's answer is handed on:
// the server named with its port when that is not the standard one, the proxy's own login only
// when it has a user.
#include <gtest/gtest.h>

#include "transmission/ProxyFtp.h"

namespace {
QStringList comandos(const QList<PassoProxy>& passos) {
  QStringList linhas;
  for (const PassoProxy& p : passos)
    linhas << QString::fromUtf8(p.comando) + (p.usuario ? QStringLiteral(" / PASS ") + QString::fromUtf8(p.senha) : QString());
  return linhas;
}

TEST(ProxyFtp, SequenciaDeCadaTipo) {
  struct Caso {
    const char* tipo;
    const char* usuarioProxy;
    int porta;
    QStringList esperada;
  } casos[] = {
      {"Aberto", "px", 21, {"USER px / PASS sp", "OPEN ftp.exemplo", "USER u / PASS s"}},
      {"Site", "", 2121, {"SITE ftp.exemplo:2121", "USER u / PASS s"}},
      {"Transparente", "", 21, {"USER u / PASS s"}},
      {"Usuário/Site", "px", 2121, {"USER px / PASS sp", "USER u@ftp.exemplo:2121 / PASS s"}},
      {"Usuário/Senha", "px", 21, {"USER u@px@ftp.exemplo / PASS s@sp"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    const ProxyFtp proxy{TipoProxy(QString::fromUtf8(caso.tipo)), QStringLiteral("127.0.0.1"), 3128,
                         QString::fromUtf8(caso.usuarioProxy), QStringLiteral("sp")};
    EXPECT_EQ(comandos(SequenciaProxy(proxy, QStringLiteral("ftp.exemplo"), caso.porta, QStringLiteral("u"),
                                      QStringLiteral("s"))),
              caso.esperada);
  }
}

TEST(ProxyFtp, TipoSoPeloNomeExatoEAtivoSoComEndereco) {
  for (const char* nome : {"", "Nenhum", "site", "SITE", "Usuario/Senha", "usuário/site", "Aberto "})
    EXPECT_EQ(TipoProxy(QString::fromUtf8(nome)), TipoProxyFtp::Nenhum) << nome;
  EXPECT_TRUE((ProxyFtp{TipoProxyFtp::Site, QStringLiteral("proxy"), 21, {}, {}}.ativo()));
  EXPECT_FALSE((ProxyFtp{TipoProxyFtp::Site, {}, 0, {}, {}}.ativo()));
  EXPECT_FALSE((ProxyFtp{TipoProxyFtp::Nenhum, QStringLiteral("proxy"), 21, {}, {}}.ativo()));
}
}  // namespace
