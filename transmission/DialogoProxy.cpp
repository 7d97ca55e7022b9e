/*
 * Opens a non-blocking connection to an FTP proxy with POSIX calls, says the proxy's login
 * sequence on it, and hands the socket over. abre drives the steps: conecta resolves the name on a
 * detached thread and tries each address through conectaEndereco, then envia and recebe talk
 * through espera, which polls in 10 ms slices so that it notices the stop flag and a 120 s limit.
 * Answers are peeked at and consumed only once whole, which lets abre leave the server's last
 * answer on the socket. fd_ belongs to the object until abre gives it away.
 */
#include "transmission/DialogoProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/importacao/ArquivoRecebido.h"

namespace {
// Each poll or sleep slice, which bounds how late the stop flag is seen.
constexpr int PassoMs = 10;
// As long as libcurl waits for an FTP answer.
constexpr qint64 EsperaMaximaMs = 120000;

QString textoErrno(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// The addresses of a name, looked up on a thread of its own: a name server that never answers
// holds that thread, which the stop leaves behind, never the session. None when stopped.
std::optional<QList<QHostAddress>> enderecosDe(const QString& nome, const std::atomic<bool>& parar) {
  struct Busca {
    std::mutex mutex;
    bool pronta = false;
    std::vector<sockaddr_storage> enderecos;
  };
  // Shared, because the lookup thread may outlive this call; the last owner of the pointer frees
  // the result.
  auto busca = std::make_shared<Busca>();
  // The name goes to the thread as a std::string copy, so the thread never reads the caller's
  // QString.
  std::thread([busca, nome = nome.toStdString()] {
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    std::vector<sockaddr_storage> enderecos;
    if (::getaddrinfo(nome.c_str(), nullptr, &dicas, &lista) == 0) {
      for (const addrinfo* a = lista; a; a = a->ai_next) {
        sockaddr_storage endereco{};
        std::memcpy(&endereco, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof endereco));
        enderecos.push_back(endereco);
      }
      ::freeaddrinfo(lista);
    }
    std::lock_guard trava(busca->mutex);
    busca->enderecos = std::move(enderecos);
    busca->pronta = true;
  }).detach();
  // Only the stop flag ends this wait; there is no time limit of its own.
  while (!parar) {
    {
      std::lock_guard trava(busca->mutex);
      if (busca->pronta) {
        QList<QHostAddress> enderecos;
        for (const sockaddr_storage& e : busca->enderecos)
          if (const QHostAddress a(reinterpret_cast<const sockaddr*>(&e)); !enderecos.contains(a)) enderecos << a;
        return enderecos;
      }
    }
    QThread::msleep(PassoMs);
  }
  // When stopped, the thread finishes on its own and its result dies with the last reference.
  return std::nullopt;
}

// A whole answer at the start of dados: one line "123 text", or "123-text" lines up to "123 ...".
std::optional<std::pair<int, std::pair<QByteArray, qsizetype>>> respostaInteira(const QByteArray& dados) {
  QByteArray codigo, texto;
  qsizetype inicio = 0;
  while (true) {
    const qsizetype fim = dados.indexOf('\n', inicio);
    // No newline yet: the answer is still arriving.
    if (fim < 0) return std::nullopt;
    const QByteArray linha = dados.mid(inicio, fim - inicio).trimmed();
    inicio = fim + 1;
    if (codigo.isEmpty()) {
      // The first line gives the code. A '-' in its fourth place opens an answer that ends at a
      // line starting with the code and a space. For "220-Hi\r\n220 ok\r\n" that is the second
      // line, the text is "Hi", and inicio is 16.
      codigo = linha.left(3);
      texto = linha.mid(4).trimmed();
      if (linha.size() < 4 || linha[3] != '-') break;
    } else if (linha.startsWith(codigo + ' ')) {
      break;
    }
  }
  bool ok = false;
  const int numero = codigo.toInt(&ok);
  // A code that is not a number gives 0; inicio is the byte count of the whole answer, up to its
  // last newline.
  return std::make_pair(ok ? numero : 0, std::make_pair(texto, inicio));
}
}  // namespace

DialogoProxy::~DialogoProxy() {
  if (fd_ >= 0) ::close(fd_);
}

bool DialogoProxy::espera(short eventos, QString& erro) {
  // The limit counts from each call to espera, not from the start of the dialogue.
  QDeadlineTimer prazo(EsperaMaximaMs);
  while (true) {
    pollfd p{fd_, eventos, 0};
    if (::poll(&p, 1, PassoMs) > 0) return true;
    if (parar_) {
      erro = QStringLiteral("Transmissão abortada");
      return false;
    }
    if (prazo.hasExpired()) {
      erro = QStringLiteral("O proxy não respondeu");
      return false;
    }
  }
}

bool DialogoProxy::conectaEndereco(const QHostAddress& endereco, int porta, QString& erro) {
  sockaddr_storage destino{};
  socklen_t tamanho = 0;
  // Any address that is not IPv6 is built as IPv4.
  if (endereco.protocol() == QAbstractSocket::IPv6Protocol) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&destino);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(quint16(porta));
    const Q_IPV6ADDR ip = endereco.toIPv6Address();
    std::memcpy(&a->sin6_addr, &ip, sizeof ip);
    tamanho = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&destino);
    a->sin_family = AF_INET;
    a->sin_port = htons(quint16(porta));
    a->sin_addr.s_addr = htonl(endereco.toIPv4Address());
    tamanho = sizeof *a;
  }
  // Non-blocking, so connect returns at once and the wait goes through espera, which notices the
  // stop flag.
  fd_ = ::socket(destino.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    erro = textoErrno(errno);
    return false;
  }
  int falha = 0;
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&destino), tamanho) < 0) {
    falha = errno;
    // The connection is still being made: once the socket is writable, its outcome is read from
    // SO_ERROR.
    if (falha == EINPROGRESS) {
      if (!espera(POLLOUT, erro)) return false;
      socklen_t n = sizeof falha;
      ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &falha, &n);
    }
  }
  if (falha == 0) return true;
  erro = textoErrno(falha);
  ::close(fd_);
  // Reset, so the next address starts with no socket.
  fd_ = -1;
  return false;
}

bool DialogoProxy::conecta(const QString& servidor, int porta, QString& erro) {
  std::optional<QList<QHostAddress>> enderecos;
  // A literal address skips the lookup.
  if (QHostAddress direto; direto.setAddress(servidor))
    enderecos = QList<QHostAddress>{direto};
  else
    enderecos = enderecosDe(servidor, parar_);
  if (!enderecos || parar_) {
    erro = QStringLiteral("Transmissão abortada");
    return false;
  }
  // Holds the reason from the last address tried; an empty list leaves this text.
  QString falha = QStringLiteral("endereço não encontrado");
  for (const QHostAddress& endereco : std::as_const(*enderecos)) {
    if (conectaEndereco(endereco, porta, falha)) return true;
    if (parar_) break;
  }
  erro = QStringLiteral("Não foi possível conectar ao proxy %1:%2: %3").arg(servidor).arg(porta).arg(falha);
  return false;
}

bool DialogoProxy::envia(const QByteArray& comando, QString& erro) {
  const QByteArray linha = comando + "\r\n";
  qsizetype feito = 0;
  while (feito < linha.size()) {
    // MSG_NOSIGNAL: a closed peer gives an error here instead of a SIGPIPE.
    const ssize_t n = ::send(fd_, linha.constData() + feito, size_t(linha.size() - feito), MSG_NOSIGNAL);
    if (n >= 0) {
      feito += n;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!espera(POLLOUT, erro)) return false;
    } else if (errno != EINTR) {
      erro = QStringLiteral("O proxy fechou a conexão: ") + textoErrno(errno);
      return false;
    }
  }
  return true;
}

bool DialogoProxy::recebe(Resposta& resposta, bool consome, QString& erro) {
  char dados[4096];
  while (true) {
    // Peeking leaves the bytes on the socket, so a partial answer is read again together with what
    // follows it, and an answer that is not consumed stays there for libcurl.
    const ssize_t n = ::recv(fd_, dados, sizeof dados, MSG_PEEK);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      erro = QStringLiteral("O proxy fechou a conexão");
      return false;
    }
    if (n > 0) {
      if (const auto inteira = respostaInteira(QByteArray::fromRawData(dados, n))) {
        resposta = {inteira->first, inteira->second.first, inteira->second.second};
        // Consumes exactly the bytes of this answer; anything after it stays on the socket.
        return !consome || descarta(resposta.tamanho, erro);
      }
      // A full buffer with no whole answer in it can never complete, because the peek never reads
      // past 4096 bytes.
      if (n == ssize_t(sizeof dados)) {
        erro = QStringLiteral("Resposta do proxy longa demais");
        return false;
      }
      QThread::msleep(PassoMs);  // part of an answer: the socket stays readable, so no poll
      if (parar_) {
        erro = QStringLiteral("Transmissão abortada");
        return false;
      }
    } else if (!espera(POLLIN, erro)) {
      return false;
    }
  }
}

bool DialogoProxy::descarta(qsizetype tamanho, QString& erro) {
  char dados[4096];
  while (tamanho > 0) {
    // Never reads past tamanho, so bytes that follow the answer stay unread.
    const ssize_t n = ::recv(fd_, dados, size_t(std::min<qsizetype>(tamanho, sizeof dados)), 0);
    if (n <= 0) {
      erro = QStringLiteral("O proxy fechou a conexão");
      return false;
    }
    tamanho -= n;
  }
  return true;
}

int DialogoProxy::abre(const AcessoFtp& acesso, QString& erro) {
  const ProxyFtp& proxy = acesso.proxy;
  Resposta r;
  // The proxy's greeting is consumed; an answer of 400 or more refuses the connection.
  if (!conecta(proxy.servidor, proxy.porta, erro) || !recebe(r, true, erro)) return -1;
  if (r.codigo >= 400) {
    erro = QStringLiteral("O proxy recusou a conexão: ") + ArquivoRecebido::decodificaUtf8OuWindows1252(r.texto);
    return -1;
  }
  const QList<PassoProxy> passos = SequenciaProxy(proxy, acesso.servidor, acesso.porta, acesso.usuario, acesso.senha);
  for (qsizetype i = 0; i < passos.size(); ++i) {
    const PassoProxy& passo = passos[i];
    // The last step's answer is peeked at but not consumed.
    const bool ultimo = i == passos.size() - 1;
    if (!envia(passo.comando, erro) || !recebe(r, !ultimo, erro)) return -1;
    // A 331 to a USER step asks for the password, which goes next in a PASS command.
    const bool pedeSenha = passo.usuario && r.codigo == 331;
    if (ultimo) {
      // The server's own answer, to USER or to PASS, is what libcurl reads first.
      if (pedeSenha && !(descarta(r.tamanho, erro) && envia("PASS " + passo.senha, erro))) return -1;
      break;
    }
    // Before the last step, the code checked below is the answer to PASS, not to USER.
    if (pedeSenha && !(envia("PASS " + passo.senha, erro) && recebe(r, true, erro))) return -1;
    if (r.codigo >= 400) {
      // Only the proxy's own login comes before the last step as USER.
      erro = (passo.usuario ? QStringLiteral("Usuário ou senha do proxy recusados: ")
                            : QStringLiteral("O proxy recusou ") + QString::fromUtf8(passo.comando) + QStringLiteral(": ")) +
             ArquivoRecebido::decodificaUtf8OuWindows1252(r.texto);
      return -1;
    }
  }
  const int fd = fd_;
  // Cleared so that the destructor leaves open the socket that now belongs to the caller.
  fd_ = -1;
  return fd;
}
