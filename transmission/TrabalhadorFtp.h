#pragma once
// A thread of its own that runs the FTP client's steps, one at a time, for the window thread,
// which waits for each step while it processes its events: libcurl's FTP waits for some replies
// with blocking calls, and none of them may hold the window.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class TrabalhadorFtp {
 public:
  TrabalhadorFtp();
  ~TrabalhadorFtp();
  TrabalhadorFtp(const TrabalhadorFtp&) = delete;
  TrabalhadorFtp& operator=(const TrabalhadorFtp&) = delete;

  // Runs passo on the thread and returns when it has ended, rethrowing what it threw; meanwhile
  // the calling thread processes its events and calls aCada every few milliseconds.
  void executa(const std::function<void()>& passo, const std::function<void()>& aCada = {});

 private:
  void corre();

  std::mutex mutex_;
  std::condition_variable sinal_;
  std::function<void()> passo_;
  std::exception_ptr falha_;
  std::atomic<bool> pronto_{false};
  bool fim_ = false;
  std::thread thread_;
};
