#pragma once
// What the session and its parts (uploads, downloads, relay) share, held once by the session:
// the connection, the store table, the memo, the counters, the timers and the stop flag.
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

#include "transmission/ConexaoFtp.h"
#include "transmission/ConfiguracaoDistribuidor.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/HoraServidor.h"

class Database;
class Table;

// The distributor's folder of packages for the stores, each store's own folder in it.
inline const QString PastaSaida = QStringLiteral("Saida");

// A step that fails with the text to show.
class ErroSessao : public std::runtime_error {
 public:
  explicit ErroSessao(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

class ContextoSessao {
 public:
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void AdicionaLinha(const QString& texto) = 0;
    virtual void MostraArquivo(const QString& nome) = 0;
    virtual void MostraProgresso(qint64 posicao, qint64 maximo) = 0;
    virtual void HabilitaParar(bool habilitado) = 0;
    virtual void Anima(bool animando) = 0;
  };
  class Fim {};  // the session ends without a text

  ContextoSessao(Database& banco, Janela& janela, EstadoTransmissao& estado);
  ~ContextoSessao();

  // Appends to the memo unless its last line is already the text.
  void AdicionaAcao(const QString& texto);
  void Informa(const QString& texto);  // shown and logged
  void encerraSeParado();              // the session ends when stopped or the program is ending
  void esperaMensagens();
  void pausa();  // between two looks for a package still awaited
  void entraPasta(const QString& pasta);
  // The value of the first work-list entry of that name.
  std::optional<QString> proximoComando(const QString& nome) const;
  void removeComando(const QString& nome);
  // Of the store row the store table stands on.
  QString codigoLoja() const;
  QDateTime dataDoCampo(const char* campo) const;

  static bool terminando();  // the program is closing
  // Switching the wait timer on while it runs does not start its interval again.
  void ligaTimeOut();

  Database& banco;
  Janela& janela;
  EstadoTransmissao& estado;
  bool PermaneceConectado = false;
  QString DiretorioArquivos;    // ends with "/"
  QDateTime AtualizacaoPrecos;  // catalogue date of the store selected in the main window
  ConfiguracaoDistribuidor config;
  std::atomic<bool> parar{false};  // before the connection, which watches it from its thread
  ConexaoFtp ftp;
  HoraServidor horaServidor;
  QTimer timeOut;      // 180 s: ends a wait that brings nothing
  QTimer timerStatus;  // 1 s: dial-up status poll
  bool linhaDedicada = false;
  QString erro;
  int enviados = 0, recebidos = 0;
  qint64 tamanhoTransferencia = 0;
  std::unique_ptr<Table> clientes;

 private:
  std::optional<QString> ultimaAcao_;
};
