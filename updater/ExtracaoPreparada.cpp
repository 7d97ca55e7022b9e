/*
 * Extracts the package entries that match a mask into a QTemporaryDir named ".PRenova-" plus six
 * characters inside the destination folder, and gathers the file steps a swap relies on: rename
 * then sync, sync by descriptor, keeping a copy by hard link or whole copy, putting a kept copy
 * under the set-aside name, and a write probe. Leftover extraction folders are found by the same
 * name pattern, so the cleanup removes those and nothing else.
 */
#include "updater/ExtracaoPreparada.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "core/ArquivoInteiro.h"
#include "core/Pacotes.h"

namespace {
const QString Prefixo = QStringLiteral(".PRenova-");
}

ExtracaoPreparada::ExtracaoPreparada(const QString& pacote, const QString& destino, const QString& mascara)
    : dir_(destino + Prefixo + QStringLiteral("XXXXXX")) {
  if (!dir_.isValid())
    erro_ = QStringLiteral("não foi possível criar uma pasta temporária em %1: %2").arg(destino, dir_.errorString());
  else
    erro_ = DescompactaArquivo(pacote, pasta(), mascara);
}

QStringList ExtracaoPreparada::arquivos() const {
  return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString ExtracaoPreparada::arquivo(const QString& nome) const {
  const QStringList nomes = arquivos();
  // An exact name wins over a case-insensitive one: asked for "A.DB" with both "a.db" and "A.DB"
  // extracted, "A.DB" is returned.
  if (nomes.contains(nome)) return pasta() + nome;
  for (const QString& n : nomes)
    if (n.compare(nome, Qt::CaseInsensitive) == 0) return pasta() + n;
  return {};
}

bool SubstituiArquivo(const QString& de, const QString& para) {
  if (!Renomeia(de, para)) return false;
  // The rename reaches the disk only once the folder's entries are synced; false here can mean the
  // rename already happened.
  return Sincroniza(QFileInfo(para).absolutePath());
}

bool Existe(const QString& caminho) {
  struct stat s;
  return ::lstat(QFile::encodeName(caminho).constData(), &s) == 0;
}

bool Sincroniza(const QString& caminho) {
  // A read-only descriptor is enough for fsync on Linux and also lets a folder be opened.
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool feito = ::fsync(fd) == 0;
  ::close(fd);
  return feito;
}

bool PastaDePreparo(const QString& nome) {
  static const QRegularExpression preparo(QStringLiteral("^\\.PRenova-[A-Za-z0-9]{6}$"));
  return preparo.match(nome).hasMatch();
}

void RemovePreparosAbandonados(const QString& pasta) {
  // NoSymLinks keeps removeRecursively from following a link elsewhere, and PastaDePreparo drops
  // prefix matches such as ".PRenova-gravacao" that lack the six-character form.
  for (const QString& nome : QDir(pasta).entryList({Prefixo + '*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
    if (PastaDePreparo(nome)) QDir(QDir(pasta).filePath(nome)).removeRecursively();
}

namespace {
// Errors that mean links are refused here: EXDEV across mounts, EMLINK at the link limit, EPERM,
// EOPNOTSUPP or ENOSYS where the file system has none.
bool semLinks(int erro) { return erro == EPERM || erro == EOPNOTSUPP || erro == ENOSYS || erro == EMLINK || erro == EXDEV; }
}  // namespace

QString GuardaAnterior(const QString& arquivo, const QString& guarda) {
  if (::link(QFile::encodeName(arquivo).constData(), QFile::encodeName(guarda).constData()) == 0) return {};
  // Any other error, such as EEXIST for a guard name already taken, is returned without trying a
  // copy.
  if (!semLinks(errno)) return TextoErroArquivo(errno);
  return CopiaArquivoInteiro(arquivo, guarda);
}

// A journal left beside the earlier copy would be rolled back into this one.
QString PoeAnterior(const QString& guardado, const QString& guarda) {
  const QString diario = guarda + QStringLiteral("-journal");
  if (Existe(diario) && !QFile::remove(diario)) return QStringLiteral("não foi possível remover %1").arg(diario);
  return SubstituiArquivo(guardado, guarda) ? QString() : TextoErroArquivo(errno);
}

QString RecusaGravacao(const QString& pasta) {
  const QByteArray prova = QFile::encodeName(pasta + Prefixo + QStringLiteral("gravacao"));
  // O_TRUNC lets a probe left by a killed run be reopened rather than fail; it is unlinked at
  // once.
  const int fd = ::open(prova.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  ::unlink(prova.constData());
  return {};
}
