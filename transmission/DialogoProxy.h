#pragma once
// The login dialogue with an FTP proxy, said on a socket of our own because libcurl sends nothing
// before its USER. It runs on the connection's thread; every wait is short and looks at the stop
// flag between its steps. The server's last answer to the login is
// left unread: libcurl takes the socket as already connected and reads that answer as the
// greeting, going on logged in after "230" and failing with the server's text otherwise.
#include <QByteArray>
#include <QString>
#include <atomic>

#include "transmission/ConexaoFtp.h"

class QHostAddress;

class DialogoProxy {
 public:
  explicit DialogoProxy(const std::atomic<bool>& parar) : parar_(parar) {}
  ~DialogoProxy();
  DialogoProxy(const DialogoProxy&) = delete;
  DialogoProxy& operator=(const DialogoProxy&) = delete;

  // Connects to the proxy of acesso and says its kind's login sequence. The connected socket,
  // now the caller's, or -1 with the failure's text in erro.
  int abre(const AcessoFtp& acesso, QString& erro);

 private:
  struct Resposta {
    int codigo = 0;
    QByteArray texto;
    qsizetype tamanho = 0;  // bytes of the whole answer on the socket
  };
  bool conecta(const QString& servidor, int porta, QString& erro);
  bool conectaEndereco(const QHostAddress& endereco, int porta, QString& erro);
  // Waits for the socket to be ready for eventos; false when stopped or after too long a wait.
  bool espera(short eventos, QString& erro);
  bool envia(const QByteArray& comando, QString& erro);
  // The next whole answer; it stays on the socket unless consome.
  bool recebe(Resposta& resposta, bool consome, QString& erro);
  bool descarta(qsizetype tamanho, QString& erro);

  const std::atomic<bool>& parar_;
  int fd_ = -1;
};
