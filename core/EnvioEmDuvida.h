#pragma once
// The trace of an upload to the distributor while its outcome is not known. The file as it goes
// stays in the work folder under its own name, and a note of that name in the work folder's
// "EmDuvida" says what it was sent for. Both are on the disk before the first byte goes out: a
// session cut short, timed out or killed leaves them, and the next session asks the server before
// anything of the kind goes again. A known outcome, once recorded, removes the note and then the
// file; a file without its note never went out.
#include <QDateTime>
#include <QList>
#include <QString>

struct EnvioEmDuvida {
  static const QString Pedido, Importacao, Devolucao, Mensagem;  // the kinds

  QString arquivo;     // the file's name in the work folder
  QString tipo;        // one of the kinds
  QString referencia;  // what it stands for: the order's key, the management-system file, the work entry, the message
  QString loja;        // 7 digits
  // In UTC, so that neither the desk's zone nor a clock set back or forward moves the wait for
  // the distributor's answer: when the upload began, and the wait counted at the last look.
  QDateTime desde{};
  QDateTime conferido{};  // invalid until a session finds the file gone from the server
  qint64 esperado = 0;  // seconds

  // A file gone from "Entrada" is the distributor's, or was never stored: what has an answer
  // waits that long for it before it may go again.
  static constexpr qint64 EsperaPelaResposta = 24 * 3600;
  // What one look counts at most: a clock put forward never ends the wait at once.
  static constexpr qint64 PassoDaEspera = 12 * 3600;

  // The file synced and the note written whole; empty when both are on the disk, else why not.
  QString anota(const QString& pastaArquivos) const;
  // The note written whole again, with the wait counted so far; empty when done, else why not.
  QString regrava(const QString& pastaArquivos) const;
  // Counts the wait for the answer up to agora (UTC): the time since the last look, nothing for
  // a clock set back, at most PassoDaEspera. True once the wait reached EsperaPelaResposta.
  bool esperaVencida(const QDateTime& agora);
  // The note, then the file.
  static void esquece(const QString& pastaArquivos, const QString& arquivo);
  static bool anotado(const QString& pastaArquivos, const QString& arquivo);
  // The uploads of that kind whose trace the work folder keeps. A note that cannot be read is
  // taken by its name, which holds the kind, the store and, for an order, its key.
  static QList<EnvioEmDuvida> anotados(const QString& pastaArquivos, const QString& tipo);
};

// The name under which an order travels: "CPD" + branch (7) + store (7) + number (11) + ".ZIP".
QString ZipDoPedido(int filial, qint64 loja, qint64 numero);
// The one test of whether the upload of an order is in doubt.
bool PedidoEmDuvida(const QString& pastaArquivos, int filial, qint64 loja, qint64 numero);
