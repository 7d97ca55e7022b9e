// The FTP client's stop reaches only its own sockets: shutdown() is recorded here, in the test
// program, and after a connect that hangs or a data connect that timed out, every number that the
// connection no longer holds is taken by another socket of the test, as another thread of the
// program would take it.
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <vector>

#include "transmission/ConexaoFtp.h"

namespace {
struct Alvo {
  int fd;
  bool socket;
  ino_t inode;
};
std::mutex alvosMutex;
std::vector<Alvo> alvos;  // what shutdown() was called on, as it was at the call
}  // namespace

extern "C" int shutdown(int fd, int como) {
  static const auto original = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "shutdown"));
  struct stat st {};
  const bool socket = ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
  {
    std::lock_guard trava(alvosMutex);
    alvos.push_back({fd, socket, socket ? st.st_ino : 0});
  }
  return original(fd, como);
}

namespace {
// A listening socket whose queue is full: the SYN of a new connect goes unanswered, so the
// connect hangs.
class OuvinteCheio {
 public:
  OuvinteCheio() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 0) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    porta_ = ntohs(a.sin_port);
    // Connects complete into the queue until it is full; the first that does not is the proof.
    for (int i = 0; i < 16 && !cheio_; ++i) {
      const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      clientes_.push_back(c);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      pollfd p{c, POLLOUT, 0};
      cheio_ = ::poll(&p, 1, 300) == 0;
    }
  }
  ~OuvinteCheio() {
    for (const int c : clientes_) ::close(c);
    ::close(fd_);
  }
  bool cheio() const { return cheio_; }
  int porta() const { return porta_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
  bool cheio_ = false;
  std::vector<int> clientes_;
};

// An FTP server that logs anyone in and sends every passive data connection to `dados`.
class ServidorPassivo {
 public:
  explicit ServidorPassivo(int dados) : dados_(dados) {
    servidor_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* c = servidor_.nextPendingConnection()) {
        QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] { responde(c); });
        c->write("220 pronto\r\n");
      }
    });
  }
  int porta() const { return servidor_.serverPort(); }

 private:
  void responde(QTcpSocket* c) {
    while (c->canReadLine()) {
      const QByteArray comando = c->readLine().trimmed().split(' ').first().toUpper();
      if (comando == "USER") c->write("331 senha\r\n");
      else if (comando == "PASS") c->write("230 entrou\r\n");
      else if (comando == "PWD") c->write("257 \"/\"\r\n");
      else if (comando == "TYPE" || comando == "CWD") c->write("200 ok\r\n");
      else if (comando == "EPSV") c->write(QByteArray("229 Entering Extended Passive Mode (|||") + QByteArray::number(dados_) + "|)\r\n");
      else if (comando == "PASV")
        c->write("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(dados_ >> 8) + ',' +
                 QByteArray::number(dados_ & 255) + ")\r\n");
      else if (comando == "QUIT") c->write("221 tchau\r\n");
      else c->write("500 ?\r\n");
    }
  }

  QTcpServer servidor_;
  int dados_;
};

// Puts a socket of the test on every free number up to some above the highest in use: a number
// that the connection gave back is now another file's. The socket whose copies they are.
class SocketsDoTeste {
 public:
  SocketsDoTeste() {
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par_);
    int maior = 0;
    for (const QString& n : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
      maior = std::max(maior, n.toInt());
    for (int fd = 3; fd <= maior + 32; ++fd) {
      const int copia = ::fcntl(par_[0], F_DUPFD_CLOEXEC, fd);
      if (copia == fd) copias_.push_back(copia);
      else ::close(copia);
    }
    struct stat st {};
    ::fstat(par_[0], &st);
    inode_ = st.st_ino;
  }
  ~SocketsDoTeste() {
    for (const int c : copias_) ::close(c);
    ::close(par_[0]);
    ::close(par_[1]);
  }
  ino_t inode() const { return inode_; }
  bool tomouAlgum() const { return !copias_.empty(); }

 private:
  int par_[2] = {-1, -1};
  ino_t inode_ = 0;
  std::vector<int> copias_;
};

TEST(ConexaoFtp, PararSoDerrubaSocketsDaConexao) {
  struct Caso {
    const char* nome;
    bool dados;  // the control connection logs in; the data connection's connect times out
  } casos[] = {{"conexão que não se completa", false}, {"conexão de dados esgotada", true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    OuvinteCheio cheio;
    ASSERT_TRUE(cheio.cheio());
    ServidorPassivo servidor(cheio.porta());
    std::atomic<bool> parar{false};
    ConexaoFtp ftp(parar);
    ftp.defineAcesso({QStringLiteral("127.0.0.1"), caso.dados ? servidor.porta() : cheio.porta(),
                      QStringLiteral("u"), QStringLiteral("s"), true, {}});
    {
      std::lock_guard trava(alvosMutex);
      alvos.clear();
    }
    if (caso.dados) {
      const int espera = ConexaoFtp::defineEsperaServidor(1);
      EXPECT_EQ(ftp.conecta(), QString());
      QString erro;
      EXPECT_TRUE(ftp.lista(&erro).isEmpty());
      EXPECT_FALSE(erro.isEmpty());
      ConexaoFtp::defineEsperaServidor(espera);
    } else {
      QTimer::singleShot(300, [&parar] { parar = true; });
      EXPECT_EQ(ftp.conecta(), QStringLiteral("Transmissão abortada"));
    }
    const SocketsDoTeste outros;
    EXPECT_TRUE(outros.tomouAlgum());
    parar = true;
    ftp.desconecta();
    std::lock_guard trava(alvosMutex);
    for (const Alvo& alvo : alvos) {
      EXPECT_TRUE(alvo.socket) << "shutdown(" << alvo.fd << ") num descritor fechado ou que não é socket";
      EXPECT_NE(alvo.inode, outros.inode()) << "shutdown(" << alvo.fd << ") num socket do teste";
    }
  }
}
}  // namespace
