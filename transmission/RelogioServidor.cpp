/*
 * Converts times the FTP server gives into UTC by subtracting an offset kept per "host:port". The
 * offset is learnt at most once a session in aprendeDoEnvio, by comparing the server's time for a
 * file just sent with the machine's UTC clock. Known offsets are read from the ini file on first
 * use and written back only when a newly learnt value differs.
 */
#include "transmission/RelogioServidor.h"

#include <cmath>

#include "core/ArquivoIni.h"
#include "core/Programa.h"
#include "transmission/ConexaoFtp.h"

namespace {
constexpr int QuartoDeHora = 15 * 60;
constexpr int MaiorFuso = 14 * 3600;
const QString Secao = QStringLiteral("Diferencas");

QString arquivo() { return PastaPrograma() + QStringLiteral("RelogioServidor.ini"); }

// Also screens offsets read from the ini file, so a hand-edited value that is not a quarter-hour
// step or exceeds 14 hours is ignored.
bool ehFuso(int segundos) { return segundos % QuartoDeHora == 0 && std::abs(segundos) <= MaiorFuso; }
}  // namespace

RelogioServidor::RelogioServidor(ConexaoFtp& ftp) : ftp_(ftp) {}

std::optional<int> RelogioServidor::Diferenca(const QDateTime& doServidor, const QDateTime& agora) {
  if (!doServidor.isValid() || !agora.isValid()) return std::nullopt;
  // Example: agora 12:00:00 UTC, server says 09:00:40; secsTo gives -10760 s, divided by 900 is
  // -11.96, rounded to -12, so the offset is -10800 (three hours behind).
  const int diferenca = int(std::lround(double(agora.secsTo(doServidor)) / QuartoDeHora)) * QuartoDeHora;
  if (!ehFuso(diferenca)) return std::nullopt;
  return diferenca;
}

QString RelogioServidor::servidor() const {
  return ftp_.acesso().servidor + u':' + QString::number(ftp_.acesso().porta);
}

const QHash<QString, int>& RelogioServidor::conhecidas() const {
  if (!conhecidas_) {
    conhecidas_.emplace();
    ArquivoIni ini;
    ini.carrega(arquivo());
    for (const ArquivoIni::Entrada& e : ini.entradas(Secao)) {
      bool ok = false;
      const int segundos = e.valor.toInt(&ok);
      // On a duplicate key the first valid entry wins; unparsable values are skipped.
      if (ok && ehFuso(segundos) && !conhecidas_->contains(e.chave)) conhecidas_->insert(e.chave, segundos);
    }
  }
  return *conhecidas_;
}

void RelogioServidor::aprendeDoEnvio(const QString& nome) {
  // The flag is set before asking, so a failed or unusable answer is not retried in the same
  // session.
  if (perguntado_) return;
  perguntado_ = true;
  // The machine's own clock, not the one the files sent carry: the server's is a real one.
  const QDateTime agora = QDateTime::currentDateTimeUtc();
  const std::optional<int> diferenca = Diferenca(ftp_.consulta(nome.toUtf8()).modificado, agora);
  if (!diferenca) return;
  // With nothing stored, a learnt offset of zero also matches, so the file is not written
  // needlessly.
  if (conhecidas().value(servidor(), 0) == *diferenca) return;
  // conhecidas() has just created the optional, so dereferencing it is valid here.
  conhecidas_->insert(servidor(), *diferenca);
  ArquivoIni ini;
  ini.carrega(arquivo());
  ini.defineValor(Secao, servidor(), QString::number(*diferenca));
  ini.grava(arquivo());
}

QDateTime RelogioServidor::emUtc(const QDateTime& doServidor) const {
  if (!doServidor.isValid()) return doServidor;
  // Example: with -10800 stored, 09:00:40 becomes 12:00:40; an unknown server gets zero and the
  // time is unchanged.
  return doServidor.addSecs(-conhecidas().value(servidor(), 0));
}
