#pragma once
// The times a server gives its files, read in one frame with the dates the packages carry (the
// desk's local time), from what the server itself says; no offset is ever learnt from the desk's
// clock. MLSD, EPLF and MDTM times are UTC. A LIST time is the server's local time, to the minute;
// some servers answer MDTM in it too (vsftpd with use_localtime=YES). For a server that lists by
// LIST, one file's MDTM against its LIST line places the server: whole quarter hours apart, MDTM
// is UTC and the difference is the server's zone; equal to the minute, both are UTC (vsftpd's
// own default) or both local time, taken as the desk's zone unless evidence tells UTC.
#include <QDateTime>
#include <QList>
#include <optional>

#include "transmission/ListagemFtp.h"

class ConexaoFtp;

class HoraServidor {
 public:
  explicit HoraServidor(ConexaoFtp& ftp);

  // The time of a listed file; a time that is not exact is asked of the server (MDTM) when
  // pergunta. Invalid when the server gave none.
  QDateTime modificado(const ArquivoServidor& arquivo, bool pergunta);
  // A folder's listing, as it came: a file that one reading of its LIST time puts hours ahead of
  // the desk's clock tells that the other reading holds.
  void viuListagem(const QList<ArquivoServidor>& arquivos);

  // Where the server's times lie.
  struct Lugar {
    bool local = false;  // MDTM and LIST in the server's local time, taken as the desk's
    int fuso = 0;        // otherwise: seconds the server's LIST lies ahead of UTC (MDTM)
  };
  // A file's LIST time against its MDTM; nothing when they differ by no time zone.
  static std::optional<Lugar> Situa(const QDateTime& daLista, const QDateTime& doMdtm);

  // Where MDTM equals LIST, whether the server's wall-clock times are UTC (true) or the desk's
  // local time (false), by one piece of evidence; nothing when it does not tell. A file just
  // uploaded: its time near the desk's clock at the upload in one reading, with an hour's margin
  // on both sides, so that a desk's clock minutes off never changes the answer.
  static std::optional<bool> EmUtcPeloEnvio(const QDateTime& doMdtm, const QDateTime& aceitoEm);
  // A listed file: the reading that puts it more than an hour ahead of the desk's clock is wrong.
  static std::optional<bool> EmUtcPeloFuturo(const QDateTime& daLista, const QDateTime& agora);

 private:
  std::optional<bool> emUtc();

  ConexaoFtp& ftp_;
  std::optional<Lugar> lugar_;  // learnt from the first file that can tell it
  std::optional<bool> emUtc_;   // what the evidence told, once it did
  QDateTime envioConferido_;    // the upload already asked about
};
