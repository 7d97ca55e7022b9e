#include "transmission/RelogioServidor.h"

#include <cmath>

#include "transmission/ConexaoFtp.h"

namespace {
constexpr int QuartoDeHora = 15 * 60;
constexpr int MaiorFuso = 14 * 3600;
}  // namespace

RelogioServidor::RelogioServidor(ConexaoFtp& ftp, EstadoTransmissao& estado) : ftp_(ftp), estado_(estado) {}

std::optional<int> RelogioServidor::Diferenca(const QDateTime& doServidor, const QDateTime& agora) {
  if (!doServidor.isValid() || !agora.isValid()) return std::nullopt;
  const double segundos = double(agora.secsTo(doServidor));
  const int diferenca = int(std::lround(segundos / QuartoDeHora)) * QuartoDeHora;
  if (std::abs(diferenca) > MaiorFuso) return std::nullopt;
  return diferenca;
}

QString RelogioServidor::servidor() const {
  return ftp_.acesso().servidor + u':' + QString::number(ftp_.acesso().porta);
}

void RelogioServidor::aprendeDoEnvio(const QString& nome) {
  if (aprendido_) return;
  // The desk's own clock, not the one the files sent carry: the server's is a real one.
  const QDateTime agora = QDateTime::currentDateTimeUtc();
  const QDateTime doServidor = ftp_.consulta(nome.toUtf8()).modificado;
  if (const std::optional<int> diferenca = Diferenca(doServidor, agora)) {
    estado_.DiferencaRelogio[servidor()] = *diferenca;
    aprendido_ = true;
  }
}

QDateTime RelogioServidor::emUtc(const QDateTime& doServidor) const {
  if (!doServidor.isValid()) return doServidor;
  return doServidor.addSecs(-estado_.DiferencaRelogio.value(servidor(), 0));
}
