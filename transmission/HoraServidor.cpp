#include "transmission/HoraServidor.h"

#include <cstdlib>

#include "transmission/ConexaoFtp.h"

namespace {
constexpr int QuartoDeHora = 15 * 60;
constexpr int MaiorFuso = 14 * 3600;

// A server's wall-clock time, kept as if UTC, in the desk's own zone.
QDateTime naHoraLocal(const QDateTime& relogio) {
  return relogio.isValid() ? QDateTime(relogio.date(), relogio.time(), Qt::LocalTime) : relogio;
}
}  // namespace

HoraServidor::HoraServidor(ConexaoFtp& ftp) : ftp_(ftp) {}

std::optional<HoraServidor::Lugar> HoraServidor::Situa(const QDateTime& daLista, const QDateTime& doMdtm) {
  if (!daLista.isValid() || !doMdtm.isValid()) return std::nullopt;
  // LIST gives the minute only.
  const QDateTime mdtmNoMinuto = doMdtm.addSecs(-doMdtm.time().second()).addMSecs(-doMdtm.time().msec());
  const qint64 diferenca = mdtmNoMinuto.secsTo(daLista);
  if (diferenca % QuartoDeHora != 0 || std::abs(diferenca) > MaiorFuso) return std::nullopt;
  return diferenca == 0 ? Lugar{true, 0} : Lugar{false, int(diferenca)};
}

QDateTime HoraServidor::modificado(const ArquivoServidor& arquivo, bool pergunta) {
  if (arquivo.horaExata) return arquivo.modificado;
  const QDateTime mdtm = pergunta ? ftp_.consulta(arquivo.bruto).modificado : QDateTime();
  if (!lugar_ && !arquivo.soDia) lugar_ = Situa(arquivo.modificado, mdtm);
  if (lugar_ && lugar_->local) return naHoraLocal(mdtm.isValid() ? mdtm : arquivo.modificado);
  if (mdtm.isValid()) return mdtm;
  // Without MDTM, the server's local time: its zone when known, the desk's otherwise.
  return lugar_ ? arquivo.modificado.addSecs(-lugar_->fuso) : naHoraLocal(arquivo.modificado);
}
