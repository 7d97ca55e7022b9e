// Preloaded into a test's child process: a machine whose clock is wrong. RELOGIO_DESLOCADO=<s>
// moves the time of day (time, gettimeofday, clock_gettime of the real-time clocks) by s seconds,
// ahead or behind; the clocks that measure intervals keep running true.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

#define ORIGINAL(nome) \
  static __typeof__(nome)* original; \
  if (!original) original = (__typeof__(nome)*)dlsym(RTLD_NEXT, #nome)

static time_t deslocamento(void) {
  const char* valor = getenv("RELOGIO_DESLOCADO");
  return valor ? (time_t)strtoll(valor, NULL, 10) : 0;
}

int clock_gettime(clockid_t relogio, struct timespec* t) {
  ORIGINAL(clock_gettime);
  const int r = original(relogio, t);
  if (r == 0 && (relogio == CLOCK_REALTIME || relogio == CLOCK_REALTIME_COARSE)) t->tv_sec += deslocamento();
  return r;
}

int gettimeofday(struct timeval* restrict t, void* restrict zona) {
  ORIGINAL(gettimeofday);
  const int r = original(t, zona);
  if (r == 0) t->tv_sec += deslocamento();
  return r;
}

time_t time(time_t* t) {
  struct timespec agora;
  clock_gettime(CLOCK_REALTIME, &agora);
  if (t) *t = agora.tv_sec;
  return agora.tv_sec;
}
