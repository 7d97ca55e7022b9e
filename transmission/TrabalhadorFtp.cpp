/*
 * A single worker thread takes one step at a time from passo_ under the mutex, runs it outside the
 * lock, and stores any exception in falha_ before it sets pronto_. executa hands over the step,
 * spins the caller's event loop until pronto_ is set, and then rethrows.
 */
#include "transmission/TrabalhadorFtp.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr int IntervaloMs = 50;
}

TrabalhadorFtp::TrabalhadorFtp() : thread_([this] { corre(); }) {}

TrabalhadorFtp::~TrabalhadorFtp() {
  {
    std::lock_guard trava(mutex_);
    fim_ = true;
  }
  sinal_.notify_one();
  thread_.join();
}

void TrabalhadorFtp::corre() {
  std::unique_lock trava(mutex_);
  while (true) {
    sinal_.wait(trava, [this] { return fim_ || passo_; });
    // When fim_ is set but a step is still waiting, that step runs first; the thread ends only
    // when nothing is pending.
    if (!passo_) return;
    const std::function<void()> passo = std::exchange(passo_, nullptr);
    trava.unlock();
    std::exception_ptr falha;
    try {
      passo();
    } catch (...) {
      falha = std::current_exception();
    }
    trava.lock();
    falha_ = falha;
    pronto_ = true;
    // Wakes the waiting thread; the call names no object of the step, which may be gone then.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  }
}

void TrabalhadorFtp::executa(const std::function<void()>& passo, const std::function<void()>& aCada) {
  pronto_ = false;
  {
    std::lock_guard trava(mutex_);
    passo_ = passo;
  }
  sinal_.notify_one();
  QTimer relogio;
  if (aCada) {
    QObject::connect(&relogio, &QTimer::timeout, aCada);
    relogio.start(IntervaloMs);
  }
  while (!pronto_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  std::lock_guard trava(mutex_);
  if (falha_) std::rethrow_exception(std::exchange(falha_, nullptr));
}
