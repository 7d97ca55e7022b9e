// Preloaded into a test's child process: the file system of a user's machine that the test machine
// is not. Each behaviour is switched on by its variable:
//   SEM_LINKS=1                 hard links are refused (EPERM) and so are unnamed temporary files
//                               (EOPNOTSUPP), as on FAT and exFAT;
//   RECUSA_ESCRITA=<err>:<dir>  every change under the folder <dir> fails with <err>, "EROFS" (a
//                               read-only file system) or "EACCES" (a folder the user may not write);
//   DISCO_CHEIO=<text>          writes to a file whose path holds <text> fail with ENOSPC;
//   DISCO_CHEIO_ESPACO=<bytes>  with DISCO_CHEIO, such a file takes writes until it holds that many
//                               bytes: the write that passes the mark is cut short there and the
//                               next one fails, as on a disk that fills;
//   DISCO_CHEIO_AO_FECHAR=1     with DISCO_CHEIO, writes to such a file pass and its close fails
//                               with ENOSPC, as a network file system reports a full disk;
//   PAUSA_NA_CHAMADA=<call>:<when>:<text>, PAUSA_SINAL=<file>
//                               at the first such call ("rename" or "link", "antes" or "depois", as
//                               for mata_na_chamada) the process creates <file> and waits, for at
//                               most a minute, until it is removed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define ORIGINAL(nome) \
  static __typeof__(nome)* original; \
  if (!original) original = (__typeof__(nome)*)dlsym(RTLD_NEXT, #nome)

// The errno that a change of this path meets, 0 when none.
static int recusa(const char* caminho) {
  const char* valor = getenv("RECUSA_ESCRITA");
  const char* doisPontos = valor ? strchr(valor, ':') : NULL;
  if (!doisPontos || !caminho || strncmp(caminho, doisPontos + 1, strlen(doisPontos + 1)) != 0) return 0;
  return strncmp(valor, "EACCES:", 7) == 0 ? EACCES : EROFS;
}

static int recusaEm(int pasta, const char* caminho) {
  if (!caminho || caminho[0] == '/' || pasta == AT_FDCWD) return recusa(caminho);
  char proc[64], base[PATH_MAX], inteiro[2 * PATH_MAX];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", pasta);
  const ssize_t n = readlink(proc, base, sizeof base - 1);
  if (n < 0) return 0;
  base[n] = 0;
  snprintf(inteiro, sizeof inteiro, "%s/%s", base, caminho);
  return recusa(inteiro);
}

static int falha(int erro) {
  errno = erro;
  return -1;
}

static int escreve(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// The errno that opening with these flags meets, 0 when none.
static int recusaAbertura(int flags, int recusa) {
  if ((flags & O_TMPFILE) == O_TMPFILE && getenv("SEM_LINKS")) return EOPNOTSUPP;
  return escreve(flags) ? recusa : 0;
}

static void pausa(const char* chamada, const char* quando, const char* caminho) {
  static int pausou;
  const char* valor = getenv("PAUSA_NA_CHAMADA");
  const char* sinal = getenv("PAUSA_SINAL");
  const size_t c = strlen(chamada), q = strlen(quando);
  if (pausou || !valor || !sinal || strncmp(valor, chamada, c) != 0 || valor[c] != ':' ||
      strncmp(valor + c + 1, quando, q) != 0 || valor[c + 1 + q] != ':' || !strstr(caminho, valor + c + q + 2))
    return;
  pausou = 1;
  FILE* f = fopen(sinal, "w");
  if (f) fclose(f);
  for (int i = 0; i < 6000 && access(sinal, F_OK) == 0; ++i) usleep(10000);
}

static int cheio(int fd) {
  const char* texto = getenv("DISCO_CHEIO");
  if (!texto) return 0;
  char proc[64], caminho[PATH_MAX];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(proc, caminho, sizeof caminho - 1);
  if (n < 0) return 0;
  caminho[n] = 0;
  return strstr(caminho, texto) != NULL;
}

static mode_t modo(int flags, va_list args) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0; }

// open, open64, openat and openat64 differ only in their names and in the folder argument of the
// last two.
#define ABRE(nome, ...) \
  { \
    ORIGINAL(nome); \
    va_list args; \
    va_start(args, flags); \
    const mode_t m = modo(flags, args); \
    va_end(args); \
    const int erro = recusaAbertura(flags, RECUSA); \
    return erro ? falha(erro) : original(__VA_ARGS__, flags, m); \
  }

#define RECUSA recusa(caminho)
int open(const char* caminho, int flags, ...) ABRE(open, caminho)
int open64(const char* caminho, int flags, ...) ABRE(open64, caminho)
#undef RECUSA
#define RECUSA recusaEm(pasta, caminho)
int openat(int pasta, const char* caminho, int flags, ...) ABRE(openat, pasta, caminho)
int openat64(int pasta, const char* caminho, int flags, ...) ABRE(openat64, pasta, caminho)
#undef RECUSA

int creat(const char* caminho, mode_t m) {
  ORIGINAL(creat);
  if (recusa(caminho)) return falha(recusa(caminho));
  return original(caminho, m);
}

int mkdir(const char* caminho, mode_t m) {
  ORIGINAL(mkdir);
  if (recusa(caminho)) return falha(recusa(caminho));
  return original(caminho, m);
}

int rmdir(const char* caminho) {
  ORIGINAL(rmdir);
  if (recusa(caminho)) return falha(recusa(caminho));
  return original(caminho);
}

int unlink(const char* caminho) {
  ORIGINAL(unlink);
  if (recusa(caminho)) return falha(recusa(caminho));
  return original(caminho);
}

int unlinkat(int pasta, const char* caminho, int flags) {
  ORIGINAL(unlinkat);
  if (recusaEm(pasta, caminho)) return falha(recusaEm(pasta, caminho));
  return original(pasta, caminho, flags);
}

int rename(const char* de, const char* para) {
  ORIGINAL(rename);
  if (recusa(de) || recusa(para)) return falha(recusa(de) ? recusa(de) : recusa(para));
  pausa("rename", "antes", para);
  const int resultado = original(de, para);
  pausa("rename", "depois", para);
  return resultado;
}

int renameat(int pastaDe, const char* de, int pastaPara, const char* para) {
  ORIGINAL(renameat);
  if (recusaEm(pastaDe, de) || recusaEm(pastaPara, para))
    return falha(recusaEm(pastaDe, de) ? recusaEm(pastaDe, de) : recusaEm(pastaPara, para));
  pausa("rename", "antes", para);
  const int resultado = original(pastaDe, de, pastaPara, para);
  pausa("rename", "depois", para);
  return resultado;
}

int renameat2(int pastaDe, const char* de, int pastaPara, const char* para, unsigned int flags) {
  ORIGINAL(renameat2);
  if (recusaEm(pastaDe, de) || recusaEm(pastaPara, para))
    return falha(recusaEm(pastaDe, de) ? recusaEm(pastaDe, de) : recusaEm(pastaPara, para));
  pausa("rename", "antes", para);
  const int resultado = original(pastaDe, de, pastaPara, para, flags);
  pausa("rename", "depois", para);
  return resultado;
}

int link(const char* de, const char* para) {
  ORIGINAL(link);
  if (getenv("SEM_LINKS")) return falha(EPERM);
  if (recusa(para)) return falha(recusa(para));
  pausa("link", "antes", para);
  const int resultado = original(de, para);
  pausa("link", "depois", para);
  return resultado;
}

int linkat(int pastaDe, const char* de, int pastaPara, const char* para, int flags) {
  ORIGINAL(linkat);
  if (getenv("SEM_LINKS")) return falha(EPERM);
  if (recusaEm(pastaPara, para)) return falha(recusaEm(pastaPara, para));
  return original(pastaDe, de, pastaPara, para, flags);
}

// How many of n bytes written at this position the disk takes; -1 when it takes none.
static ssize_t espaco(int fd, off_t posicao, size_t n) {
  if (!cheio(fd) || getenv("DISCO_CHEIO_AO_FECHAR")) return (ssize_t)n;
  const char* valor = getenv("DISCO_CHEIO_ESPACO");
  const off_t livre = (valor ? atoll(valor) : 0) - posicao;
  if (n > 0 && livre <= 0) return falha(ENOSPC);
  return (size_t)livre < n ? (ssize_t)livre : (ssize_t)n;
}

ssize_t write(int fd, const void* dados, size_t n) {
  ORIGINAL(write);
  const ssize_t cabe = espaco(fd, cheio(fd) ? lseek(fd, 0, SEEK_CUR) : 0, n);
  return cabe < 0 ? -1 : original(fd, dados, (size_t)cabe);
}

ssize_t pwrite(int fd, const void* dados, size_t n, off_t posicao) {
  ORIGINAL(pwrite);
  const ssize_t cabe = espaco(fd, posicao, n);
  return cabe < 0 ? -1 : original(fd, dados, (size_t)cabe, posicao);
}

ssize_t pwrite64(int fd, const void* dados, size_t n, off64_t posicao) {
  ORIGINAL(pwrite64);
  const ssize_t cabe = espaco(fd, posicao, n);
  return cabe < 0 ? -1 : original(fd, dados, (size_t)cabe, posicao);
}

// Parts are taken whole or not at all.
ssize_t writev(int fd, const struct iovec* partes, int n) {
  ORIGINAL(writev);
  size_t total = 0;
  for (int i = 0; i < n; ++i) total += partes[i].iov_len;
  const ssize_t cabe = espaco(fd, cheio(fd) ? lseek(fd, 0, SEEK_CUR) : 0, total);
  if (cabe >= 0 && (size_t)cabe < total) return falha(ENOSPC);
  return cabe < 0 ? -1 : original(fd, partes, n);
}

int close(int fd) {
  ORIGINAL(close);
  const int falhaAoFechar = getenv("DISCO_CHEIO_AO_FECHAR") && cheio(fd);
  const int resultado = original(fd);
  return falhaAoFechar && resultado == 0 ? falha(ENOSPC) : resultado;
}
