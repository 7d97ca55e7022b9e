/*
 * Opens a process descriptor for a positive id that fits pid_t and closes it on destruction.
 * terminou polls the descriptor for readability, which marks the process's end; no descriptor
 * counts as ended.
 */
#include "core/platform/ProcessoVigiado.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

ProcessoVigiado::ProcessoVigiado(qint64 id) {
  if (id > 0 && id <= INT_MAX) fd_ = int(::syscall(SYS_pidfd_open, pid_t(id), 0));
}

ProcessoVigiado::~ProcessoVigiado() {
  if (fd_ >= 0) ::close(fd_);
}

// The descriptor is readable once the process has ended.
bool ProcessoVigiado::terminou(int espera) const {
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLIN, 0};
  int r;
  while ((r = ::poll(&p, 1, espera)) < 0 && errno == EINTR) {
  }
  return r != 0;
}
