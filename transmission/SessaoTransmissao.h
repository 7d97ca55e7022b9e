#pragma once
// One session with the distributor on the window thread: connection over a dedicated line or
// a dial-up entry made for the occasion, FTP login, the uploads, the version check and the
// downloads, and the end that reports what went each way. The window only shows it, through Janela.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <optional>

#include "core/platform/Discador.h"
#include "transmission/ConexaoFtp.h"
#include "transmission/ConfiguracaoDistribuidor.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/MascarasEsperadas.h"

class Database;
class Table;

class SessaoTransmissao {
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

  SessaoTransmissao(Database& banco, Janela& janela, EstadoTransmissao& estado);
  ~SessaoTransmissao();

  bool PermaneceConectado = false;
  QString DiretorioArquivos;      // ends with "/"
  QDateTime AtualizacaoPrecos;    // catalogue date of the store selected in the main window

  // The whole session; the error text (empty: the window may close). A failure to open the
  // session's first tables escapes.
  QString ExecutaTransmissao();

  // Appends to the memo unless its last line is already the text.
  void AdicionaAcao(const QString& texto);
  void Para() { parar_ = true; }
  bool parado() const { return parar_; }
  int enviados() const { return enviados_; }

  void timeOutTimer();
  void timerStatusTimer();
  void rasconStateEvent(const EstadoDiscagem& estado);
  // The dial-up connection hung up after the session (window closing, failed session).
  void DesligaDiscagem();

  QTimer timeOut;      // 180 s: ends a wait that brings nothing
  QTimer timerStatus;  // 1 s: dial-up status poll

 private:
  class Fim;  // the session ends without a text

  void Informa(const QString& texto);  // shown and logged
  void abreTabelas();
  void etapas();
  void conectaDiscagem();
  bool criaEntradaDiscagem(QString& erro);
  ProxyFtp leProxy() const;  // host, port and account only when there is an address
  void conectaServidor();
  void terminaNormalmente(bool contagens);
  void sempre();
  void encerraSeParado();  // the session ends when stopped or the program is ending
  QString envia(const QString& arquivo);

  void enviaInstalacao();
  void enviaPedidos();
  void enviaPedido(const QString& valor);
  // Shows the outcome of the upload of the order on which the order table stands, and records it.
  void registraResultado(const QString& linha, const QString& status, bool enviado);
  void enviaPedidosImportacao();
  void enviaDevolucoes();
  void enviaMensagens();
  // The value of the first work-list entry of that name.
  std::optional<QString> proximoComando(const QString& nome);
  void removeComando(const QString& nome);
  // Zips a text file of the work folder and deletes it; the error text.
  QString compacta(const QString& texto);
  // The file at origem, with the version line, zipped in the work folder as texto; the error text.
  QString preparaComVersao(const QString& origem, const QString& texto);
  // Announces and uploads such a file, counting it when sent; the error text.
  QString enviaComVersao(const QString& origem, const QString& texto, const QString& aviso);
  // The answer to a file sent ("RP", "TS", "RE"), looked for in the store's server folder.
  void aguardaResposta(const QString& loja, const QString& tipo, const QString& enviado);
  void esperaMensagens();
  void pausa();  // between two looks for a package still awaited

  // Downloads.
  void verificaVersao();
  void recuperaArquivos(bool instalacao);
  void adicionaMascarasDasLojas();
  void trabalhaMascaras(bool instalacao);
  // Fetches a mask of the store's; a failure is reported with the store's code.
  void recebeDaLoja(const QString& codigo, const QString& entrada);
  void falhaDaLoja(const QString& codigo, const std::exception& e);
  // Fetches the files of the mask ("folder/" in front and "=date" behind allowed) into pasta and
  // deletes them on the server; the names received. Only package names are taken when pacotes.
  // A failure other than that of one file raises.
  QStringList TransfereArquivos(const QString& entrada, const QString& pasta, bool pacotes);
  QStringList recebe(const MascaraServidor& m, const QString& pasta, bool pacotes);
  bool recebeArquivo(const ArquivoServidor& arquivo, const QString& pasta, bool pacotes);
  QList<ArquivoServidor> listaMascara(const QString& mascara);
  QStringList ListaArquivosServidor(const QString& mascara);
  void ApagaArquivo(const QByteArray& nome);
  // Leaves a server file alone for the rest of the session, with a line saying why.
  void recusa(const QString& nome, const QString& motivo);
  void entraPasta(const QString& pasta);

  // Management-system relay.
  class AoFim;  // the relay stops and the session ends normally
  void trocaArquivosGerenciais();
  void trocaDaLoja(const QString& codigo, bool ultima);
  void enviaFaturamento(const QString& filial, const QString& loja);
  struct PassoGerencial;
  void recebeGerencial(const PassoGerencial& passo, const QString& codigo);
  void recebePrecos(const QString& codigo, const QString& filial);

  Database& banco_;
  Janela& janela_;
  EstadoTransmissao& estado_;
  ConfiguracaoDistribuidor config_;
  std::atomic<bool> parar_{false};  // before the connection, which watches it from its thread
  ConexaoFtp ftp_;
  QString erro_;
  std::optional<QString> ultimaAcao_;
  int enviados_ = 0, recebidos_ = 0;
  bool linhaDedicada_ = false, rasConectado_ = false;
  ConexaoDiscada discada_ = 0, consultada_ = 0;
  QList<ConexaoDiscada> ultimasAtivas_;
  int ultimaChaveEstado_ = 0;
  qint64 tamanhoTransferencia_ = 0;
  QString versao_;
  QString resumo_;           // of the management-system relay
  QSet<QString> recusados_;  // server files ("folder/name") not taken in this session
  std::unique_ptr<Table> clientes_, parametros_, pedidos_, itens_, status_, logs_;
};
