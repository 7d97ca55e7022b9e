/*
 * Rebuilds what a power cut would leave in a folder. The constructor records the folder's first
 * picture: its subfolders, and each file's inode, content and modification time. It also
 * hard-links every file into a work folder under its inode number, so those inodes survive later
 * changes. variaveis hands the folder and work paths to the preloaded recording library, and after
 * the child run le parses the record into events and notes which ones are syncs. restaura replays
 * events up to a chosen sync through estado and clears the folder. It then relinks the kept inodes
 * under the kept names, with their kept content and times.
 */
#include "tests/support/QuedaDeEnergia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace {
QByteArray conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat is used, so a symbolic link gives its own inode, not its target's. The result is empty
// when the path cannot be read.
QString inode(const QString& caminho) {
  struct stat s;
  return ::lstat(QFile::encodeName(caminho).constData(), &s) == 0 ? QString::number(s.st_ino) : QString();
}

QString hora(const QString& caminho) {
  struct stat s;
  if (::lstat(QFile::encodeName(caminho).constData(), &s) != 0) return {};
  // The nanoseconds are zero-padded to nine digits: 5 s and 42 ns give "5.000000042", which
  // poeHora splits back on the dot.
  return QStringLiteral("%1.%2").arg(s.st_mtim.tv_sec).arg(s.st_mtim.tv_nsec, 9, 10, QChar('0'));
}

// Sets both access and modification time to the stored value without following a link. An empty or
// malformed value, as for an inode with no recorded time, leaves the times untouched.
void poeHora(const QString& caminho, const QString& hora) {
  const QStringList partes = hora.split('.');
  if (partes.size() != 2) return;
  const timespec t{partes[0].toLongLong(), partes[1].toLong()};
  const timespec tempos[2] = {t, t};
  ::utimensat(AT_FDCWD, QFile::encodeName(caminho).constData(), tempos, AT_SYMLINK_NOFOLLOW);
}
}  // namespace

QuedaDeEnergia::QuedaDeEnergia(const QString& pasta) : pasta_(QFileInfo(pasta).canonicalFilePath()) {
  // The object's address in hex keeps the work folders of live instances apart within one process.
  // Anything left under the same name is removed first.
  trabalho_ = QDir::tempPath() + QStringLiteral("/queda-") + QString::number(reinterpret_cast<quintptr>(this), 16);
  QDir(trabalho_).removeRecursively();
  QDir().mkpath(trabalho_ + QStringLiteral("/copias"));
  QDir().mkpath(inodes());
  inicial_.pastas << pasta_;
  // Hidden and system entries are included. Symbolic links are recorded as files and are not
  // followed into.
  QDirIterator it(pasta_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
      inicial_.pastas << caminho;
    } else {
      const QString ino = inode(caminho);
      inicial_.arquivos[caminho] = ino;
      inicial_.conteudos[ino] = conteudo(caminho);
      inicial_.horas[ino] = hora(caminho);
      ::link(QFile::encodeName(caminho).constData(), QFile::encodeName(inodes() + ino).constData());
    }
  }
}

QuedaDeEnergia::~QuedaDeEnergia() { QDir(trabalho_).removeRecursively(); }

VariaveisFilho QuedaDeEnergia::variaveis(const QString& biblioteca) const {
  return {{QStringLiteral("LD_PRELOAD"), biblioteca},
          {QStringLiteral("GRAVACOES_PASTA"), pasta_},
          {QStringLiteral("GRAVACOES_REGISTRO"), trabalho_ + QStringLiteral("/registro")},
          {QStringLiteral("GRAVACOES_COPIAS"), trabalho_ + QStringLiteral("/copias")},
          {QStringLiteral("GRAVACOES_INODES"), inodes()}};
}

int QuedaDeEnergia::le() {
  eventos_.clear();
  sincronizacoes_.clear();
  // Each line is tab-separated with a one-letter type first. Lines of any other shape, such as the
  // empty piece after the last newline, are skipped.
  const QList<QByteArray> linhas = conteudo(trabalho_ + QStringLiteral("/registro")).split('\n');
  for (const QByteArray& linha : linhas) {
    const QStringList c = QString::fromUtf8(linha).split('\t');
    if (c.size() < 2 || c[0].size() != 1) continue;
    Evento e{c[0][0].toLatin1(), {}, {}, {}, {}, {}};
    switch (e.tipo) {
      case 'C':
      case 'R':
      case 'L':
      case 'S':
        e.inode = c.value(1);
        e.caminho = c.value(2);
        (e.tipo == 'S' ? e.copia : e.destino) = c.value(3);
        e.hora = c.value(4);
        break;
      default: e.caminho = c.value(1);
    }
    // S and P both count as syncs: sincronizacoes_ keeps their event indexes in order, and
    // restaura numbers them from 1.
    if (e.tipo == 'S' || e.tipo == 'P') sincronizacoes_ << eventos_.size();
    eventos_ << e;
  }
  return sincronizacoes_.size();
}

QString QuedaDeEnergia::pai(const QString& caminho) { return caminho.left(caminho.lastIndexOf('/')); }

// Events up to `ultimo`, each change of a name kept only when its folder was synced after it.
QuedaDeEnergia::Estado QuedaDeEnergia::estado(int ultimo) const {
  Estado e = inicial_;
  for (int i = 0; i <= ultimo && i < eventos_.size(); ++i) {
    const Evento& ev = eventos_[i];
    // R and L change their target name; every other type changes the path itself.
    const QString nome = ev.tipo == 'R' || ev.tipo == 'L' ? ev.destino : ev.caminho;
    // Content changes count at once. A creation empties its inode's content and drops its time, so
    // a file never synced after creation comes back empty. A sync replaces both with the copy and
    // its recorded time.
    if (ev.tipo == 'C') {
      e.conteudos[ev.inode] = QByteArray();
      e.horas.remove(ev.inode);
    }
    if (ev.tipo == 'S') {
      e.conteudos[ev.inode] = conteudo(ev.copia);
      e.horas[ev.inode] = ev.hora;
    }
    if (ev.tipo == 'S' || ev.tipo == 'P') continue;
    // A name change counts only if a later P event, still within ultimo, synced its parent folder.
    // For example, a C of /p/a at event 2 with a P of /p at event 5 counts for ultimo 5 but not
    // for ultimo 4.
    bool duravel = false;
    for (int j = i + 1; j <= ultimo && !duravel; ++j) duravel = eventos_[j].tipo == 'P' && eventos_[j].caminho == pai(nome);
    if (!duravel) continue;
    switch (ev.tipo) {
      case 'C':
      case 'L': e.arquivos[nome] = ev.inode; break;
      case 'R':
        // A rename whose source is a known folder moves the folder entry; otherwise it moves the
        // file's name to the target.
        if (e.pastas.remove(ev.caminho)) {
          e.pastas << nome;
        } else {
          e.arquivos.remove(ev.caminho);
          e.arquivos[nome] = ev.inode;
        }
        break;
      case 'U': e.arquivos.remove(nome); break;
      case 'D': e.pastas << nome; break;
      case 'X': e.pastas.remove(nome); break;
    }
  }
  return e;
}

void QuedaDeEnergia::restaura(int sincronizacao) const {
  // Sync n is entry n-1 of sincronizacoes_. For 0 or an index past the end, value gives -1, so
  // estado replays nothing and the first picture comes back.
  const Estado e = estado(sincronizacoes_.value(sincronizacao - 1, -1));
  QDir pasta(pasta_);
  // Every entry in the folder is removed first, so the result holds only what estado kept.
  for (const QString& nome : pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QFileInfo info(pasta.filePath(nome));
    if (info.isDir() && !info.isSymLink())
      QDir(info.filePath()).removeRecursively();
    else
      QFile::remove(info.filePath());
  }
  // A name whose folder did not last is lost with it.
  const auto alcancavel = [&](const QString& caminho) {
    // Walks the parents up to, but not including, pasta_ itself. A parent that is not a kept
    // folder means the entry is not recreated.
    for (QString p = pai(caminho); p.size() > pasta_.size(); p = pai(p))
      if (!e.pastas.contains(p)) return false;
    return true;
  };
  QStringList pastas(e.pastas.begin(), e.pastas.end());
  // Sorting puts a parent path, a prefix of its children, before them, so mkdir finds the parent
  // already made.
  std::sort(pastas.begin(), pastas.end());
  for (const QString& p : pastas)
    if (p.startsWith(pasta_ + '/') && alcancavel(p)) QDir().mkdir(p);
  for (auto it = e.arquivos.cbegin(); it != e.arquivos.cend(); ++it) {
    if (!it.key().startsWith(pasta_ + '/') || !alcancavel(it.key())) continue;
    const QString guardado = inodes() + it.value();
    // The stored inode is rewritten in place only when its content differs from the chosen state.
    // Truncating keeps the same inode number.
    if (conteudo(guardado) != e.conteudos.value(it.value()) || !QFile::exists(guardado)) {
      QFile f(guardado);
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(e.conteudos.value(it.value()));
    }
    // The times are set on the stored inode before linking. The name then shares that inode and
    // its times, as the same file the disk held before the cut.
    poeHora(guardado, e.horas.value(it.value()));
    ::link(QFile::encodeName(guardado).constData(), QFile::encodeName(it.key()).constData());
  }
}
