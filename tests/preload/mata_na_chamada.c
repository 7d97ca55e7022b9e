// Preloaded into a test's child process: ends the process, as a kill would, at a file call whose
// path holds a given text. MATA_NA_CHAMADA is "<call>:<when>:<text>": the call "unlink", "rename"
// (renameat2 too) or "link", whose path is the one deleted or the new name, or "qualquer" for any
// of them; when "antes" (before the call) or "depois" (right after it). With MATA_NA_CHAMADA_VEZ=N
// the Nth such call kills, not the first. When MATA_NA_CHAMADA_MARCA names a file, the call that
// kills ("<call>:<when>:<path>") is written there first, so a test tells this kill from any other
// end.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void marca(const char* chamada, const char* quando, const char* caminho) {
  const char* arquivo = getenv("MATA_NA_CHAMADA_MARCA");
  if (!arquivo) return;
  FILE* f = fopen(arquivo, "w");
  if (!f) return;
  fprintf(f, "%s:%s:%s", chamada, quando, caminho);
  fclose(f);
}

static void confere(const char* chamada, const char* quando, const char* caminho) {
  static long vezes;
  const char* valor = getenv("MATA_NA_CHAMADA");
  const char* vez = getenv("MATA_NA_CHAMADA_VEZ");
  if (!valor) return;
  const char* fim = strchr(valor, ':');
  if (!fim) return;
  const size_t c = (size_t)(fim - valor), q = strlen(quando);
  const int qualquer = c == strlen("qualquer") && strncmp(valor, "qualquer", c) == 0;
  if ((qualquer || (c == strlen(chamada) && strncmp(valor, chamada, c) == 0)) && strncmp(valor + c + 1, quando, q) == 0 &&
      valor[c + 1 + q] == ':' && strstr(caminho, valor + c + q + 2) && ++vezes >= (vez ? atol(vez) : 1)) {
    marca(chamada, quando, caminho);
    raise(SIGKILL);
  }
}

#define ORIGINAL(nome) \
  static __typeof__(nome)* original; \
  if (!original) original = (__typeof__(nome)*)dlsym(RTLD_NEXT, #nome)

int unlink(const char* caminho) {
  ORIGINAL(unlink);
  confere("unlink", "antes", caminho);
  const int resultado = original(caminho);
  confere("unlink", "depois", caminho);
  return resultado;
}

int rename(const char* de, const char* para) {
  ORIGINAL(rename);
  confere("rename", "antes", para);
  const int resultado = original(de, para);
  confere("rename", "depois", para);
  return resultado;
}

int renameat2(int pastaDe, const char* de, int pastaPara, const char* para, unsigned int modo) {
  ORIGINAL(renameat2);
  confere("rename", "antes", para);
  const int resultado = original(pastaDe, de, pastaPara, para, modo);
  confere("rename", "depois", para);
  return resultado;
}

int link(const char* de, const char* para) {
  ORIGINAL(link);
  confere("link", "antes", para);
  const int resultado = original(de, para);
  confere("link", "depois", para);
  return resultado;
}
