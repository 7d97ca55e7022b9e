#pragma once
// The dial-up layer. No modem can be dialled on this platform, so a stand-in serves until
// another implementation is installed.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct DispositivoDiscagem {
  QString nome;
  QString tipo;  // "modem", "isdn" ...
};

// A phonebook entry: a phone entry over one device, framing PPP, TCP/IP only, never idle-hung.
struct EntradaDiscagem {
  QString nome;
  QString telefone;
  QString dispositivo;
  QString tipoDispositivo = QStringLiteral("MODEM");
};

// A state notification of a dial-up connection. `origem` is 0 for the dial's own notifications,
// 1 for the answer to a status request, 2 while waiting for a hang-up.
struct EstadoDiscagem {
  int codigo = 0;
  QString texto;
  int subEntrada = 0;
  int origem = 0;
};

using ConexaoDiscada = quintptr;

class Discador {
 public:
  virtual ~Discador() = default;

  // The devices in the platform's order; false when the list cannot be read.
  virtual bool listaDispositivos(QList<DispositivoDiscagem>& dispositivos) = 0;

  // Whether dial-up connections can be made at all; `status` says why not.
  virtual bool suportePresente(QString& status) = 0;
  virtual bool entradaExiste(const QString& nome) = 0;
  virtual bool apagaEntrada(const QString& nome, QString& status) = 0;
  // Writes the entry (replacing one of that name) and then its credentials.
  virtual bool gravaEntrada(const EntradaDiscagem& entrada, const QString& usuario, const QString& senha,
                            QString& status) = 0;
  virtual QString telefoneDaEntrada(const QString& nome) = 0;
  // Starts dialling; state notifications arrive through aoMudarEstado on the window thread.
  virtual bool disca(const QString& nome, ConexaoDiscada& conexao, QString& status) = 0;
  virtual QList<ConexaoDiscada> conexoesAtivas() = 0;  // at most 8
  virtual void pedeEstado(ConexaoDiscada conexao) = 0;  // answered as a notification of origin 1
  // Hangs up and waits at most `esperaMs` for the line to close.
  virtual void desliga(ConexaoDiscada conexao, int esperaMs) = 0;

  std::function<void(const EstadoDiscagem&)> aoMudarEstado;

  static Discador& atual();
  static void instala(std::unique_ptr<Discador> discador);  // null: back to the stand-in
};
