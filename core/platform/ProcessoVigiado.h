#pragma once
// A process pinned by its process descriptor from the moment it is watched: a process id that the
// system gives again to another process is never taken for it.
#include <QtGlobal>

class ProcessoVigiado {
 public:
  // Nothing to watch (ended already) when no process has that id.
  explicit ProcessoVigiado(qint64 id);
  ~ProcessoVigiado();
  ProcessoVigiado(const ProcessoVigiado&) = delete;
  ProcessoVigiado& operator=(const ProcessoVigiado&) = delete;

  // Whether it has ended, waiting up to `espera` milliseconds for it (-1: without limit). A process
  // on its way out that nobody has reaped yet has ended.
  bool terminou(int espera = 0) const;

 private:
  int fd_ = -1;
};
