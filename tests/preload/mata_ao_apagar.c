// Preloaded into a test's child process: ends the process, as a kill would, when a file whose name
// holds a given text is deleted. MATA_AO_APAGAR is "antes:<text>" (before the deletion) or
// "depois:<text>" (right after it).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int regra(const char* caminho, const char* quando) {
  const char* valor = getenv("MATA_AO_APAGAR");
  const size_t n = strlen(quando);
  return valor && strncmp(valor, quando, n) == 0 && valor[n] == ':' && strstr(caminho, valor + n + 1);
}

int unlink(const char* caminho) {
  static int (*original)(const char*);
  if (!original) original = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
  if (regra(caminho, "antes")) raise(SIGKILL);
  const int resultado = original(caminho);
  if (regra(caminho, "depois")) raise(SIGKILL);
  return resultado;
}
