#include "updater/EsperaChamador.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>

#include "core/Sistema.h"
#include "core/platform/ProcessoVigiado.h"

namespace {
enum class Executavel { DoPrograma, DeOutro, Saindo };

bool zumbi(long pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray linha = stat.readAll();
  // "pid (name) state ...": the name may hold blanks and parentheses.
  const qsizetype fim = linha.lastIndexOf(')');
  return fim >= 0 && linha.mid(fim + 1).trimmed().startsWith('Z');
}

// A process on its way out has already dropped its program file, or is a zombie until its last
// thread ends: it is still the one to wait for. A link that may not be read belongs to another
// user's process.
Executavel executavel(long pid, const QString& programa) {
  if (zumbi(pid)) return Executavel::Saindo;
  char alvo[PATH_MAX];
  const ssize_t n = ::readlink(QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit().constData(), alvo, sizeof alvo);
  if (n < 0) return errno == ENOENT ? Executavel::Saindo : Executavel::DeOutro;
  if (n == sizeof alvo) return Executavel::DeOutro;
  const QString executavel = QFileInfo(QFile::decodeName(QByteArray(alvo, int(n)))).canonicalFilePath();
  return !executavel.isEmpty() && executavel == QFileInfo(programa).canonicalFilePath() ? Executavel::DoPrograma
                                                                                          : Executavel::DeOutro;
}
}  // namespace

ResultadoEspera EsperaChamador(const QString& pid, const QString& programa) {
  if (pid == SemChamadorAEsperar) return ResultadoEspera::SemChamador;
  bool numero = false;
  const qlonglong id = pid.toLongLong(&numero);
  if (!numero || id <= 1 || id > INT_MAX) return ResultadoEspera::IdInvalido;
  // The descriptor pins the process: the check below and the wait concern the same one.
  const ProcessoVigiado processo(id);
  if (processo.terminou()) return ResultadoEspera::JaTerminou;
  if (executavel(long(id), programa) == Executavel::DeOutro) return ResultadoEspera::OutroPrograma;
  processo.terminou(-1);
  return ResultadoEspera::Esperou;
}

QString TextoEspera(ResultadoEspera resultado, const QString& pid, const QString& programa) {
  switch (resultado) {
    case ResultadoEspera::Esperou:
    case ResultadoEspera::SemChamador: return {};
    case ResultadoEspera::JaTerminou:
      return QStringLiteral("Atualização: o processo %1 já havia terminado").arg(pid);
    case ResultadoEspera::OutroPrograma:
      return QStringLiteral("Atualização: o processo %1 não é o programa %2 e não foi esperado").arg(pid, programa);
    case ResultadoEspera::IdInvalido:
      return QStringLiteral("Atualização: identificação de processo inválida: %1").arg(pid);
  }
  return {};
}
