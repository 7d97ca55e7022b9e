#include "transmission/ConexaoFtp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "core/ArquivoInteiro.h"
#include "core/importacao/ArquivoRecebido.h"
#include "transmission/DialogoProxy.h"

namespace {
// The longest wait for the sockets before the stop flag is looked at again; libcurl's own timers
// end a wait sooner when they are due.
constexpr int EsperaMaximaMs = 100;
// A server that stays silent this long, at the connection, at a reply or in a transfer, is gone.
std::atomic<long> EsperaServidorS{30};
// The reply to QUIT is a courtesy: the connection closes without it after this.
constexpr int EsperaQuitMs = 10000;
constexpr qsizetype MaximoListagemBytes = qsizetype(64) << 20;
constexpr qint64 MaximoListagemEntradas = 200000;

// No exception may cross libcurl's C code: a callback that fails tells libcurl so instead.
template <typename F>
auto semExcecao(F f, decltype(f()) falha) noexcept {
  try {
    return f();
  } catch (...) {
    return falha;
  }
}

size_t leArquivo(char* destino, size_t tamanho, size_t n, void* arquivo) {
  return semExcecao(
      [&] {
        const qint64 lidos = static_cast<QFile*>(arquivo)->read(destino, qint64(tamanho * n));
        return lidos < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(lidos);
      },
      size_t(CURL_READFUNC_ABORT));
}

size_t gravaArquivo(char* dados, size_t tamanho, size_t n, void* arquivo) {
  return semExcecao(
      [&] {
        return static_cast<ArquivoInteiro*>(arquivo)->grava(dados, qint64(tamanho * n)) ? tamanho * n : size_t(0);
      },
      size_t(0));
}

// What libcurl would otherwise print on standard output (the headers it makes up for SIZE and MDTM).
size_t descarta(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

// Replies such as "500 Command not understood": the server has no such command.
bool comandoDesconhecido(int codigo) { return codigo >= 500 && codigo <= 504; }

// Whether a reply can answer the command: a refusal answers any, and the others have their own
// codes. A reply that cannot is one left over from an earlier command.
bool respostaCabe(const QByteArray& comando, int codigo) {
  if (codigo >= 400 || comando.isEmpty()) return true;
  static const QHash<QByteArray, QList<int>> codigos{
      {"TYPE", {200}},      {"EPSV", {229}},      {"PASV", {227}},      {"SIZE", {213}},
      {"MDTM", {213}},      {"PWD", {257}},       {"CWD", {200, 250}},  {"DELE", {200, 250}},
      {"REST", {350}},      {"QUIT", {221, 200}}, {"PORT", {200}},      {"EPRT", {200}},
      {"RETR", {125, 150, 226, 250}}, {"STOR", {125, 150, 226, 250}}, {"MLSD", {125, 150, 226, 250}},
      {"LIST", {125, 150, 226, 250}}, {"NLST", {125, 150, 226, 250}}};
  const auto c = codigos.constFind(comando);
  return c == codigos.cend() || c->contains(codigo);
}

struct IniciaCurl {
  IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Two descriptors of one open socket: a number closed since, or taken by another file, is not.
bool mesmoSocket(int a, int b) {
  struct stat x {}, y {};
  return ::fstat(a, &x) == 0 && ::fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
}  // namespace

ConexaoFtp::ConexaoFtp(const std::atomic<bool>& parar) : parar_(parar) {
  static IniciaCurl inicia;
}

// The session disconnects before it ends; what is left is freed here, with no events processed.
ConexaoFtp::~ConexaoFtp() {
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
  esqueceFechados();
}

int ConexaoFtp::defineEsperaServidor(int segundos) { return int(EsperaServidorS.exchange(segundos)); }

// Another account's folders are another place: the last upload was on the one left.
void ConexaoFtp::defineAcesso(const AcessoFtp& acesso) {
  acesso_ = acesso;
  ultimoEnvio_.reset();
}

// The server's own bytes of each part, whatever their encoding.
QString ConexaoFtp::url(const QByteArray& caminho) const {
  QByteArray codificado;
  const QList<QByteArray> partes = caminho.split('/');
  for (qsizetype i = 0; i < partes.size(); ++i) codificado += (i ? "/" : "") + partes[i].toPercentEncoding();
  const bool proxy = acesso_.proxy.ativo();
  return QStringLiteral("ftp://%1:%2/")
             .arg(proxy ? acesso_.proxy.servidor : acesso_.servidor)
             .arg(proxy ? acesso_.proxy.porta : acesso_.porta) +
         QString::fromLatin1(codificado);
}

QString ConexaoFtp::urlNaPasta(const QByteArray& nome) const {
  return url(pasta_.isEmpty() ? nome : pasta_.toUtf8() + '/' + nome);
}

void ConexaoFtp::preparaHandle() {
  if (!multi_) {
    multi_ = curl_multi_init();
    // One connection at a time: a new one closes the one it replaces.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 1L);
  }
  if (!easy_) easy_ = curl_easy_init();
  curl_easy_reset(easy_);
  erro_[0] = 0;
  ultimaResposta_.clear();
  ultimoCodigo_ = 0;
  curl_easy_setopt(easy_, CURLOPT_USERNAME, acesso_.usuario.toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_PASSWORD, acesso_.senha.toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, erro_);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, EsperaServidorS.load());
  curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, EsperaServidorS.load());
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, EsperaServidorS.load());
  // A step cut during a name lookup leaves the lookup's thread behind instead of waiting for it.
  curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, descarta);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, descarta);
  // The server's answers, for the texts of failures; what goes out (the password) is not kept.
  curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &ConexaoFtp::depura);
  curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &ConexaoFtp::progresso);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &ConexaoFtp::abreSocket);
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &ConexaoFtp::fechaSocket);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
  if (!acesso_.passivo) curl_easy_setopt(easy_, CURLOPT_FTPPORT, "-");
  // A connection whose sockets were shut down is not taken again.
  if (novaConexao_.exchange(false)) curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
  if (acesso_.proxy.ativo()) {
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &ConexaoFtp::opcoesSocket);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, this);
  }
}

// Every socket is known until it is closed, so that a step can be cut. Through a proxy, the
// control connection to it is the socket its login dialogue left; without one, the transfer
// fails and executa holds that dialogue. Data connections are plain sockets.
int ConexaoFtp::abreSocket(void* eu, int, curl_sockaddr* endereco) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  int socket = CURL_SOCKET_BAD;
  const sockaddr* destino = &endereco->addr;
  const int porta = ntohs(destino->sa_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(destino)->sin6_port
                                                         : reinterpret_cast<const sockaddr_in*>(destino)->sin_port);
  if (!conexao->acesso_.proxy.ativo() || porta != conexao->acesso_.proxy.porta) {
    socket = ::socket(endereco->family, endereco->socktype, endereco->protocol);
  } else if (conexao->logado_ < 0) {
    conexao->pedeLogin_ = true;
    return CURL_SOCKET_BAD;
  } else {
    socket = conexao->entregue_ = std::exchange(conexao->logado_, -1);
  }
  if (socket < 0) return CURL_SOCKET_BAD;
  if (conexao->guarda(socket)) return socket;
  ::close(socket);
  return CURL_SOCKET_BAD;
}

bool ConexaoFtp::guarda(int socket) {
  const int copia = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
  if (copia < 0) return false;
  const bool guardada = semExcecao(
      [&] {
        std::lock_guard trava(sockets_mutex_);
        // The number came back from libcurl without fechaSocket: the copy of that socket goes.
        if (const auto antiga = sockets_.constFind(socket); antiga != sockets_.cend()) ::close(*antiga);
        sockets_.insert(socket, copia);
        return true;
      },
      false);
  if (!guardada) ::close(copia);
  return guardada;
}

int ConexaoFtp::fechaSocket(void* eu, int socket) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  {
    std::lock_guard trava(conexao->sockets_mutex_);
    if (const auto s = conexao->sockets_.find(socket); s != conexao->sockets_.end()) {
      ::close(*s);
      conexao->sockets_.erase(s);
    }
  }
  return ::close(socket);
}

void ConexaoFtp::esqueceFechados() {
  std::lock_guard trava(sockets_mutex_);
  for (auto s = sockets_.begin(); s != sockets_.end();) {
    if (mesmoSocket(s.key(), *s)) {
      ++s;
    } else {
      ::close(*s);
      s = sockets_.erase(s);
    }
  }
}

// Asked right after abreSocket; the number is forgotten then, since a later socket may reuse it.
int ConexaoFtp::opcoesSocket(void* eu, int socket, int) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  if (socket != conexao->entregue_) return CURL_SOCKOPT_OK;
  conexao->entregue_ = -1;
  return CURL_SOCKOPT_ALREADY_CONNECTED;
}

// Ends every wait of libcurl's on the connection's sockets at once. The copies are shut down, so
// a socket libcurl closed unseen is the only other one reached, and it is ours. Called on either
// thread.
void ConexaoFtp::derruba() {
  novaConexao_ = true;
  std::lock_guard trava(sockets_mutex_);
  for (const int copia : std::as_const(sockets_)) ::shutdown(copia, SHUT_RDWR);
}

void ConexaoFtp::corta() {
  cortado_ = true;
  derruba();
}

int ConexaoFtp::depura(CURL*, int tipo, char* dados, size_t tamanho, void* eu) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  return semExcecao(
      [&] {
        const QByteArrayView bruto(dados, qsizetype(tamanho));
        if (tipo == CURLINFO_HEADER_OUT) {
          conexao->ultimoComando_ = bruto.toByteArray().trimmed().split(' ').first().toUpper();
          return 0;
        }
        if (tipo == CURLINFO_TEXT && bruto.startsWith("Re-using existing connection")) conexao->reusada_ = true;
        if (tipo != CURLINFO_HEADER_IN) return 0;
        const QString linha = ArquivoRecebido::decodificaUtf8OuWindows1252(bruto).trimmed();
        bool ok = false;
        const int codigo = linha.left(3).toInt(&ok);
        if (!ok) return 0;
        conexao->ultimoCodigo_ = codigo;
        conexao->ultimaResposta_ = linha.mid(4).trimmed();
        const bool ultimaLinha = linha.size() == 3 || linha[3] == u' ';
        if (ultimaLinha && !respostaCabe(conexao->ultimoComando_, codigo)) {
          conexao->foraDePasso_ = true;
          conexao->derruba();
        }
        return 0;
      },
      0);
}

// Called on the connection's thread, also while libcurl waits for a reply with a blocking call.
int ConexaoFtp::progresso(void* eu, long long, long long baixados, long long, long long enviados) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  conexao->feito_ = std::max(baixados, enviados);
  return conexao->cortado_ ? 1 : 0;
}

QString ConexaoFtp::textoDaFalha(int codigo) const {
  if (foraDePasso_) return QStringLiteral("resposta fora de ordem do servidor: ") + QString::number(ultimoCodigo_) + u' ' + ultimaResposta_;
  if (ultimoCodigo_ >= 400 && !ultimaResposta_.isEmpty()) return ultimaResposta_;
  return erro_[0] ? QString::fromUtf8(erro_) : QString::fromUtf8(curl_easy_strerror(CURLcode(codigo)));
}

// The window thread's clock of the stop flag: started when the flag is first seen.
bool ConexaoFtp::paradoHaMais(int ms) {
  if (!parar_) {
    paradoDesde_.invalidate();
    return false;
  }
  if (!paradoDesde_.isValid()) paradoDesde_.start();
  return paradoDesde_.elapsed() >= ms;
}

void ConexaoFtp::noTrabalhador(const std::function<void()>& trabalho, const std::function<bool()>& deveCortar) {
  cortado_ = false;
  trabalhador_.executa(trabalho, [this, &deveCortar] {
    if (!cortado_ && deveCortar()) corta();
  });
}

QString ConexaoFtp::executa(Passo passo) {
  const int prazo = passo == Passo::comPrazo ? PrazoAposPararMs : 0;
  feito_ = 0;
  abortado_ = false;
  if (paradoHaMais(prazo)) {
    abortado_ = true;
    if (aoAbortar) aoAbortar();
    return QStringLiteral("Transmissão abortada");
  }
  if (!perdida_.isEmpty()) return perdida_;
  qint64 mostrado = 0;
  QString erro;
  noTrabalhador([this, &erro, passo] { erro = executaNoTrabalhador(passo == Passo::repetivel); },
                [this, prazo, &mostrado] {
                  if (aoTransferir && feito_ != mostrado) aoTransferir(mostrado = feito_);
                  return paradoHaMais(prazo);
                });
  if (aoTransferir && feito_ != mostrado) aoTransferir(feito_);
  if (abortado_ && aoAbortar) aoAbortar();
  return erro;
}

// A connection found closed, reset or out of step: the server may be there all the same.
bool ConexaoFtp::conexaoCaiu(int codigo) const {
  return foraDePasso_ || ultimoCodigo_ == 421 || codigo == CURLE_RECV_ERROR || codigo == CURLE_SEND_ERROR ||
         codigo == CURLE_GOT_NOTHING;
}

QString ConexaoFtp::executaNoTrabalhador(bool repetivel) {
  QString erro = executaUmaVez();
  curl_off_t baixados = 0, enviados = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &baixados);
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &enviados);
  // Only on a connection reused from an earlier step or out of step, and only before any byte
  // went either way.
  if (erro.isEmpty() || abortado_ || !repetivel || !(reusada_ || foraDePasso_) || baixados > 0 || enviados > 0 ||
      (listagem_ && !listagem_->isEmpty()) || !conexaoCaiu(resultado_))
    return erro;
  curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
  erro_[0] = 0;
  ultimaResposta_.clear();
  ultimoCodigo_ = 0;
  return executaUmaVez();
}

QString ConexaoFtp::executaUmaVez() {
  pedeLogin_ = false;
  foraDePasso_ = false;
  reusada_ = false;
  ultimoComando_.clear();
  QString erro = corre();
  if (!pedeLogin_ || abortado_) return erro;
  pedeLogin_ = false;
  QString falha;
  logado_ = DialogoProxy(cortado_).abre(acesso_, falha);
  if (logado_ < 0) {
    abortado_ = cortado_;
    return falha;
  }
  erro_[0] = 0;
  ultimaResposta_.clear();
  ultimoCodigo_ = 0;
  erro = corre();
  if (logado_ >= 0) ::close(std::exchange(logado_, -1));
  return erro;
}

QString ConexaoFtp::corre() {
  curl_multi_add_handle(multi_, easy_);
  int correndo = 1, espera = 1;
  while (correndo) {
    curl_multi_perform(multi_, &correndo);
    if (!correndo) break;
    // libcurl may have work that neither a socket nor a timer announces (the data connection
    // after a passive-mode reply): the waits start short and grow while nothing happens.
    int prontos = 0;
    curl_multi_poll(multi_, nullptr, 0, espera, &prontos);
    espera = prontos ? 1 : std::min(espera * 2, EsperaMaximaMs);
    if (cortado_) {
      abortado_ = true;
      break;
    }
  }
  CURLcode resultado = CURLE_ABORTED_BY_CALLBACK;
  int restantes = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &restantes))
    if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) resultado = m->data.result;
  curl_multi_remove_handle(multi_, easy_);
  esqueceFechados();
  resultado_ = resultado;
  if (resultado == CURLE_ABORTED_BY_CALLBACK || cortado_) abortado_ = true;
  if (abortado_) return QStringLiteral("Transmissão abortada");
  if (resultado == CURLE_OK) return {};
  const QString erro = textoDaFalha(resultado);
  // A server silent past every wait, or that refuses a new connection, is not asked again in this
  // login; libcurl reports a 421 as a time-out too, but that server did answer, and a connection to
  // a proxy is refused here until its login dialogue has run.
  if ((resultado == CURLE_OPERATION_TIMEDOUT && ultimoCodigo_ != 421) ||
      (resultado == CURLE_COULDNT_CONNECT && !pedeLogin_))
    perdida_ = erro;
  return erro;
}

QString ConexaoFtp::conecta() {
  preparaHandle();
  semMlsd_ = false;
  perdida_.clear();
  ++login_;
  curl_easy_setopt(easy_, CURLOPT_URL, url({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  const QString erro = executa();
  conectado_ = erro.isEmpty();
  pasta_.clear();
  pastasVistas_ = {QString()};
  const char* entrada = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_FTP_ENTRY_PATH, &entrada);
  pastaLogin_ = entrada ? QString::fromUtf8(entrada) : QString();
  return erro;
}

// Freeing the handles says QUIT and waits for its reply, which the stop flag or a while ends;
// once stopped, the connection is closed without it.
void ConexaoFtp::desconecta() {
  const bool estava = conectado_;
  conectado_ = false;
  if (easy_ || multi_) {
    QElapsedTimer espera;
    espera.start();
    noTrabalhador(
        [this] {
          if (parar_) derruba();
          if (easy_) curl_easy_cleanup(easy_);
          if (multi_) curl_multi_cleanup(multi_);
          esqueceFechados();
        },
        [this, &espera] { return parar_ || espera.elapsed() >= EsperaQuitMs; });
  }
  easy_ = nullptr;
  multi_ = nullptr;
  if (estava && aoDesconectar) aoDesconectar();
}

QString ConexaoFtp::mudaPasta(const QString& pasta) {
  if (pastasVistas_.contains(pasta)) {
    pasta_ = pasta;
    return {};
  }
  if (!perdida_.isEmpty()) return perdida_;
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, url(pasta.isEmpty() ? QByteArray() : pasta.toUtf8() + '/').toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  const QString erro = executa(Passo::repetivel);
  if (!erro.isEmpty()) return erro;
  pasta_ = pasta;
  pastasVistas_.insert(pasta);
  return {};
}

QString ConexaoFtp::envia(const QString& arquivo) {
  envioEmDuvida_ = false;
  QFile origem(arquivo);
  if (!origem.open(QIODevice::ReadOnly)) return QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!");
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(QFileInfo(arquivo).fileName().toUtf8()).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, leArquivo);
  curl_easy_setopt(easy_, CURLOPT_READDATA, &origem);
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, curl_off_t(origem.size()));
  const QString erro = executa(Passo::comPrazo);
  curl_off_t enviados = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &enviados);
  // A refusal in words (4xx, 5xx) is a failure; a cut, a time-out or a dropped connection once
  // bytes went out leaves it unknown, since the kernel still delivers what was queued.
  envioEmDuvida_ = !erro.isEmpty() && enviados > 0 && ultimoCodigo_ < 400;
  if (erro.isEmpty())
    ultimoEnvio_ = Envio{pasta_, QFileInfo(arquivo).fileName().toUtf8(), QDateTime::currentDateTimeUtc()};
  return erro;
}

size_t ConexaoFtp::juntaListagem(char* dados, size_t tamanho, size_t n, void* eu) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  const size_t total = tamanho * n;
  return semExcecao(
      [&] {
        conexao->linhasListadas_ += std::count(dados, dados + total, '\n');
        if (conexao->listagem_->size() + qsizetype(total) > MaximoListagemBytes ||
            conexao->linhasListadas_ > MaximoListagemEntradas) {
          conexao->listagemGrande_ = true;
          return size_t(0);
        }
        conexao->listagem_->append(dados, qsizetype(total));
        return total;
      },
      size_t(0));
}

QString ConexaoFtp::listaCom(const char* comando, QByteArray& resposta) {
  preparaHandle();
  resposta.clear();
  listagem_ = &resposta;
  linhasListadas_ = 0;
  listagemGrande_ = false;
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, comando);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &ConexaoFtp::juntaListagem);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  const QString erro = executa(Passo::repetivel);
  listagem_ = nullptr;
  if (listagemGrande_) {
    resposta.clear();
    return QStringLiteral("listagem grande demais (mais de %1 entradas ou %2 MB)")
        .arg(MaximoListagemEntradas)
        .arg(MaximoListagemBytes >> 20);
  }
  return erro;
}

QList<ArquivoServidor> ConexaoFtp::lista(QString* erro) {
  QByteArray resposta;
  QString falha;
  if (!semMlsd_) {
    falha = listaCom("MLSD", resposta);
    semMlsd_ = !falha.isEmpty() && !abortado_ && !listagemGrande_ && comandoDesconhecido(ultimoCodigo_);
  }
  if (semMlsd_) falha = listaCom("LIST", resposta);
  if (!falha.isEmpty() && ultimoCodigo_ >= 400 && !listagemGrande_) falha = QString::number(ultimoCodigo_) + u' ' + falha;
  if (erro) *erro = falha;
  if (!falha.isEmpty()) return {};
  return LeListagem(resposta, !semMlsd_, QDateTime::currentDateTimeUtc().date());
}

ArquivoServidor ConexaoFtp::consulta(const QByteArray& nome, bool interrompivel) {
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(nome).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy_, CURLOPT_FILETIME, 1L);
  ArquivoServidor arquivo;
  arquivo.bruto = nome;
  if (!executa(interrompivel ? Passo::repetivel : Passo::comPrazo).isEmpty()) return arquivo;
  curl_off_t tamanho = -1, quando = -1;
  curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
  curl_easy_getinfo(easy_, CURLINFO_FILETIME_T, &quando);
  arquivo.tamanho = tamanho;
  if (quando >= 0) arquivo.modificado = QDateTime::fromSecsSinceEpoch(quando, QTimeZone::utc());
  return arquivo;
}

// The file takes its name only when whole: a transfer cut or a disk that fills leaves nothing
// under it, so the session never deletes the server's copy on its account.
QString ConexaoFtp::baixa(const ArquivoServidor& arquivo, const QString& destino) {
  ArquivoInteiro local(destino);
  if (!local.abre()) return local.erro();
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(arquivo.bruto).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, gravaArquivo);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &local);
  const QString erro = executa(Passo::repetivel);
  // A write that failed tells its cause, not libcurl's words for it.
  if (!local.erro().isEmpty()) return local.erro();
  if (!erro.isEmpty()) return erro;
  curl_off_t recebidos = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &recebidos);
  if (arquivo.tamanho >= 0 && recebidos != arquivo.tamanho)
    return QStringLiteral("recebidos %1 de %2 bytes").arg(recebidos).arg(arquivo.tamanho);
  return local.conclui() ? QString() : local.erro();
}

QString ConexaoFtp::apaga(const QByteArray& nome) {
  preparaHandle();
  const QByteArray comando = "DELE " + nome;
  curl_slist* comandos = curl_slist_append(nullptr, comando.constData());
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy_, CURLOPT_POSTQUOTE, comandos);
  const QString erro = executa(Passo::comPrazo);
  curl_easy_setopt(easy_, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(comandos);
  return erro;
}
