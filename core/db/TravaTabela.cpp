/*
 * Takes an flock lock on a per-name file in a ".travas" folder beside the table, shared or
 * exclusive, and holds it through an open descriptor. A move hands the descriptor over and leaves
 * the source at -1, and closing the descriptor frees the lock.
 */
#include "core/db/TravaTabela.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "core/db/ErroBanco.h"

TravaTabela::TravaTabela(const QString& arquivo, bool exclusiva) {
  const QFileInfo info(arquivo);
  const QString pasta = info.absolutePath() + QStringLiteral("/.travas");
  QDir().mkpath(pasta);
  // The lock name is the upper-cased file name plus ".LCK", so "clientes.db" and "CLIENTES.DB" in
  // one folder share one lock.
  const QByteArray caminho = (pasta + '/' + info.fileName().toUpper() + QStringLiteral(".LCK")).toLocal8Bit();
  fd_ = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;  // a read-only folder: no lock to take, the engine's own locks still hold
  // LOCK_NB makes a conflicting holder throw at once instead of waiting; the descriptor is closed
  // before the throw.
  if (::flock(fd_, (exclusiva ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    libera();
    throw ErroTabelaOcupada(arquivo);
  }
}

TravaTabela::~TravaTabela() { libera(); }

TravaTabela::TravaTabela(TravaTabela&& outra) noexcept : fd_(std::exchange(outra.fd_, -1)) {}

TravaTabela& TravaTabela::operator=(TravaTabela&& outra) noexcept {
  if (this != &outra) {
    libera();
    fd_ = std::exchange(outra.fd_, -1);
  }
  return *this;
}

void TravaTabela::libera() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
