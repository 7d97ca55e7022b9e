#pragma once
// The FTP client of the session on libcurl. Each step is one transfer of a single easy handle on
// a multi handle, run on a thread of the connection's own (TrabalhadorFtp): libcurl waits for
// some replies with blocking calls, and the window thread goes on processing its events while it
// waits for the step. The window thread decides when a step is cut (the stop flag, the end of a
// QUIT's wait) and cuts it by shutting its sockets down, which ends any wait of libcurl's at once;
// what it shuts down is a copy of each socket libcurl holds, never a number libcurl gave back.
// The connection stays open between steps (the handle's connection cache). Every path is named
// from the login folder, so a new connection lands in the same folder as the old one.
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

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
  // The server could not be reached again, or stayed silent past every wait: every later step of
  // this login fails at once with the same text.
  bool perdida() const { return !perdida_.isEmpty(); }
  QString pastaLogin() const { return pastaLogin_; }

  // Folders are relative to the login folder; "" is the login folder itself. A folder already
  // entered on this login is taken again without asking the server.
  QString mudaPasta(const QString& pasta);
  QString pastaAtual() const { return pasta_; }

  // Stores the local file under its own name in the current folder, replacing a file there.
  // The text of the failure, empty when the server accepted the whole file. The stop flag cuts
  // an upload only after PrazoAposPararMs, so that one under way may end.
  QString envia(const QString& arquivo);
  // The last upload failed after its first byte went out, and the server refused nothing: cut,
  // timed out or dropped, it may hold the file, whole or not.
  bool envioEmDuvida() const { return envioEmDuvida_; }
  // The last file the server accepted whole, and the PC's clock when it did.
  struct Envio {
    QString pasta;
    QByteArray nome;
    QDateTime aceitoEm;
  };
  const std::optional<Envio>& ultimoEnvio() const { return ultimoEnvio_; }
  // Each login of the connection has its own number: what was seen on one may differ on the next.
  int login() const { return login_; }

  // How long a step that is not interrompivel goes on after the stop flag.
  static constexpr int PrazoAposPararMs = 1000;
  // How long a silent server is waited for, at the connection, at a reply or in a transfer
  // (30 s); tests make it short. The wait it replaces.
  static int defineEsperaServidor(int segundos);

  // The files of the current folder, by MLSD, or by LIST where the server has no MLSD; a failure
  // leaves the list empty and says why, with the server's reply, in erro. A listing of more than
  // 200,000 entries or 64 MB is cut, and is a failure too.
  QList<ArquivoServidor> lista(QString* erro = nullptr);
  // Size and modification time of a file of the current folder (SIZE and MDTM); -1 and an
  // invalid time for what the server does not tell. Not interrompivel: cut after the prazo.
  ArquivoServidor consulta(const QByteArray& nome, bool interrompivel = true);
  // Fetches a file of the current folder into destino through a temporary file, which takes the
  // final name only when it holds as many bytes as the listing gave; an earlier file of that
  // name is replaced then, and kept otherwise. The text of the failure, empty on success.
  QString baixa(const ArquivoServidor& arquivo, const QString& destino);
  // Deletes a file of the current folder; the text of the failure, empty on success. Cut by
  // the stop flag after the prazo only: the file was already received.
  QString apaga(const QByteArray& nome);

  std::function<void(qint64 feito)> aoTransferir;  // bytes of the current transfer so far
  std::function<void()> aoAbortar;                // a transfer cut short by the stop flag
  std::function<void()> aoDesconectar;

 private:
  enum class Passo {
    interrompivel,  // cut as soon as the stop flag is seen
    comPrazo,       // cut PrazoAposPararMs after it
    repetivel,      // interrompivel, and run once more on a new connection when the one it
                    // found had been closed by the server
  };

  QString url(const QByteArray& caminho) const;
  QString urlNaPasta(const QByteArray& nome) const;
  void preparaHandle();
  // Runs the prepared transfer to its end on the connection's thread; the text of the failure,
  // empty on success. Through a proxy, a transfer that needs a new connection waits for the
  // proxy's login and runs again.
  QString executa(Passo passo = Passo::interrompivel);
  QString executaNoTrabalhador(bool repetivel);
  QString executaUmaVez();
  QString corre();
  // Runs work on the connection's thread; the window thread cuts it when deveCortar says so.
  void noTrabalhador(const std::function<void()>& trabalho, const std::function<bool()>& deveCortar);
  bool paradoHaMais(int ms);
  void derruba();
  void corta();
  // Keeps a copy of a socket libcurl takes; false when it cannot, and the socket must not be used.
  bool guarda(int socket);
  // Closes the copies of the sockets libcurl no longer holds; called while libcurl is idle.
  void esqueceFechados();
  bool conexaoCaiu(int codigo) const;
  QString listaCom(const char* comando, QByteArray& resposta);
  QString textoDaFalha(int codigo) const;
  static int progresso(void* eu, long long, long long, long long total, long long feito);
  static int depura(CURL*, int tipo, char* dados, size_t tamanho, void* eu);
  static int abreSocket(void* eu, int tipo, curl_sockaddr* endereco);
  static int opcoesSocket(void* eu, int socket, int tipo);
  static int fechaSocket(void* eu, int socket);
  static size_t juntaListagem(char* dados, size_t tamanho, size_t n, void* eu);

  const std::atomic<bool>& parar_;
  QElapsedTimer paradoDesde_;  // window thread: since the stop flag was first seen
  std::atomic<bool> cortado_{false};
  std::mutex sockets_mutex_;
  // Each socket opened through abreSocket, with our copy of it. libcurl may close a socket without
  // fechaSocket (7.88 does so with a connect not yet finished); the copy keeps the socket, and
  // its number, ours until esqueceFechados sees that.
  QHash<int, int> sockets_;
  std::atomic<qint64> feito_{0};
  bool abortado_ = false;
  QString perdida_;  // the server stopped answering: every later step fails with this text
  QSet<QString> pastasVistas_;  // entered on this login
  int login_ = 0;
  QByteArray* listagem_ = nullptr;
  qint64 linhasListadas_ = 0;
  bool listagemGrande_ = false;
  QByteArray ultimoComando_;  // the word of the last command sent
  bool foraDePasso_ = false;  // a reply that cannot answer the command it came after
  int resultado_ = 0;         // libcurl's code of the last transfer
  bool reusada_ = false;      // the last transfer went on a connection of an earlier one
  std::atomic<bool> novaConexao_{false};
  AcessoFtp acesso_;
  TrabalhadorFtp trabalhador_;
  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  bool conectado_ = false;
  bool semMlsd_ = false;  // the server refused MLSD: it lists by LIST
  bool envioEmDuvida_ = false;
  std::optional<Envio> ultimoEnvio_;
  QString pastaLogin_, pasta_;
  QString ultimaResposta_;
  int ultimoCodigo_ = 0;
  char erro_[256] = {};
  int logado_ = -1;      // a socket logged in through the proxy, not yet taken by libcurl
  int entregue_ = -1;    // that socket, just handed to libcurl
  bool pedeLogin_ = false;
};
