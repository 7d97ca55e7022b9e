#pragma once
// The server's clock against the desk's. MDTM and LIST should give UTC, but some servers answer
// in their own local time (vsftpd with use_localtime=YES, Debian's default): a package made an
// hour ago in Brasília would read as four hours old. The time the server gives a file it has
// just received, against the desk's clock at that moment, tells how far the server's times are
// from UTC; the offset learnt is kept for the server's later sessions, which may send nothing.
#include <QDateTime>
#include <QString>
#include <optional>

#include "transmission/EstadoTransmissao.h"

class ConexaoFtp;

class RelogioServidor {
 public:
  RelogioServidor(ConexaoFtp& ftp, EstadoTransmissao& estado);

  // After a file of the current server folder was sent: asks the server for its time, once in a
  // session.
  void aprendeDoEnvio(const QString& nome);
  // A time the server gave, in UTC.
  QDateTime emUtc(const QDateTime& doServidor) const;

  // How far a server time of a file received when the desk's clock read agora lies from UTC,
  // in whole quarter hours (the steps of time zones), so that the time the transfer took and a
  // small drift of either clock do not count; none when it is no time zone (over 14 hours).
  static std::optional<int> Diferenca(const QDateTime& doServidor, const QDateTime& agora);

 private:
  QString servidor() const;

  ConexaoFtp& ftp_;
  EstadoTransmissao& estado_;
  bool aprendido_ = false;
};
