#include "transmission/HoraServidor.h"

#include <cstdlib>

#include "core/db/Conversoes.h"
#include "transmission/ConexaoFtp.h"

namespace {
constexpr int QuartoDeHora = 15 * 60;
constexpr int MaiorFuso = 14 * 3600;
constexpr int Margem = 3600;

bool perto(const QDateTime& a, const QDateTime& b) { return std::abs(a.secsTo(b)) < Margem; }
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

std::optional<bool> HoraServidor::EmUtcPeloEnvio(const QDateTime& doMdtm, const QDateTime& aceitoEm) {
  if (!doMdtm.isValid() || !aceitoEm.isValid()) return std::nullopt;
  const QDateTime comoLocal = MomentoLocal(doMdtm);
  // Readings less than two hours apart leave no margin between them.
  if (std::abs(comoLocal.secsTo(doMdtm)) < 2 * Margem) return std::nullopt;
  if (perto(doMdtm, aceitoEm)) return true;
  if (perto(comoLocal, aceitoEm)) return false;
  return std::nullopt;
}

std::optional<bool> HoraServidor::EmUtcPeloFuturo(const QDateTime& daLista, const QDateTime& agora) {
  if (!daLista.isValid()) return std::nullopt;
  const bool utcAdiante = agora.secsTo(daLista) > Margem;
  const bool localAdiante = agora.secsTo(MomentoLocal(daLista)) > Margem;
  if (utcAdiante == localAdiante) return std::nullopt;
  return localAdiante;
}

void HoraServidor::viuListagem(const QList<ArquivoServidor>& arquivos) {
  const QDateTime agora = QDateTime::currentDateTimeUtc();
  for (const ArquivoServidor& arquivo : arquivos) {
    if (emUtc_) return;
    if (!arquivo.horaExata && !arquivo.soDia && !arquivo.ilegivel)
      emUtc_ = EmUtcPeloFuturo(arquivo.modificado, agora);
  }
}

// The file the session uploaded last, asked once: only a desk whose zone lies hours from UTC can
// tell the two readings apart by it.
std::optional<bool> HoraServidor::emUtc() {
  const std::optional<ConexaoFtp::Envio>& envio = ftp_.ultimoEnvio();
  if (emUtc_ || !envio || envio->aceitoEm == envioConferido_ ||
      std::abs(QDateTime::currentDateTime().offsetFromUtc()) < 2 * Margem)
    return emUtc_;
  envioConferido_ = envio->aceitoEm;
  const QString pasta = ftp_.pastaAtual();
  if (!ftp_.mudaPasta(envio->pasta).isEmpty()) return emUtc_;
  emUtc_ = EmUtcPeloEnvio(ftp_.consulta(envio->nome).modificado, envio->aceitoEm);
  ftp_.mudaPasta(pasta);
  return emUtc_;
}

QDateTime HoraServidor::modificado(const ArquivoServidor& arquivo, bool pergunta) {
  if (arquivo.horaExata) return arquivo.modificado;
  const QDateTime mdtm = pergunta ? ftp_.consulta(arquivo.bruto).modificado : QDateTime();
  if (!lugar_ && !arquivo.soDia) lugar_ = Situa(arquivo.modificado, mdtm);
  // Equal readings: UTC both, when the evidence says so.
  if (lugar_ && lugar_->local && emUtc().value_or(false)) lugar_ = Lugar{false, 0};
  if (lugar_ && lugar_->local) return MomentoLocal(mdtm.isValid() ? mdtm : arquivo.modificado);
  if (mdtm.isValid()) return mdtm;
  // Without MDTM, the server's local time: its zone when known, the desk's otherwise.
  return lugar_ ? arquivo.modificado.addSecs(-lugar_->fuso) : MomentoLocal(arquivo.modificado);
}
