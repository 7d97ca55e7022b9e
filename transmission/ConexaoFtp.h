#pragma once
// The FTP client of the session on libcurl. Each step is one transfer of a single easy handle on
// a multi handle, pumped from the window thread: at most 10 ms waiting on the sockets, then the
// window's pending events, so the stop flag, the timers and the window live during a transfer.
// The connection stays open between steps (the handle's connection cache).
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "transmission/ProxyFtp.h"

typedef void CURL;
typedef void CURLM;
struct curl_sockaddr;

struct AcessoFtp {
  QString servidor;
  int porta = 21;
  QString usuario;
  QString senha;
  bool passivo = true;
  ProxyFtp proxy;  // when active, the connection goes to the proxy, which reaches the server
};

// A file of a server folder as its machine listing (MLSD) gives it.
struct ArquivoServidor {
  QString nome;
  qint64 tamanho = -1;   // -1: the server gave no size
  QDateTime modificado;  // UTC; invalid when the server gave no time
};

class ConexaoFtp {
 public:
  explicit ConexaoFtp(const bool& parar);
  ~ConexaoFtp();
  ConexaoFtp(const ConexaoFtp&) = delete;
  ConexaoFtp& operator=(const ConexaoFtp&) = delete;

  void defineAcesso(const AcessoFtp& acesso);
  const AcessoFtp& acesso() const { return acesso_; }

  // Connects and logs in; the client's text of the failure, empty on success.
  QString conecta();
  void desconecta();
  bool conectado() const { return conectado_; }
  QString pastaLogin() const { return pastaLogin_; }

  // Folders are relative to the login folder; "" is the login folder itself.
  QString mudaPasta(const QString& pasta);
  QString pastaAtual() const { return pasta_; }

  // Stores the local file under its own name in the current folder, replacing a file there.
  // The text of the failure, empty when the server accepted the whole file.
  QString envia(const QString& arquivo);

  // The files of the current folder; a failure leaves the list empty and says why in erro.
  QList<ArquivoServidor> lista(QString* erro = nullptr);
  // Fetches a file of the current folder into destino through a temporary file, which takes the
  // final name only when it holds as many bytes as the listing gave; an earlier file of that
  // name is replaced then, and kept otherwise. The text of the failure, empty on success.
  QString baixa(const ArquivoServidor& arquivo, const QString& destino);
  // Deletes a file of the current folder; the text of the failure, empty on success.
  QString apaga(const QString& nome);

  std::function<void(qint64 feito)> aoTransferir;  // bytes of the current transfer so far
  std::function<void()> aoAbortar;                // a transfer cut short by the stop flag
  std::function<void()> aoDesconectar;

 private:
  QString url(const QString& caminho) const;
  QString urlNaPasta(const QString& nome) const;
  void preparaHandle();
  // Runs the prepared transfer to its end; the text of the failure, empty on success. Through a
  // proxy, a transfer that needs a new connection waits for the proxy's login and runs again.
  QString executa();
  QString corre();
  QString textoDaFalha(int codigo) const;
  static int progresso(void* eu, long long, long long, long long total, long long feito);
  static int depura(CURL*, int tipo, char* dados, size_t tamanho, void* eu);
  static int abreSocket(void* eu, int tipo, curl_sockaddr* endereco);
  static int opcoesSocket(void* eu, int socket, int tipo);

  const bool& parar_;
  AcessoFtp acesso_;
  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  bool conectado_ = false;
  QString pastaLogin_, pasta_;
  QString ultimaResposta_;
  int ultimoCodigo_ = 0;
  char erro_[256] = {};
  int logado_ = -1;      // a socket logged in through the proxy, not yet taken by libcurl
  int entregue_ = -1;    // that socket, just handed to libcurl
  bool pedeLogin_ = false;
};
