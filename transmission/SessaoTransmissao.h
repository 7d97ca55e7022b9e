#pragma once
// One session with the distributor on the window thread: connection over a dedicated line or
// a dial-up entry made for the occasion, FTP login, then the uploads, the downloads and the
// management-system relay in that order, and the end that reports what went each way. The window
// only shows it, through Janela.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>
#include <memory>

#include "core/platform/Discador.h"
#include "transmission/ContextoSessao.h"
#include "transmission/EnviosSessao.h"
#include "transmission/RecebimentosSessao.h"
#include "transmission/TrocaGerencial.h"

class Database;
class Table;

class SessaoTransmissao {
  // First: the members below refer to it.
  ContextoSessao c_;
  EnviosSessao envios_;
  RecebimentosSessao recebimentos_;
  TrocaGerencial troca_;

 public:
  using Janela = ContextoSessao::Janela;

  SessaoTransmissao(Database& banco, Janela& janela, EstadoTransmissao& estado);
  ~SessaoTransmissao();

  bool& PermaneceConectado;
  QString& DiretorioArquivos;    // ends with "/"
  QDateTime& AtualizacaoPrecos;  // catalogue date of the store selected in the main window

  // The whole session; the error text (empty: the window may close). A failure to open the
  // session's first tables escapes.
  QString ExecutaTransmissao();

  // Appends to the memo unless its last line is already the text.
  void AdicionaAcao(const QString& texto);
  void Para() { c_.parar = true; }
  bool parado() const { return c_.parar; }
  int enviados() const { return c_.enviados; }

  void timeOutTimer();
  void timerStatusTimer();
  void rasconStateEvent(const EstadoDiscagem& estado);
  // The dial-up connection hung up after the session (window closing, failed session).
  void DesligaDiscagem();

  QTimer& timeOut;      // 180 s: ends a wait that brings nothing
  QTimer& timerStatus;  // 1 s: dial-up status poll

 private:
  void abreTabelas();
  void etapas();
  void conectaDiscagem();
  bool criaEntradaDiscagem(QString& erro);
  ProxyFtp leProxy() const;  // host, port and account only when there is an address
  void conectaServidor();
  void terminaNormalmente(bool contagens);
  void sempre();

  bool rasConectado_ = false;
  ConexaoDiscada discada_ = 0, consultada_ = 0;
  QList<ConexaoDiscada> ultimasAtivas_;
  int ultimaChaveEstado_ = 0;
  QString versao_;
  std::unique_ptr<Table> parametros_;
};
