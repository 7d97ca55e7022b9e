#pragma once
// The server's clock against the desk's. MDTM and LIST should give UTC, but some servers answer
// in their own local time (vsftpd with use_localtime=YES, Debian's default): a package made an
// hour ago in Brasília would read as four hours old. The time the server gives a file it has
// just received, against the desk's clock at that moment, tells how far the server's times lie
// from UTC. The offset learnt is kept beside the programs ("RelogioServidor.ini", by server), so
// that a later session that sends nothing, of this program or of the next start, compares right.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

class ConexaoFtp;

class RelogioServidor {
 public:
  explicit RelogioServidor(ConexaoFtp& ftp);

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
  QString servidor() const;  // "host:port"
  const QHash<QString, int>& conhecidas() const;

  ConexaoFtp& ftp_;
  mutable std::optional<QHash<QString, int>> conhecidas_;  // read on first use
  bool perguntado_ = false;
};
