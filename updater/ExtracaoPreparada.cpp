#include "updater/ExtracaoPreparada.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
  if (nomes.contains(nome)) return pasta() + nome;
  for (const QString& n : nomes)
    if (n.compare(nome, Qt::CaseInsensitive) == 0) return pasta() + n;
  return {};
}

bool SubstituiArquivo(const QString& de, const QString& para) {
  return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}

bool Sincroniza(const QString& caminho) {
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
  for (const QString& nome : QDir(pasta).entryList({Prefixo + '*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
    if (PastaDePreparo(nome)) QDir(QDir(pasta).filePath(nome)).removeRecursively();
}

namespace {
const QString SufixoDiario = QStringLiteral("-journal");

bool ocupado(const QString& caminho) {
  return QFileInfo(caminho).exists() || QFileInfo(caminho).isSymLink() || QFileInfo::exists(caminho + SufixoDiario);
}
}  // namespace

// A journal left beside the file goes with it: beside the next file of that name it would be
// rolled back into the wrong table.
bool LiberaNome(const QString& caminho) {
  if (!ocupado(caminho)) return true;
  int n = 1;
  while (ocupado(caminho + '.' + QString::number(n))) ++n;
  const QString livre = caminho + '.' + QString::number(n);
  if (QFileInfo::exists(caminho + SufixoDiario) && !QFile::rename(caminho + SufixoDiario, livre + SufixoDiario)) return false;
  return !QFileInfo(caminho).exists() || QFile::rename(caminho, livre);
}

namespace {
bool semLinks(int erro) { return erro == EPERM || erro == EOPNOTSUPP || erro == ENOSYS || erro == EMLINK || erro == EXDEV; }

// Written under a passing name and synced before it takes its own: a name never holds half a copy.
// Empty when done, else why not.
QString copiaInteira(const QString& de, const QString& para) {
  const QString passagem = para + QStringLiteral(".copia");
  QFile origem(de), copia(passagem);
  QString erro;
  if (!origem.open(QIODevice::ReadOnly)) erro = origem.errorString();
  else if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate)) erro = copia.errorString();
  for (QByteArray bloco; erro.isEmpty() && !(bloco = origem.read(1 << 20)).isEmpty();)
    if (copia.write(bloco) != bloco.size()) erro = copia.errorString();
  if (erro.isEmpty() && origem.error() != QFileDevice::NoError) erro = origem.errorString();
  if (erro.isEmpty() && (!copia.flush() || ::fsync(copia.handle()) != 0)) erro = copia.errorString();
  copia.setPermissions(origem.permissions());
  copia.close();
  if (erro.isEmpty() && !SubstituiArquivo(passagem, para)) erro = QString::fromLocal8Bit(std::strerror(errno));
  if (!erro.isEmpty()) QFile::remove(passagem);
  return erro;
}
}  // namespace

QString GuardaAnterior(const QString& arquivo, const QString& guarda) {
  if (!LiberaNome(guarda)) return QStringLiteral("o nome está ocupado e não pôde ser liberado");
  if (::link(QFile::encodeName(arquivo).constData(), QFile::encodeName(guarda).constData()) == 0) return {};
  if (!semLinks(errno)) return QString::fromLocal8Bit(std::strerror(errno));
  return copiaInteira(arquivo, guarda);
}

QString RecusaGravacao(const QString& pasta) {
  const QByteArray prova = QFile::encodeName(pasta + Prefixo + QStringLiteral("gravacao"));
  const int fd = ::open(prova.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  ::unlink(prova.constData());
  return {};
}
