// Preloaded into a test's child process: records, in order, every change of a name under the folder
// GRAVACOES_PASTA and every sync, so that a test can rebuild what a power cut after any of them
// would have left on the disk (only what was synced). One line per call, fields apart by tabs,
// appended to GRAVACOES_REGISTRO:
//   C ino path        a file created          D path       a folder created
//   R ino from to     a rename                L ino from to a hard link
//   U path            a file removed          X path       a folder removed
//   S ino path copy mtime
//                     a file synced: its whole content as it then was is copied to the file
//                     <copy> in the folder GRAVACOES_COPIAS; its modification time "<s>.<ns>"
//   P path            a folder synced (its entries)
// Paths are absolute and clean; calls that fail are not recorded. Every file created gets a link
// named by its inode in the folder GRAVACOES_INODES (on the same file system), so that a test can
// put the same file back under its names.
#define _GNU_SOURCE
#include <dirent.h>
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
#include <unistd.h>

#define ORIGINAL(nome) \
  static __typeof__(nome)* original; \
  if (!original) original = (__typeof__(nome)*)dlsym(RTLD_NEXT, #nome)

static int ocupado;  // the recorder's own calls are not recorded

// The absolute path of `caminho` seen from the folder `pasta` (AT_FDCWD: the working folder),
// with "." and ".." resolved by name.
static void absoluto(int pasta, const char* caminho, char* saida) {
  char base[PATH_MAX] = "", junto[2 * PATH_MAX + 2];
  if (caminho[0] != '/') {
    if (pasta == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) base[0] = 0;
    } else {
      char proc[64];
      snprintf(proc, sizeof proc, "/proc/self/fd/%d", pasta);
      const ssize_t n = readlink(proc, base, sizeof base - 1);
      base[n > 0 ? n : 0] = 0;
    }
  }
  snprintf(junto, sizeof junto, "%s/%s", base, caminho);
  char* partes[PATH_MAX / 2];
  int n = 0;
  char* resto = NULL;
  for (char* p = strtok_r(junto, "/", &resto); p; p = strtok_r(NULL, "/", &resto)) {
    if (strcmp(p, ".") == 0) continue;
    if (strcmp(p, "..") == 0) {
      if (n > 0) --n;
      continue;
    }
    partes[n++] = p;
  }
  saida[0] = 0;
  for (int i = 0; i < n; ++i) {
    strcat(saida, "/");
    strcat(saida, partes[i]);
  }
  if (n == 0) strcpy(saida, "/");
}

static int vigiado(const char* caminho) {
  const char* pasta = getenv("GRAVACOES_PASTA");
  return pasta && *pasta && strncmp(caminho, pasta, strlen(pasta)) == 0;
}

static void anota(const char* linha) {
  const char* arquivo = getenv("GRAVACOES_REGISTRO");
  if (!arquivo) return;
  ORIGINAL(open);
  const int fd = original(arquivo, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const ssize_t escrito = write(fd, linha, strlen(linha));
  (void)escrito;
  close(fd);
}

static unsigned long inode(const char* caminho) {
  struct stat s;
  return lstat(caminho, &s) == 0 ? (unsigned long)s.st_ino : 0;
}

static void umCaminho(char tipo, int pasta, const char* caminho) {
  char abs[PATH_MAX], linha[PATH_MAX + 64];
  absoluto(pasta, caminho, abs);
  if (!vigiado(abs)) return;
  if (tipo == 'C') {
    const char* inodes = getenv("GRAVACOES_INODES");
    char guarda[PATH_MAX];
    snprintf(guarda, sizeof guarda, "%s/%lu", inodes ? inodes : "", inode(abs));
    ORIGINAL(link);
    if (inodes) original(abs, guarda);
    snprintf(linha, sizeof linha, "C\t%lu\t%s\n", inode(abs), abs);
  } else
    snprintf(linha, sizeof linha, "%c\t%s\n", tipo, abs);
  anota(linha);
}

static void doisCaminhos(char tipo, unsigned long ino, const char* de, const char* para) {
  char linha[2 * PATH_MAX + 64];
  if (!vigiado(de) && !vigiado(para)) return;
  snprintf(linha, sizeof linha, "%c\t%lu\t%s\t%s\n", tipo, ino, de, para);
  anota(linha);
}

// Opening with O_CREAT records a file only when the call made it.
#define ABRE(nome, pasta, ...) \
  { \
    ORIGINAL(nome); \
    va_list args; \
    va_start(args, flags); \
    const mode_t m = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0; \
    va_end(args); \
    char abs[PATH_MAX]; \
    int novo = 0; \
    if ((flags & O_CREAT) && !ocupado) { \
      absoluto(pasta, caminho, abs); \
      novo = vigiado(abs) && inode(abs) == 0; \
    } \
    const int fd = original(__VA_ARGS__, flags, m); \
    if (fd >= 0 && novo) umCaminho('C', AT_FDCWD, abs); \
    return fd; \
  }

int open(const char* caminho, int flags, ...) ABRE(open, AT_FDCWD, caminho)
int open64(const char* caminho, int flags, ...) ABRE(open64, AT_FDCWD, caminho)
int openat(int pasta, const char* caminho, int flags, ...) ABRE(openat, pasta, pasta, caminho)
int openat64(int pasta, const char* caminho, int flags, ...) ABRE(openat64, pasta, pasta, caminho)

int mkdir(const char* caminho, mode_t m) {
  ORIGINAL(mkdir);
  const int r = original(caminho, m);
  if (r == 0) umCaminho('D', AT_FDCWD, caminho);
  return r;
}

int mkdirat(int pasta, const char* caminho, mode_t m) {
  ORIGINAL(mkdirat);
  const int r = original(pasta, caminho, m);
  if (r == 0) umCaminho('D', pasta, caminho);
  return r;
}

int rmdir(const char* caminho) {
  ORIGINAL(rmdir);
  const int r = original(caminho);
  if (r == 0) umCaminho('X', AT_FDCWD, caminho);
  return r;
}

int unlink(const char* caminho) {
  ORIGINAL(unlink);
  const int r = original(caminho);
  if (r == 0) umCaminho('U', AT_FDCWD, caminho);
  return r;
}

int unlinkat(int pasta, const char* caminho, int flags) {
  ORIGINAL(unlinkat);
  const int r = original(pasta, caminho, flags);
  if (r == 0) umCaminho(flags & AT_REMOVEDIR ? 'X' : 'U', pasta, caminho);
  return r;
}

// A rename or a link: the inode of the name it moves or adds, taken before the call.
#define DOIS(tipo, chamada, pastaDe, de, pastaPara, para) \
  char origem[PATH_MAX], destino[PATH_MAX]; \
  absoluto(pastaDe, de, origem); \
  absoluto(pastaPara, para, destino); \
  const unsigned long ino = inode(origem); \
  const int r = chamada; \
  if (r == 0) doisCaminhos(tipo, ino, origem, destino); \
  return r;

int rename(const char* de, const char* para) {
  ORIGINAL(rename);
  DOIS('R', original(de, para), AT_FDCWD, de, AT_FDCWD, para)
}

int renameat(int pastaDe, const char* de, int pastaPara, const char* para) {
  ORIGINAL(renameat);
  DOIS('R', original(pastaDe, de, pastaPara, para), pastaDe, de, pastaPara, para)
}

int renameat2(int pastaDe, const char* de, int pastaPara, const char* para, unsigned int flags) {
  ORIGINAL(renameat2);
  DOIS('R', original(pastaDe, de, pastaPara, para, flags), pastaDe, de, pastaPara, para)
}

int link(const char* de, const char* para) {
  ORIGINAL(link);
  DOIS('L', original(de, para), AT_FDCWD, de, AT_FDCWD, para)
}

int linkat(int pastaDe, const char* de, int pastaPara, const char* para, int flags) {
  ORIGINAL(linkat);
  DOIS('L', original(pastaDe, de, pastaPara, para, flags), pastaDe, de, pastaPara, para)
}

// What a sync makes durable: a folder's entries, or a file's whole content, copied now.
static void sincronizado(int fd) {
  char proc[64], caminho[PATH_MAX], linha[2 * PATH_MAX + 64];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(proc, caminho, sizeof caminho - 1);
  if (n <= 0) return;
  caminho[n] = 0;
  struct stat s;
  if (!vigiado(caminho) || fstat(fd, &s) != 0) return;
  if (S_ISDIR(s.st_mode)) {
    snprintf(linha, sizeof linha, "P\t%s\n", caminho);
    anota(linha);
    return;
  }
  static unsigned long copias;
  const char* pasta = getenv("GRAVACOES_COPIAS");
  if (!pasta) return;
  char copia[PATH_MAX];
  snprintf(copia, sizeof copia, "%s/%d-%lu", pasta, (int)getpid(), ++copias);
  ocupado = 1;
  ORIGINAL(open);
  // The file may be open for writing only: it is read through a descriptor of its own.
  const int entrada = original(proc, O_RDONLY | O_CLOEXEC);
  const int saida = original(copia, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  char bloco[65536];
  off_t posicao = 0;
  for (ssize_t lidos; entrada >= 0 && saida >= 0 && (lidos = pread(entrada, bloco, sizeof bloco, posicao)) > 0; posicao += lidos) {
    const ssize_t escrito = write(saida, bloco, (size_t)lidos);
    (void)escrito;
  }
  if (saida >= 0) close(saida);
  if (entrada >= 0) close(entrada);
  ocupado = 0;
  snprintf(linha, sizeof linha, "S\t%lu\t%s\t%s\t%lld.%09ld\n", (unsigned long)s.st_ino, caminho, copia,
           (long long)s.st_mtim.tv_sec, (long)s.st_mtim.tv_nsec);
  anota(linha);
}

int fsync(int fd) {
  ORIGINAL(fsync);
  const int r = original(fd);
  if (r == 0) sincronizado(fd);
  return r;
}

int fdatasync(int fd) {
  ORIGINAL(fdatasync);
  const int r = original(fd);
  if (r == 0) sincronizado(fd);
  return r;
}
