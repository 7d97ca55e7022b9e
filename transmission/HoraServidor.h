#pragma once
// The times a server gives its files, read in one frame with the dates the packages carry (the
// desk's local time), from what the server itself says; the desk's clock plays no part. MLSD,
// EPLF and MDTM times are UTC. A LIST time is the server's local time, to the minute; some
// servers answer MDTM in it too (vsftpd with use_localtime=YES). For a server that lists by LIST,
// one file's MDTM against its LIST line places the server: equal to the minute, both are local
// time, taken as the desk's zone; whole quarter hours apart, MDTM is UTC and the difference is
// the server's zone.
#include <QDateTime>
#include <optional>

#include "transmission/ListagemFtp.h"

class ConexaoFtp;

class HoraServidor {
 public:
  explicit HoraServidor(ConexaoFtp& ftp);

  // The time of a listed file; a time that is not exact is asked of the server (MDTM) when
  // pergunta. Invalid when the server gave none.
  QDateTime modificado(const ArquivoServidor& arquivo, bool pergunta);

  // Where the server's times lie.
  struct Lugar {
    bool local = false;  // MDTM and LIST in the server's local time, taken as the desk's
    int fuso = 0;        // otherwise: seconds the server's LIST lies ahead of UTC (MDTM)
  };
  // A file's LIST time against its MDTM; nothing when they differ by no time zone.
  static std::optional<Lugar> Situa(const QDateTime& daLista, const QDateTime& doMdtm);

 private:
  ConexaoFtp& ftp_;
  std::optional<Lugar> lugar_;  // learnt from the first file that can tell it
};
