#include "updater/EsperaChamador.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <climits>

namespace {
class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Readable once the process has ended; `espera` -1 waits without limit.
bool terminou(const Descritor& processo, int espera) {
  pollfd p{processo.fd(), POLLIN, 0};
  int r;
  while ((r = ::poll(&p, 1, espera)) < 0 && errno == EINTR) {
  }
  return r != 0;
}

bool rodaOPrograma(long pid, const QString& programa) {
  const QString executavel = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
  const QString esperado = QFileInfo(programa).canonicalFilePath();
  return !executavel.isEmpty() && executavel == esperado;
}
}  // namespace

ResultadoEspera EsperaChamador(const QString& pid, const QString& programa) {
  bool numero = false;
  const qlonglong id = pid.toLongLong(&numero);
  if (!numero || id <= 1 || id > INT_MAX) return ResultadoEspera::IdInvalido;
  // The descriptor pins the process: the check below and the wait concern the same one.
  const Descritor processo(int(::syscall(SYS_pidfd_open, pid_t(id), 0)));
  if (processo.fd() < 0 || terminou(processo, 0)) return ResultadoEspera::JaTerminou;
  if (!rodaOPrograma(long(id), programa)) return ResultadoEspera::OutroPrograma;
  terminou(processo, -1);
  return ResultadoEspera::Esperou;
}

QString TextoEspera(ResultadoEspera resultado, const QString& pid, const QString& programa) {
  switch (resultado) {
    case ResultadoEspera::Esperou: return {};
    case ResultadoEspera::JaTerminou:
      return QStringLiteral("Atualização: o processo %1 já havia terminado").arg(pid);
    case ResultadoEspera::OutroPrograma:
      return QStringLiteral("Atualização: o processo %1 não é o programa %2 e não foi esperado").arg(pid, programa);
    case ResultadoEspera::IdInvalido:
      return QStringLiteral("Atualização: identificação de processo inválida: %1").arg(pid);
  }
  return {};
}
