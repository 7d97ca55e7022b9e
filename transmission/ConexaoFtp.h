#pragma once
// The FTP client of the session on libcurl. Each step is one transfer of a single easy handle on
// a multi handle, run on a thread of the connection's own (TrabalhadorFtp): libcurl waits for
// some replies with blocking calls, and the window thread goes on processing its events while it
// waits for the step. The stop flag reaches a transfer through libcurl's progress callback and
// the step's own loop. The connection stays open between steps (the handle's connection cache).
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

#include "transmission/ListagemFtp.h"
#include "transmission/ProxyFtp.h"
#include "transmission/TrabalhadorFtp.h"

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

class ConexaoFtp {
 public:
  explicit ConexaoFtp(const std::atomic<bool>& parar);
  ~ConexaoFtp();
  ConexaoFtp(const ConexaoFtp&) = delete;
  ConexaoFtp& operator=(const ConexaoFtp&) = delete;

  void defineAcesso(const AcessoFtp& acesso);
  const AcessoFtp& acesso() const { return acesso_; }

  // Connects and logs in; the client's text of the failure, empty on success.
  QString conecta();
  void desconecta();
  bool conectado() const { return conectado_; }
  // The code of the server's last reply in the last step (421: it takes no more clients now).
  int ultimoCodigo() const { return ultimoCodigo_; }
  QString pastaLogin() const { return pastaLogin_; }

  // Folders are relative to the login folder; "" is the login folder itself.
  QString mudaPasta(const QString& pasta);
  QString pastaAtual() const { return pasta_; }

  // Stores the local file under its own name in the current folder, replacing a file there.
  // The text of the failure, empty when the server accepted the whole file. The stop flag does
  // not cut an upload: its outcome is always known, or asked for (semResposta).
  QString envia(const QString& arquivo);
  // The last upload went whole but no reply came (time-out or connection lost): the server may
  // hold the file all the same.
  bool semResposta() const { return semResposta_; }

  // The files of the current folder, by MLSD, or by LIST where the server has no MLSD; a failure
  // leaves the list empty and says why, with the server's reply, in erro.
  QList<ArquivoServidor> lista(QString* erro = nullptr);
  // Size and modification time of a file of the current folder (SIZE and MDTM); -1 and an
  // invalid time for what the server does not tell. Not interrompivel, the stop flag waits.
  ArquivoServidor consulta(const QByteArray& nome, bool interrompivel = true);
  // Fetches a file of the current folder into destino through a temporary file, which takes the
  // final name only when it holds as many bytes as the listing gave; an earlier file of that
  // name is replaced then, and kept otherwise. The text of the failure, empty on success.
  QString baixa(const ArquivoServidor& arquivo, const QString& destino);
  // Deletes a file of the current folder; the text of the failure, empty on success. The stop
  // flag does not cut it: the file was already received.
  QString apaga(const QByteArray& nome);

  std::function<void(qint64 feito)> aoTransferir;  // bytes of the current transfer so far
  std::function<void()> aoAbortar;                // a transfer cut short by the stop flag
  std::function<void()> aoDesconectar;

 private:
  QString url(const QByteArray& caminho) const;
  QString urlNaPasta(const QByteArray& nome) const;
  void preparaHandle();
  // Runs the prepared transfer to its end on the connection's thread; the text of the failure,
  // empty on success. Through a proxy, a transfer that needs a new connection waits for the
  // proxy's login and runs again.
  QString executa(bool interrompivel = true);
  QString executaNoTrabalhador();
  QString corre();
  QString listaCom(const char* comando, QByteArray& resposta);
  QString textoDaFalha(int codigo) const;
  static int progresso(void* eu, long long, long long, long long total, long long feito);
  static int depura(CURL*, int tipo, char* dados, size_t tamanho, void* eu);
  static int abreSocket(void* eu, int tipo, curl_sockaddr* endereco);
  static int opcoesSocket(void* eu, int socket, int tipo);

  const std::atomic<bool>& parar_;
  std::atomic<bool> interrompivel_{true};
  std::atomic<qint64> feito_{0};
  bool abortado_ = false;
  AcessoFtp acesso_;
  TrabalhadorFtp trabalhador_;
  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  bool conectado_ = false;
  bool semMlsd_ = false;  // the server refused MLSD: it lists by LIST
  bool semResposta_ = false;
  QString pastaLogin_, pasta_;
  QString ultimaResposta_;
  int ultimoCodigo_ = 0;
  char erro_[256] = {};
  int logado_ = -1;      // a socket logged in through the proxy, not yet taken by libcurl
  int entregue_ = -1;    // that socket, just handed to libcurl
  bool pedeLogin_ = false;
};
