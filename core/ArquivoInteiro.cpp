#include "core/ArquivoInteiro.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const QString DiscoCheio = QStringLiteral("disco cheio");
constexpr qint64 TamanhoBloco = 1 << 20;

const char MarcaPassagem[] = ".passagem-";

QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }

// The writer's process of a passing file's name, "<target>.passagem-<pid>-<base 36>"; 0 for any
// other name.
pid_t donoDaPassagem(const char* nome) {
  const char* marca = std::strstr(nome, MarcaPassagem);
  if (!marca || marca == nome) return 0;
  while (const char* outra = std::strstr(marca + 1, MarcaPassagem)) marca = outra;
  const char* p = marca + sizeof MarcaPassagem - 1;
  long pid = 0;
  for (; *p >= '0' && *p <= '9' && pid < (1L << 30); ++p) pid = pid * 10 + (*p - '0');
  if (pid <= 0 || *p++ != '-' || !*p) return 0;
  for (; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z'))) return 0;
  return pid_t(pid);
}

bool processoVivo(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Left by a killed writer: its process is gone and nothing holds its lock. The process alone
// would do, but for a writer of another pid namespace; the lock alone, but for the instant between
// a writer's create and its lock.
void removeSeAbandonada(int pasta, const char* nome) {
  const pid_t dono = donoDaPassagem(nome);
  if (dono == 0 || processoVivo(dono)) return;
  const int fd = ::openat(pasta, nome, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(pasta, nome, 0);
  ::close(fd);
}
}  // namespace

// A file system that cannot sync folders has nothing more to do.
int SincronizaPasta(const QString& pasta) {
  const int fd = ::open(nativo(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int erro = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
  ::close(fd);
  return erro;
}

bool Renomeia(const QString& de, const QString& para) {
  return std::rename(nativo(de).constData(), nativo(para).constData()) == 0;
}

void LimpaPassagens(const QString& pasta) {
  DIR* d = ::opendir(nativo(pasta).constData());
  if (!d) return;
  while (const dirent* e = ::readdir(d))
    if (std::strstr(e->d_name, MarcaPassagem)) removeSeAbandonada(::dirfd(d), e->d_name);
  ::closedir(d);
}

QString TextoErroArquivo(int erro) {
  if (erro == ENOSPC || erro == EDQUOT) return DiscoCheio;
  return QString::fromLocal8Bit(std::strerror(erro));
}

bool FaltouEspaco(const QString& texto) { return texto.contains(DiscoCheio); }

ArquivoInteiro::ArquivoInteiro(const QString& destino, bool novo) : destino_(destino), novo_(novo) {}

ArquivoInteiro::~ArquivoInteiro() { descarta(); }

void ArquivoInteiro::descarta() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!passagem_.isEmpty()) ::unlink(nativo(passagem_).constData());
  passagem_.clear();
}

bool ArquivoInteiro::falha(int erro) {
  if (erro_.isEmpty()) erro_ = TextoErroArquivo(erro);
  descarta();
  return false;
}

// The file in place keeps its permissions, as a replaced file would; a new one takes the usual.
bool ArquivoInteiro::abre() {
  struct stat atual;
  if (novo_ && ::lstat(nativo(destino_).constData(), &atual) == 0) return falha(EEXIST);
  const bool substitui = !novo_ && ::stat(nativo(destino_).constData(), &atual) == 0;
  const mode_t modo = substitui ? (atual.st_mode & 07777) : 0666;
  LimpaPassagens(QFileInfo(destino_).absolutePath());
  const QString prefixo = destino_ + QLatin1String(MarcaPassagem) + QString::number(::getpid()) + '-';
  for (int tentativa = 0; fd_ < 0; ++tentativa) {
    passagem_ = prefixo + QString::number(QRandomGenerator::global()->generate() % 1000000, 36);
    fd_ = ::open(nativo(passagem_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    if (fd_ < 0 && (errno != EEXIST || tentativa == 100)) {
      passagem_.clear();
      return falha(errno);
    }
  }
  ::flock(fd_, LOCK_EX);  // a file system without locks leaves the process in the name to tell
  if (substitui && ::fchmod(fd_, modo) != 0) return falha(errno);
  return true;
}

bool ArquivoInteiro::grava(const char* dados, qint64 tamanho) {
  if (fd_ < 0) return erro_.isEmpty() ? falha(EBADF) : false;
  while (tamanho > 0) {
    const ssize_t n = ::write(fd_, dados, size_t(tamanho));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return falha(n < 0 ? errno : ENOSPC);
    dados += n;
    tamanho -= n;
    gravados_ += n;
  }
  return true;
}

bool ArquivoInteiro::conclui() {
  if (fd_ < 0) return erro_.isEmpty() ? falha(EBADF) : false;
  if (::fsync(fd_) != 0) return falha(errno);
  struct stat gravado;
  if (::fstat(fd_, &gravado) != 0) return falha(errno);
  // A size short of what was written is data the disk did not take.
  if (gravado.st_size != gravados_) return falha(ENOSPC);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return falha(errno);
  if (!daNome()) return falha(errno);
  passagem_.clear();
  if (const int erro = SincronizaPasta(QFileInfo(destino_).absolutePath()); erro != 0) return falha(erro);
  return true;
}

// A new file's name is taken only while free; a file system that cannot rename so links instead.
bool ArquivoInteiro::daNome() {
  const QByteArray de = nativo(passagem_), para = nativo(destino_);
  if (!novo_) return std::rename(de.constData(), para.constData()) == 0;
  if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL || ::link(de.constData(), para.constData()) != 0) return false;
  ::unlink(de.constData());
  return true;
}

QString GravaArquivoInteiro(const QString& destino, const QByteArray& dados, bool novo) {
  ArquivoInteiro arquivo(destino, novo);
  if (arquivo.abre() && arquivo.grava(dados)) arquivo.conclui();
  return arquivo.erro();
}

QString CopiaArquivoInteiro(const QString& origem, const QString& destino) {
  QFile entrada(origem);
  if (!entrada.open(QIODevice::ReadOnly)) return entrada.errorString();
  ArquivoInteiro saida(destino);
  if (!saida.abre()) return saida.erro();
  while (!entrada.atEnd()) {
    const QByteArray bloco = entrada.read(TamanhoBloco);
    if (bloco.isEmpty()) return entrada.errorString();
    if (!saida.grava(bloco)) return saida.erro();
  }
  if (!saida.conclui()) return saida.erro();
  QFile::setPermissions(destino, entrada.permissions());
  return {};
}

QString SincronizaArquivo(const QString& caminho) {
  const int fd = ::open(nativo(caminho).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return TextoErroArquivo(errno);
  const int erro = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (erro != 0) return TextoErroArquivo(erro);
  if (const int naPasta = SincronizaPasta(QFileInfo(caminho).absolutePath()); naPasta != 0)
    return TextoErroArquivo(naPasta);
  return {};
}
