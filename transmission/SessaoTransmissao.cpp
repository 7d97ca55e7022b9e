/*
 * Runs one session with the distributor. ExecutaTransmissao opens the tables, routes dial-up state
 * events to rasconStateEvent, runs etapas and then sempre, whether the steps finished or threw.
 * etapas reads the configuration, points the FTP client at the dedicated or dial-up host, dials
 * when needed, logs in, uploads from "Entrada", then does the version check, the downloads and the
 * management relay from PastaSaida. ContextoSessao::Fim ends quietly, keeping whatever error text
 * was already set. Other exceptions become the returned text unless the stop flag was raised.
 * timeOut only raises that flag; timerStatus polls the dial-up status.
 */
#include "transmission/SessaoTransmissao.h"

#include <QCoreApplication>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "transmission/ArquivoPedido.h"

namespace {
const QString NomeEntrada = QStringLiteral("eNorva");
constexpr int EsperaDesligamentoMs = 3000;
}  // namespace

// The public reference members bind to fields of c_, which works only because c_ is declared first
// and is therefore built first.
SessaoTransmissao::SessaoTransmissao(Database& banco, Janela& janela, EstadoTransmissao& estado)
    : c_(banco, janela, estado),
      envios_(c_),
      recebimentos_(c_),
      troca_(c_, envios_, recebimentos_),
      PermaneceConectado(c_.PermaneceConectado),
      DiretorioArquivos(c_.DiretorioArquivos),
      AtualizacaoPrecos(c_.AtualizacaoPrecos),
      timeOut(c_.timeOut),
      timerStatus(c_.timerStatus) {
  timeOut.setObjectName(QStringLiteral("timeOut"));
  timeOut.setInterval(180000);
  timerStatus.setObjectName(QStringLiteral("timerStatus"));
  timerStatus.setInterval(1000);
  QObject::connect(&timeOut, &QTimer::timeout, [this] { timeOutTimer(); });
  QObject::connect(&timerStatus, &QTimer::timeout, [this] { timerStatusTimer(); });
}

SessaoTransmissao::~SessaoTransmissao() = default;

void SessaoTransmissao::AdicionaAcao(const QString& texto) { c_.AdicionaAcao(texto); }

void SessaoTransmissao::abreTabelas() {
  // Customers with STATUS 'D' are filtered out. Each run replaces the tables opened by the
  // previous one.
  c_.clientes = std::make_unique<Table>(c_.banco, QStringLiteral("CLIENTES"));
  c_.clientes->setFilter(QStringLiteral("STATUS <> 'D'"));
  c_.clientes->setFiltered(true);
  c_.clientes->open();
  parametros_ = std::make_unique<Table>(c_.banco, QStringLiteral("PARAMETROS_DO_SISTEMA"));
  parametros_->open();
}

QString SessaoTransmissao::ExecutaTransmissao() {
  c_.erro.clear();
  QCoreApplication::processEvents();
  abreTabelas();
  // The hook is set before the steps and cleared after sempre, so dial-up events reach this object
  // only while a session runs.
  Discador::atual().aoMudarEstado = [this](const EstadoDiscagem& e) { rasconStateEvent(e); };
  try {
    etapas();
  } catch (const ContextoSessao::Fim&) {
  } catch (const std::exception& e) {
    // A step cut by the stop flag fails: that is the quiet end of the stop, not a failure.
    if (!c_.parar) {
      // A failed session expects no files, so the list is emptied.
      c_.estado.ArquivosEsperados.clear();
      c_.erro = TextoDaFalha(e);
      c_.Informa(c_.erro);
    }
  }
  sempre();
  Discador::atual().aoMudarEstado = nullptr;
  return c_.erro;
}

void SessaoTransmissao::etapas() {
  c_.janela.Anima(true);
  c_.AdicionaAcao({});
  // The stop flag is reset at the start of every run.
  c_.parar = false;
  timerStatus.stop();
  versao_ = VersaoPrograma({});
  RemoveSobrasDePedidos(DiretorioArquivos);
  c_.config = ConfiguracaoDistribuidor::le();
  // Parameter "A" selects the dedicated line and its host; anything else uses the dial-up host.
  c_.linhaDedicada = parametros_->fieldByName(QStringLiteral("TIPO_DE_CONEXAO")).asString() == QLatin1String("A");
  c_.ftp.defineAcesso({c_.linhaDedicada ? c_.config.servidor : c_.config.servidorDiscado, c_.config.porta,
                       c_.config.usuario, c_.config.senha,
                       parametros_->fieldByName(QStringLiteral("FTP_PASSIVO")).asBoolean(), leProxy()});
  if (c_.parar) throw ContextoSessao::Fim();
  if (!c_.linhaDedicada) conectaDiscagem();
  timeOut.stop();
  // Dialing can end without an exception, for example when the entry vanished or the program is
  // ending. The session then stops with an error text and without the transfer counts.
  if (!c_.linhaDedicada && !rasConectado_) {
    c_.erro = QStringLiteral("Não foi possível conectar a NORVA");
    c_.Informa(c_.erro);
    c_.janela.HabilitaParar(false);
    timerStatus.stop();
    terminaNormalmente(false);
    return;
  }
  timerStatus.stop();
  conectaServidor();
  if (c_.parar) throw ContextoSessao::Fim();
  // The counts are reset only after login, so earlier exits report none.
  c_.enviados = c_.recebidos = 0;
  c_.tamanhoTransferencia = 0;
  c_.entraPasta(QStringLiteral("Entrada"));
  // A pending INSTALACAO command sends only the installation. It also skips the version check and
  // the management relay.
  const bool instalacao = c_.proximoComando(QStringLiteral("INSTALACAO")).has_value();
  timeOut.stop();
  if (instalacao) {
    envios_.enviaInstalacao();
  } else {
    envios_.enviaPedidos();
    envios_.enviaPedidosImportacao();
    envios_.enviaDevolucoes();
  }
  envios_.enviaMensagens();
  if (!c_.linhaDedicada) timerStatus.start(1000);
  c_.entraPasta({});
  c_.entraPasta(PastaSaida);
  if (!instalacao) recebimentos_.verificaVersao(versao_);
  // An answer fetched settles what waits for it, even when the downloads end early.
  const QStringList respostas = envios_.respostasNaPasta();
  try {
    recebimentos_.recuperaArquivos(instalacao);
  } catch (...) {
    envios_.confereRespostas(respostas);
    throw;
  }
  envios_.confereRespostas(respostas);
  if (!instalacao) troca_.trocaArquivosGerenciais();
  terminaNormalmente(true);
}

ProxyFtp SessaoTransmissao::leProxy() const {
  auto campo = [this](const char* nome) -> const Field& { return parametros_->fieldByName(QLatin1String(nome)); };
  ProxyFtp proxy;
  proxy.tipo = TipoProxy(campo("PROXY_TIPO").asString());
  // With no proxy address only the type is filled in; host, port and account stay at their
  // defaults.
  if (campo("PROXY_ENDERECO").asString().isEmpty()) return proxy;
  proxy.servidor = campo("PROXY_ENDERECO").asString();
  proxy.porta = campo("PROXY_PORTA").asInteger();
  proxy.usuario = campo("PROXY_USER").asString();
  proxy.senha = campo("PROXY_SENHA").asString();
  return proxy;
}

void SessaoTransmissao::conectaServidor() {
  const QString erro = c_.ftp.conecta();
  if (erro.isEmpty()) {
    GravaLog(QStringLiteral("Conectado ao servidor de FTP"));
    return;
  }
  if (c_.parar) throw ContextoSessao::Fim();
  const QString prefixo = QStringLiteral("Exceção ao conectar no servidor de FTP: ");
  // A refused login gets a readable text for the user, while the log keeps the raw server error in
  // parentheses.
  if (!erro.contains(QLatin1String("cannot log in"))) {
    GravaLog(prefixo + erro);
    throw ErroSessao(erro);
  }
  const QString texto =
      QStringLiteral("Usuário do sistema não pode se conectar!\rContate a Linha do Cliente para maiores informações");
  GravaLog(prefixo + texto + u'(' + erro + u')');
  throw ErroSessao(texto);
}

void SessaoTransmissao::terminaNormalmente(bool contagens) {
  QCoreApplication::processEvents();
  timeOut.stop();
  c_.ftp.desconecta();
  // Hangs up the dial-up connection, waiting up to EsperaDesligamentoMs. This also runs on a
  // dedicated line, where discada_ was never set by dialing.
  Discador::atual().desliga(discada_, EsperaDesligamentoMs);
  c_.estado.ComandosTransmissao.clear();
  c_.estado.ArquivosEsperados.clear();
  if (contagens) {
    c_.Informa(c_.enviados ? QStringLiteral("Enviados %1 arquivos").arg(c_.enviados)
                           : QStringLiteral("Nenhum arquivo foi enviado"));
    c_.Informa(c_.recebidos ? QStringLiteral("Recuperados %1 arquivos").arg(c_.recebidos)
                            : QStringLiteral("Nenhum arquivo foi recuperado"));
  }
  timerStatus.stop();
}

// Runs after every normal end and every caught exception. It disconnects again and deletes the
// dial-up entry, ignoring the status text. It reports refused files and updates import records
// even for a failed session. An empty management summary leaves the previous one in place.
void SessaoTransmissao::sempre() {
  c_.janela.Anima(false);
  c_.janela.HabilitaParar(false);
  c_.ftp.desconecta();
  Discador& discador = Discador::atual();
  discador.desliga(consultada_, 1000);
  discador.desliga(discada_, EsperaDesligamentoMs);
  QString status;
  discador.apagaEntrada(NomeEntrada, status);
  recebimentos_.informaRecusados();
  recebimentos_.acompanhaImportados();
  if (!troca_.resumo().isEmpty()) c_.estado.ResumoGerencial = troca_.resumo();
  timeOut.stop();
  timerStatus.stop();
}

// --- Dial-up ---------------------------------------------------------------------------------

bool SessaoTransmissao::criaEntradaDiscagem(QString& erro) {
  // The number dialled is the connection-parameter prefix followed by the distributor's phone.
  const EntradaDiscagem entrada{
      NomeEntrada, parametros_->fieldByName(QStringLiteral("PARAMETROS_DE_CONEXAO")).asString() + c_.config.telefone,
      parametros_->fieldByName(QStringLiteral("MODEM")).asString()};
  return Discador::atual().gravaEntrada(entrada, c_.config.usuario, c_.config.senha, erro);
}

void SessaoTransmissao::conectaDiscagem() {
  ultimaChaveEstado_ = 0;
  Discador& discador = Discador::atual();
  QString status;
  if (!discador.suportePresente(status)) {
    MostraMensagem(QStringLiteral("RAS"), QStringLiteral("Conexão por linha discada não disponível!\r") + status,
                   mtError, mbOK);
    // A missing dial-up service is shown in a message box, and the session ends without an error
    // text.
    throw ContextoSessao::Fim();
  }
  if (discador.entradaExiste(NomeEntrada)) discador.apagaEntrada(NomeEntrada, status);
  QString erro;
  if (!criaEntradaDiscagem(erro)) {
    c_.Informa(erro);
    throw ContextoSessao::Fim();
  }
  // If the entry is still absent after a reported success, no dialing happens; etapas then sees
  // rasConectado_ false.
  if (!discador.entradaExiste(NomeEntrada)) return;
  ultimaChaveEstado_ = 0;
  c_.Informa(QStringLiteral("Conectando via linha discada: ") + discador.telefoneDaEntrada(NomeEntrada));
  c_.AdicionaAcao(QStringLiteral("Discando"));
  discada_ = 0;
  rasConectado_ = false;
  c_.ligaTimeOut();
  timerStatus.stop();
  if (!discador.disca(NomeEntrada, discada_, status)) {
    c_.Informa(QStringLiteral("Processo de discagem falhou: ") + status);
    throw ContextoSessao::Fim();
  }
  timerStatus.start();
  while (!c_.terminando() && !c_.parar && !rasConectado_) c_.esperaMensagens();
  if (c_.parar) throw ContextoSessao::Fim();
}

void SessaoTransmissao::rasconStateEvent(const EstadoDiscagem& estado) {
  // Example: code 2, subEntrada 0, origem 0 gives (3)*(1)*(1) = 3. An event repeating the last key
  // is ignored entirely.
  const int chave = (estado.codigo + 1) * std::max(estado.subEntrada, 1) * (estado.origem + 1);
  if (chave == ultimaChaveEstado_) return;
  ultimaChaveEstado_ = chave;
  QString texto;
  switch (estado.codigo) {
    case 2: texto = QStringLiteral("Conectando"); break;
    case 5: texto = QStringLiteral("Autenticando usuário e senha"); break;
    case 14: texto = QStringLiteral("Usuário autenticado"); break;
    case 8192:
      texto = QStringLiteral("Conectado");
      rasConectado_ = true;
      break;
    case 8193: texto = QStringLiteral("Desconectado"); break;
    default:
      // For other codes, only those from 600 to 800 show the event's own text.
      if (estado.codigo >= 600 && estado.codigo <= 800) texto = estado.texto;
  }
  if (!texto.isEmpty()) c_.Informa(texto);
  // While a dial is active, each event restarts the one-second status poll.
  if (discada_) {
    timerStatus.stop();
    timerStatus.start();
  }
  // Codes 601 to 4095, or a disconnect: the dial handle moves to consultada_ and is hung up, and
  // discada_ is cleared.
  if ((estado.codigo >= 601 && estado.codigo <= 4095) || estado.codigo == 8193) {
    consultada_ = discada_;
    discada_ = 0;
    Discador::atual().desliga(consultada_, EsperaDesligamentoMs);
    timerStatus.start();
  }
}

void SessaoTransmissao::timerStatusTimer() {
  Discador& discador = Discador::atual();
  const QList<ConexaoDiscada> ativas = discador.conexoesAtivas();
  if (ativas.isEmpty()) {
    consultada_ = 0;
  } else {
    // A new set of active connections makes the first one the one queried; with none active,
    // consultada_ is cleared.
    if (ativas != ultimasAtivas_) consultada_ = ativas.first();
    discador.pedeEstado(consultada_);
  }
  ultimasAtivas_ = ativas;
}

void SessaoTransmissao::timeOutTimer() {
  c_.AdicionaAcao(QStringLiteral("Timeout de conexão"));
  // Only raises the stop flag; the loops and steps that check it end the session.
  c_.parar = true;
}

void SessaoTransmissao::DesligaDiscagem() {
  c_.parar = true;
  rasConectado_ = false;
  timerStatus.stop();
  Discador::atual().desliga(discada_, EsperaDesligamentoMs);
  // The synthetic disconnect goes through the report and hang-up branch of rasconStateEvent. It is
  // skipped if the last event already had the same key.
  rasconStateEvent({8193, {}, 0, 0});
}
