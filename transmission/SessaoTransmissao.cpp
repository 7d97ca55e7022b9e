#include "transmission/SessaoTransmissao.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/Formatos.h"
#include "core/Consultas.h"
#include "core/Pacotes.h"
#include "core/PedidoEmTransmissao.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/ArquivoComVersao.h"
#include "transmission/ArquivoMensagem.h"
#include "transmission/ArquivoPedido.h"
#include "transmission/PastaRecebimento.h"
#include "transmission/TextoEnviado.h"

class SessaoTransmissao::Fim {};
class SessaoTransmissao::AoFim {};

namespace {
const QString NomeEntrada = QStringLiteral("eNorva");
constexpr int EsperaDesligamentoMs = 3000;

class ErroSessao : public std::runtime_error {
 public:
  explicit ErroSessao(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

bool terminando() { return QCoreApplication::closingDown(); }

// Switching on a timer that runs already does not start its interval again.
void liga(QTimer& timer) {
  if (!timer.isActive()) timer.start();
}

QString nomeDoComando(const QString& entrada) { return entrada.section(u'=', 0, 0); }

// The management-system file sent keeps its name with the date and time behind it, so it is not
// offered again.
void RenomeiaArquivoEnviado(const QString& caminho) {
  QFile::rename(caminho, caminho + AmbienteTransmissao::agora().toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QString semExtensao(const QString& nome) { return nome.left(nome.lastIndexOf(u'.')); }
}  // namespace

SessaoTransmissao::SessaoTransmissao(Database& banco, Janela& janela, EstadoTransmissao& estado)
    : banco_(banco), janela_(janela), estado_(estado), ftp_(parar_) {
  timeOut.setObjectName(QStringLiteral("timeOut"));
  timeOut.setInterval(180000);
  timerStatus.setObjectName(QStringLiteral("timerStatus"));
  timerStatus.setInterval(1000);
  QObject::connect(&timeOut, &QTimer::timeout, [this] { timeOutTimer(); });
  QObject::connect(&timerStatus, &QTimer::timeout, [this] { timerStatusTimer(); });
  ftp_.aoTransferir = [this](qint64 feito) { janela_.MostraProgresso(feito, tamanhoTransferencia_); };
  ftp_.aoAbortar = [this] { AdicionaAcao(QStringLiteral("Transmissão abortada")); };
  ftp_.aoDesconectar = [this] {
    AdicionaAcao(QStringLiteral("Desconectado do servidor ") + ftp_.acesso().servidor);
    janela_.HabilitaParar(false);
  };
}

SessaoTransmissao::~SessaoTransmissao() { ftp_.aoDesconectar = nullptr; }

void SessaoTransmissao::AdicionaAcao(const QString& texto) {
  if (ultimaAcao_ && *ultimaAcao_ == texto) return;
  ultimaAcao_ = texto;
  janela_.AdicionaLinha(texto);
}

void SessaoTransmissao::Informa(const QString& texto) {
  AdicionaAcao(texto);
  GravaLog(texto);
}

void SessaoTransmissao::esperaMensagens() {
  QEventLoop espera;
  QTimer::singleShot(50, &espera, &QEventLoop::quit);
  espera.exec();
}

void SessaoTransmissao::pausa() {
  for (int i = 0; i < 10 && !parar_; ++i) esperaMensagens();
}

void SessaoTransmissao::encerraSeParado() {
  QCoreApplication::processEvents();
  if (terminando() || parar_) throw Fim();
}

void SessaoTransmissao::abreTabelas() {
  clientes_ = std::make_unique<Table>(banco_, QStringLiteral("CLIENTES"));
  clientes_->setFilter(QStringLiteral("STATUS <> 'D'"));
  clientes_->setFiltered(true);
  clientes_->open();
  parametros_ = std::make_unique<Table>(banco_, QStringLiteral("PARAMETROS_DO_SISTEMA"));
  parametros_->open();
}

QString SessaoTransmissao::ExecutaTransmissao() {
  erro_.clear();
  QCoreApplication::processEvents();
  abreTabelas();
  Discador::atual().aoMudarEstado = [this](const EstadoDiscagem& e) { rasconStateEvent(e); };
  try {
    etapas();
  } catch (const Fim&) {
  } catch (const std::exception& e) {
    // A step cut by the stop flag fails: that is the quiet end of the stop, not a failure.
    if (!parar_) {
      estado_.ArquivosEsperados.clear();
      erro_ = TextoDaFalha(e);
      Informa(erro_);
    }
  }
  sempre();
  Discador::atual().aoMudarEstado = nullptr;
  return erro_;
}

void SessaoTransmissao::etapas() {
  janela_.Anima(true);
  AdicionaAcao({});
  parar_ = false;
  timerStatus.stop();
  versao_ = VersaoPrograma({});
  RemoveSobrasDePedidos(DiretorioArquivos);
  config_ = ConfiguracaoDistribuidor::le();
  linhaDedicada_ = parametros_->fieldByName(QStringLiteral("TIPO_DE_CONEXAO")).asString() == QLatin1String("A");
  ftp_.defineAcesso({linhaDedicada_ ? config_.servidor : config_.servidorDiscado, config_.porta, config_.usuario,
                     config_.senha, parametros_->fieldByName(QStringLiteral("FTP_PASSIVO")).asBoolean(), leProxy()});
  if (parar_) throw Fim();
  if (!linhaDedicada_) conectaDiscagem();
  timeOut.stop();
  if (!linhaDedicada_ && !rasConectado_) {
    erro_ = QStringLiteral("Não foi possível conectar a NORVA");
    Informa(erro_);
    janela_.HabilitaParar(false);
    timerStatus.stop();
    terminaNormalmente(false);
    return;
  }
  timerStatus.stop();
  conectaServidor();
  if (parar_) throw Fim();
  enviados_ = recebidos_ = 0;
  tamanhoTransferencia_ = 0;
  if (const QString erro = ftp_.mudaPasta(QStringLiteral("Entrada")); !erro.isEmpty()) throw ErroSessao(erro);
  const bool instalacao = std::any_of(estado_.ComandosTransmissao.cbegin(), estado_.ComandosTransmissao.cend(),
                                      [](const QString& c) { return nomeDoComando(c) == QLatin1String("INSTALACAO"); });
  timeOut.stop();
  if (instalacao) {
    enviaInstalacao();
  } else {
    enviaPedidos();
    enviaPedidosImportacao();
    enviaDevolucoes();
  }
  enviaMensagens();
  if (!linhaDedicada_) timerStatus.start(1000);
  entraPasta({});
  entraPasta(QStringLiteral("Saida"));
  if (!instalacao) verificaVersao();
  recuperaArquivos(instalacao);
  if (!instalacao) trocaArquivosGerenciais();
  terminaNormalmente(true);
}

ProxyFtp SessaoTransmissao::leProxy() const {
  auto campo = [this](const char* nome) -> const Field& { return parametros_->fieldByName(QLatin1String(nome)); };
  ProxyFtp proxy;
  proxy.tipo = TipoProxy(campo("PROXY_TIPO").asString());
  if (campo("PROXY_ENDERECO").asString().isEmpty()) return proxy;
  proxy.servidor = campo("PROXY_ENDERECO").asString();
  proxy.porta = campo("PROXY_PORTA").asInteger();
  proxy.usuario = campo("PROXY_USER").asString();
  proxy.senha = campo("PROXY_SENHA").asString();
  return proxy;
}

void SessaoTransmissao::conectaServidor() {
  const QString erro = ftp_.conecta();
  if (erro.isEmpty()) {
    GravaLog(QStringLiteral("Conectado ao servidor de FTP"));
    return;
  }
  if (parar_) throw Fim();
  const QString prefixo = QStringLiteral("Exceção ao conectar no servidor de FTP: ");
  if (!erro.contains(QLatin1String("cannot log in"))) {
    GravaLog(prefixo + erro);
    throw ErroSessao(erro);
  }
  const QString texto = QStringLiteral(
      "Usuário do sistema não pode se conectar!\rContate a Linha do Cliente para maiores informações");
  GravaLog(prefixo + texto + u'(' + erro + u')');
  throw ErroSessao(texto);
}

void SessaoTransmissao::terminaNormalmente(bool contagens) {
  QCoreApplication::processEvents();
  timeOut.stop();
  ftp_.desconecta();
  Discador::atual().desliga(discada_, EsperaDesligamentoMs);
  estado_.ComandosTransmissao.clear();
  estado_.ArquivosEsperados.clear();
  if (contagens) {
    Informa(enviados_ ? QStringLiteral("Enviados %1 arquivos").arg(enviados_) : QStringLiteral("Nenhum arquivo foi enviado"));
    Informa(recebidos_ ? QStringLiteral("Recuperados %1 arquivos").arg(recebidos_)
                       : QStringLiteral("Nenhum arquivo foi recuperado"));
  }
  timerStatus.stop();
}

void SessaoTransmissao::sempre() {
  janela_.Anima(false);
  janela_.HabilitaParar(false);
  ftp_.desconecta();
  Discador& discador = Discador::atual();
  discador.desliga(consultada_, 1000);
  discador.desliga(discada_, EsperaDesligamentoMs);
  QString status;
  discador.apagaEntrada(NomeEntrada, status);
  if (!resumo_.isEmpty()) estado_.ResumoGerencial = resumo_;
  timeOut.stop();
  timerStatus.stop();
}

// --- Dial-up ---------------------------------------------------------------------------------

bool SessaoTransmissao::criaEntradaDiscagem(QString& erro) {
  const EntradaDiscagem entrada{NomeEntrada,
                                parametros_->fieldByName(QStringLiteral("PARAMETROS_DE_CONEXAO")).asString() +
                                    config_.telefone,
                                parametros_->fieldByName(QStringLiteral("MODEM")).asString()};
  return Discador::atual().gravaEntrada(entrada, config_.usuario, config_.senha, erro);
}

void SessaoTransmissao::conectaDiscagem() {
  ultimaChaveEstado_ = 0;
  Discador& discador = Discador::atual();
  QString status;
  if (!discador.suportePresente(status)) {
    MostraMensagem(QStringLiteral("RAS"), QStringLiteral("Conexão por linha discada não disponível!\r") + status,
                   mtError, mbOK);
    throw Fim();
  }
  if (discador.entradaExiste(NomeEntrada)) discador.apagaEntrada(NomeEntrada, status);
  QString erro;
  if (!criaEntradaDiscagem(erro)) {
    Informa(erro);
    throw Fim();
  }
  if (!discador.entradaExiste(NomeEntrada)) return;
  ultimaChaveEstado_ = 0;
  Informa(QStringLiteral("Conectando via linha discada: ") + discador.telefoneDaEntrada(NomeEntrada));
  AdicionaAcao(QStringLiteral("Discando"));
  discada_ = 0;
  rasConectado_ = false;
  liga(timeOut);
  timerStatus.stop();
  if (!discador.disca(NomeEntrada, discada_, status)) {
    Informa(QStringLiteral("Processo de discagem falhou: ") + status);
    throw Fim();
  }
  timerStatus.start();
  while (!terminando() && !parar_ && !rasConectado_) esperaMensagens();
  if (parar_) throw Fim();
}

void SessaoTransmissao::rasconStateEvent(const EstadoDiscagem& estado) {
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
      if (estado.codigo >= 600 && estado.codigo <= 800) texto = estado.texto;
  }
  if (!texto.isEmpty()) Informa(texto);
  if (discada_) {
    timerStatus.stop();
    timerStatus.start();
  }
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
    if (ativas != ultimasAtivas_) consultada_ = ativas.first();
    discador.pedeEstado(consultada_);
  }
  ultimasAtivas_ = ativas;
}

void SessaoTransmissao::timeOutTimer() {
  AdicionaAcao(QStringLiteral("Timeout de conexão"));
  parar_ = true;
}

void SessaoTransmissao::DesligaDiscagem() {
  parar_ = true;
  rasConectado_ = false;
  timerStatus.stop();
  Discador::atual().desliga(discada_, EsperaDesligamentoMs);
  rasconStateEvent({8193, {}, 0, 0});
}

// --- Uploads ---------------------------------------------------------------------------------

QString SessaoTransmissao::envia(const QString& arquivo) {
  QCoreApplication::processEvents();
  TamanhoArquivo(arquivo, tamanhoTransferencia_);
  janela_.MostraProgresso(0, tamanhoTransferencia_);
  janela_.MostraArquivo(QFileInfo(arquivo).fileName());
  QCoreApplication::processEvents();
  QString erro = ftp_.envia(arquivo);
  // No reply came after the whole file: what the server holds decides, so that a file it has is
  // not sent again. Part of the upload, it is not cut by the stop flag either.
  if (!erro.isEmpty() && ftp_.semResposta() &&
      ftp_.consulta(QFileInfo(arquivo).fileName().toUtf8(), false).tamanho == QFileInfo(arquivo).size())
    erro.clear();
  QCoreApplication::processEvents();
  return erro;
}

std::optional<QString> SessaoTransmissao::proximoComando(const QString& nome) {
  for (const QString& c : std::as_const(estado_.ComandosTransmissao))
    if (nomeDoComando(c) == nome) return c.mid(nome.size() + 1);
  return std::nullopt;
}

void SessaoTransmissao::removeComando(const QString& nome) {
  for (qsizetype i = 0; i < estado_.ComandosTransmissao.size(); ++i)
    if (nomeDoComando(estado_.ComandosTransmissao[i]) == nome) {
      estado_.ComandosTransmissao.removeAt(i);
      return;
    }
}

void SessaoTransmissao::enviaInstalacao() {
  liga(timeOut);
  const QString arquivo = proximoComando(QStringLiteral("INSTALACAO")).value_or(QString());
  if (arquivo.isEmpty() || !QFileInfo(DiretorioArquivos + arquivo).isFile()) return;
  Informa(QStringLiteral("Enviando notificação de instalação"));
  const QString erro = envia(DiretorioArquivos + arquivo);
  if (!erro.isEmpty()) {
    Informa(QStringLiteral("Erro ao enviar notificação de instalação: ") + erro);
    return;
  }
  ++enviados_;
  estado_.InstalacaoEnviada = true;
  Informa(QStringLiteral("Notificação enviada com sucesso"));
  estado_.ArquivosEsperados << MascaraEsperada{QStringLiteral("40_CAD*") + arquivo.mid(10, 7) + QStringLiteral("*.ZIP"), true};
  estado_.ComandosTransmissao.removeFirst();
}

QString SessaoTransmissao::compacta(const QString& texto) {
  const QString erro = CompactaArquivo(texto, DiretorioArquivos);
  QFile::remove(DiretorioArquivos + texto);
  return erro;
}

void SessaoTransmissao::enviaPedidos() {
  const QString nome = QStringLiteral("PEDIDO_ENORVA");
  // Once started, the loop runs to its end: the marks of the orders it did not reach would be
  // gone, since every transmission clears them.
  while (const std::optional<QString> valor = proximoComando(nome)) {
    QCoreApplication::processEvents();
    if (valor->contains(u';')) enviaPedido(*valor);
    removeComando(nome);
  }
}

void SessaoTransmissao::enviaPedido(const QString& valor) {
  if (!pedidos_) {
    pedidos_ = std::make_unique<Table>(banco_, QStringLiteral("PEDIDOS_DE_VENDA"));
    itens_ = std::make_unique<Table>(banco_, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
    pedidos_->open();
    itens_->setMasterSource(pedidos_.get(),
                            QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"));
    itens_->open();
    status_ = std::make_unique<Table>(banco_, QStringLiteral("STATUS_EM_PEDIDOS"));
    status_->open();
    logs_ = std::make_unique<Table>(banco_, QStringLiteral("LOGS_DE_OCORRENCIA"));
    logs_->open();
  }
  const QStringList partes = valor.split(u';');
  const ChavePedido chave{partes.value(0), partes.value(1), partes.value(2)};
  const QString pedido = QStringLiteral(" (") + chave.loja + u'-' + chave.numero + u')';
  bool filialOk = false, lojaOk = false, numeroOk = false;
  const QVariantList busca{chave.filial.toInt(&filialOk), chave.loja.toDouble(&lojaOk),
                           chave.numero.toLongLong(&numeroOk)};
  if (!filialOk || !lojaOk || !numeroOk || !pedidos_->findKey(busca)) {
    Informa(QStringLiteral("Erro ao enviar pedido") + pedido + QStringLiteral(": pedido não encontrado no banco de dados"));
    return;
  }
  // From its file to its recorded outcome the order is the session's: the desk leaves it alone.
  const PedidoEmTransmissao tomado(busca[0].toInt(), qint64(busca[1].toDouble()), busca[2].toLongLong());
  const QString texto = QStringLiteral("CPD") + chave.filial + chave.loja + chave.numero + QStringLiteral(".TXT");
  const QString zip = semExtensao(texto) + QStringLiteral(".ZIP");
  QFile::remove(DiretorioArquivos + zip);  // never the file of an earlier attempt
  SalvaPedido(*pedidos_, *itens_, chave, AtualizacaoPrecos, DiretorioArquivos + texto);
  compacta(texto);
  Informa(QStringLiteral("Enviando pedido") + pedido);
  QCoreApplication::processEvents();
  const QString erro = envia(DiretorioArquivos + zip);
  if (erro.isEmpty()) {
    ++enviados_;
    aguardaResposta(chave.loja, QStringLiteral("RP"), zip);
    registraResultado(QStringLiteral("Pedido enviado") + pedido, QStringLiteral("Pedido enviado"), true);
  } else {
    registraResultado(QStringLiteral("Erro ao enviar pedido") + pedido + QStringLiteral(": ") + erro,
                      QStringLiteral("Erro ao enviar pedido"), false);
  }
  QFile::remove(DiretorioArquivos + zip);
}

// The line, the status row and, for an order the server accepted, its send date are one change,
// made durable by one commit.
void SessaoTransmissao::registraResultado(const QString& linha, const QString& status, bool enviado) {
  AdicionaAcao(linha);
  auto campo = [this](const char* nome) -> const Field& { return pedidos_->fieldByName(QLatin1String(nome)); };
  banco_.startTransaction();
  try {
    if (enviado) {
      pedidos_->edit();
      pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).setAsDateTime(AmbienteTransmissao::agora());
      pedidos_->post();
    }
    AnotaLog(*logs_, linha);
    AnotaStatusPedido(*status_, campo("CODIGO_DA_ENT_COMERCIAL_1").asInteger(), status,
                      campo("CODIGO_DA_ENT_COMERCIAL_2").asFloat(), campo("NUMERO_DO_PEDIDO").asFloat(),
                      AmbienteTransmissao::agora(), campo("DATA_GERACAO_DO_PEDIDO").asDateTime());
    banco_.commit();
  } catch (...) {
    for (Table* t : {pedidos_.get(), logs_.get(), status_.get()}) t->cancel();
    banco_.rollback();
    throw;
  }
}

QString SessaoTransmissao::preparaComVersao(const QString& origem, const QString& texto) {
  QFile::remove(DiretorioArquivos + semExtensao(texto) + QStringLiteral(".ZIP"));
  try {
    CopiaComVersao(origem, DiretorioArquivos + texto);
  } catch (const std::exception& e) {
    return TextoDaFalha(e);
  }
  return compacta(texto);
}

QString SessaoTransmissao::enviaComVersao(const QString& origem, const QString& texto, const QString& aviso) {
  const QString zip = DiretorioArquivos + semExtensao(texto) + QStringLiteral(".ZIP");
  QString erro = preparaComVersao(origem, texto);
  Informa(aviso);
  QCoreApplication::processEvents();
  if (erro.isEmpty()) erro = envia(zip);
  if (erro.isEmpty()) ++enviados_;
  QFile::remove(zip);
  return erro;
}

void SessaoTransmissao::aguardaResposta(const QString& loja, const QString& tipo, const QString& enviado) {
  estado_.ArquivosEsperados << MascaraEsperada{loja + QStringLiteral("/40_C") + tipo + enviado.mid(3, 14) +
                                                   QStringLiteral("*.ZIP"),
                                               PermaneceConectado};
}

void SessaoTransmissao::enviaPedidosImportacao() {
  const QString nome = QStringLiteral("PEDIDO_IMPORTAR");
  int contador = 0;
  while (const std::optional<QString> valor = proximoComando(nome)) {
    encerraSeParado();
    ++contador;
    // The path is everything after the second "|": it may hold "|" and "=" of its own.
    const QString filial = valor->section(u'|', 0, 0), loja = valor->section(u'|', 1, 1);
    const QString caminho = valor->section(u'|', 2);
    const QString texto = QStringLiteral("CTE") + filial + loja + ComZeros(contador, 8) + QStringLiteral(".TXT");
    const QString arquivo = QStringLiteral(" (") + loja + u'-' + caminho + u')';
    const QString erro = enviaComVersao(caminho, texto, QStringLiteral("Enviando pedido de importação") + arquivo);
    if (erro.isEmpty()) {
      Informa(QStringLiteral("Pedido de importação enviado") + arquivo);
      aguardaResposta(loja, QStringLiteral("TS"), texto);
      // Only a file the distributor has is set aside; a failed one is offered again.
      RenomeiaArquivoEnviado(caminho);
    } else {
      Informa(QStringLiteral("Erro ao enviar pedido de importação") + arquivo + QStringLiteral(": ") + erro);
    }
    removeComando(nome);
  }
}

void SessaoTransmissao::enviaDevolucoes() {
  const QString nome = QStringLiteral("DEVOLUCAO");
  while (const std::optional<QString> valor = proximoComando(nome)) {
    encerraSeParado();
    // The request is named like the files sent: three letters, branch and store (7 digits each).
    const QString loja = valor->mid(10, 7);
    const QString solicitacao = QStringLiteral(" (") + loja + u'-' + semExtensao(*valor) + u')';
    const QString erro =
        enviaComVersao(DiretorioArquivos + *valor, *valor, QStringLiteral("Enviando solicitação de devolução"));
    if (erro.isEmpty()) {
      Informa(QStringLiteral("Solicitação de devolução enviada") + solicitacao);
      aguardaResposta(loja, QStringLiteral("RE"), *valor);
    } else {
      Informa(QStringLiteral("Erro ao enviar solicitação de devolução") + solicitacao + QStringLiteral(": ") + erro);
    }
    removeComando(nome);
  }
}

void SessaoTransmissao::enviaMensagens() {
  Table mensagens(banco_, QStringLiteral("MENSAGENS_ENVIO"));
  mensagens.setIndexName(QStringLiteral("IDX_ENVIADA"));
  mensagens.open();
  mensagens.setFilter(QStringLiteral("MENSAGEM_ENVIADA = 'N'"));
  mensagens.setFiltered(true);
  QList<DataSet::Bookmark> pendentes;
  for (mensagens.first(); !mensagens.eof(); mensagens.next()) pendentes << mensagens.bookmark();
  auto campo = [&mensagens](const char* nome) { return mensagens.fieldByName(QLatin1String(nome)).asString(); };
  for (const DataSet::Bookmark linha : pendentes) {
    QCoreApplication::processEvents();
    mensagens.gotoBookmark(linha);
    const QString loja =
        ComZeros(Arredonda(mensagens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat()), 7);
    encerraSeParado();
    QString zip;
    SalvaMensagem(DiretorioArquivos, {loja, campo("TIPO"), campo("CONTATO"), campo("TEXTO"), campo("RETORNO_POR_EMAIL")},
                  zip);
    const QString erro = envia(DiretorioArquivos + zip);
    if (erro.isEmpty()) {
      ++enviados_;
      Informa(QStringLiteral("Mensagem enviada"));
      mensagens.edit();
      mensagens.fieldByName(QStringLiteral("MENSAGEM_ENVIADA")).setAsString(QStringLiteral("S"));
      mensagens.post();
      SalvaTabela(mensagens);
    } else {
      Informa(QStringLiteral("Erro ao enviar mensagem: ") + erro);
    }
    if (!zip.isEmpty()) QFile::remove(DiretorioArquivos + zip);
  }
  mensagens.close();
}

// --- Downloads -------------------------------------------------------------------------------

namespace {
QString codigoLoja(const Table& clientes) {
  return QString::number(Arredonda(clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat()));
}

QDateTime dataDoCampo(const Table& clientes, const char* campo) {
  const Field& f = clientes.fieldByName(QLatin1String(campo));
  return f.isNull() ? QDateTime() : f.asDateTime();
}
}  // namespace

void SessaoTransmissao::entraPasta(const QString& pasta) {
  if (const QString erro = ftp_.mudaPasta(pasta); !erro.isEmpty()) throw ErroSessao(erro);
}

void SessaoTransmissao::verificaVersao() {
  Informa(QStringLiteral("Verificando atualização de versão..."));
  QCoreApplication::processEvents();
  timeOut.stop();
  QStringList nomes = ListaArquivosServidor(QStringLiteral("40_CAX0000000*.ZIP"));
  nomes.sort();
  liga(timeOut);
  if (nomes.isEmpty()) return;
  const QString ultimo = nomes.last();
  const std::optional<qint64> versao = VersaoDoPacote(ultimo);
  bool programaOk = false;
  const qint64 programa = versao_.toLongLong(&programaOk);
  if (!versao || !programaOk) {
    Informa(QStringLiteral("Versão ilegível no pacote de atualização ") + ultimo + QStringLiteral(" ou no programa (") +
            versao_ + u')');
    return;
  }
  if (*versao <= programa) return;
  encerraSeParado();
  recebidos_ += int(TransfereArquivos(ultimo, DiretorioArquivos, true).size());
  Informa(QStringLiteral("Há uma atualização de versão"));
}

void SessaoTransmissao::recuperaArquivos(bool instalacao) {
  Informa(QStringLiteral("Recuperando arquivos disponíveis..."));
  QCoreApplication::processEvents();
  clientes_->first();
  if (clientes_->eof()) clientes_->setFiltered(false);  // deactivated stores take part then
  if (instalacao)
    liga(timeOut);
  else
    adicionaMascarasDasLojas();
  trabalhaMascaras(instalacao);
  timeOut.stop();
}

void SessaoTransmissao::adicionaMascarasDasLojas() {
  QList<MascaraEsperada>& esperados = estado_.ArquivosEsperados;
  auto adiciona = [&esperados](const QString& mascara, const QDateTime& data) {
    for (const MascaraEsperada& e : std::as_const(esperados))
      if (e.mascara.section(u'=', 0, 0).compare(mascara, Qt::CaseInsensitive) == 0) return;
    esperados << MascaraEsperada{MascaraComData(mascara, data), false};
  };
  for (clientes_->first(); !clientes_->eof(); clientes_->next()) {
    const QString filial = ComZeros(clientes_->fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger(), 7);
    const QString uf = clientes_->fieldByName(QStringLiteral("UF")).asString();
    const bool simples = clientes_->fieldByName(QStringLiteral("OPTANTE_SIMPLES")).asString() == QLatin1String("S");
    if (!uf.isEmpty())
      adiciona(QStringLiteral("40_CPC") + filial + u'*' + uf + (simples ? QStringLiteral("_SN") : QString()) +
                   QStringLiteral(".ZIP"),
               dataDoCampo(*clientes_, "ATUALIZACAO_PRECOS"));
    adiciona(QStringLiteral("40_CPE") + filial + u'*' + uf + QStringLiteral(".ZIP"),
             dataDoCampo(*clientes_, "ATUALIZACAO_ESTOQUE"));
    adiciona(QStringLiteral("40_CPM") + filial + QStringLiteral("*.ZIP"), dataDoCampo(*clientes_, "ATUALIZACAO_PROMOCOES"));
    adiciona(QStringLiteral("40_CBA") + filial + QStringLiteral("*.ZIP"),
             dataDoCampo(*clientes_, "ATUALIZACAO_ABRANGENCIAS"));
  }
}

// Every wanted mask is worked off while the first store row is current; each row then fetches
// its master data and its own folder.
void SessaoTransmissao::trabalhaMascaras(bool instalacao) {
  QList<MascaraEsperada>& esperados = estado_.ArquivosEsperados;
  QString codigo, loja;  // of the row the table stands on
  clientes_->first();
  while ((!parar_ && !esperados.isEmpty()) || !clientes_->eof()) {
    QCoreApplication::processEvents();
    if (terminando() || parar_ || (clientes_->eof() && esperados.isEmpty())) break;
    liga(timeOut);
    QCoreApplication::processEvents();
    if (!clientes_->eof()) {
      codigo = codigoLoja(*clientes_);
      loja = ComZeros(codigo, 7);
    }
    while (!esperados.isEmpty()) {
      QCoreApplication::processEvents();
      if (parar_) {
        if (instalacao) esperados.clear();
        break;
      }
      const MascaraEsperada primeira = esperados.first();
      try {
        const QStringList recebidos = TransfereArquivos(primeira.mascara, DiretorioArquivos, true);
        recebidos_ += int(recebidos.size());
        if (!recebidos.isEmpty())
          RemoveMascarasAtendidas(recebidos, esperados);
        else if (!primeira.aguarda)
          esperados.removeFirst();
        else
          pausa();
      } catch (const std::exception& e) {
        if (parar_) break;  // a transfer cut by "Parar" is the stop itself, not a failure
        falhaDaLoja(codigo, e);
        esperados.removeFirst();
      }
    }
    esperados.clear();
    if (!instalacao) {
      encerraSeParado();
      AdicionaAcao(QStringLiteral("Verificando arquivos (") + codigo + QStringLiteral(")..."));
      recebeDaLoja(codigo, QStringLiteral("40_CAD*") + loja + QStringLiteral("*.ZIP"));
      recebeDaLoja(codigo, loja + QStringLiteral("/40_C*.ZIP"));
    }
    QCoreApplication::processEvents();
    if (!linhaDedicada_ && !timerStatus.isActive()) timerStatus.start();
    if (parar_) break;
    clientes_->next();
  }
  if (!instalacao && !loja.isEmpty()) recebeDaLoja(codigo, loja + QStringLiteral("/40_C*.ZIP"));
}

void SessaoTransmissao::recebeDaLoja(const QString& codigo, const QString& entrada) {
  try {
    recebidos_ += int(TransfereArquivos(entrada, DiretorioArquivos, true).size());
  } catch (const std::exception& e) {
    if (!parar_) falhaDaLoja(codigo, e);
  }
}

void SessaoTransmissao::falhaDaLoja(const QString& codigo, const std::exception& e) {
  Informa(QStringLiteral("Erro ao recuperar os arquivos da loja ") + codigo + QStringLiteral(": ") + TextoDaFalha(e));
  erro_ = QStringLiteral("erro");
}

QStringList SessaoTransmissao::TransfereArquivos(const QString& entrada, const QString& pasta, bool pacotes) {
  const MascaraServidor m = SeparaMascara(entrada);
  const QString anterior = ftp_.pastaAtual();
  if (!m.pasta.isEmpty()) entraPasta(anterior.isEmpty() ? m.pasta : anterior + u'/' + m.pasta);
  const QStringList recebidos = recebe(m, pasta, pacotes);
  if (!m.pasta.isEmpty()) entraPasta(anterior);
  return recebidos;
}

QStringList SessaoTransmissao::recebe(const MascaraServidor& m, const QString& pasta, bool pacotes) {
  QStringList recebidos;
  if (parar_) return recebidos;
  QCoreApplication::processEvents();
  const QList<ArquivoServidor> listados = listaMascara(m.mascara);
  if (listados.isEmpty())
    liga(timeOut);
  else
    timeOut.stop();
  QCoreApplication::processEvents();
  for (const ArquivoServidor& arquivo : listados) {
    timeOut.stop();
    if (parar_) break;
    ArquivoServidor candidato = arquivo;
    // A LIST time is local to the server and to the minute at best; MDTM gives it whole.
    if (!candidato.horaExata)
      if (const QDateTime exata = ftp_.consulta(candidato.bruto).modificado; exata.isValid()) {
        candidato.modificado = exata;
        candidato.horaExata = true;
      }
    if (m.data.isValid() && !(candidato.modificado.isValid() && candidato.modificado > m.data)) continue;
    if (recebeArquivo(candidato, pasta, pacotes)) recebidos << candidato.nome;
  }
  return recebidos;
}

bool SessaoTransmissao::recebeArquivo(const ArquivoServidor& arquivo, const QString& pasta, bool pacotes) {
  QString motivo = NomeRecusado(arquivo.nome);
  if (motivo.isEmpty()) motivo = DestinoRecusado(pasta, arquivo.nome);
  if (motivo.isEmpty() && pacotes) motivo = PacoteRecusado(arquivo.nome);
  if (!motivo.isEmpty()) {
    recusa(arquivo.nome, motivo);
    return false;
  }
  AdicionaAcao(arquivo.nome + QStringLiteral(" (") + FormataFloat(QStringLiteral("###,###,##0"), double(arquivo.tamanho)) +
               QStringLiteral(" bytes)"));
  janela_.MostraArquivo(arquivo.nome);
  tamanhoTransferencia_ = arquivo.tamanho;
  janela_.MostraProgresso(0, tamanhoTransferencia_);
  QCoreApplication::processEvents();
  const QString erro = ftp_.baixa(arquivo, pasta + arquivo.nome);
  tamanhoTransferencia_ = 0;
  if (!erro.isEmpty()) {
    if (!parar_) recusa(arquivo.nome, erro);  // a transfer cut by the stop flag is no refusal
    return false;
  }
  QCoreApplication::processEvents();
  ApagaArquivo(arquivo.bruto);
  QFile local(pasta + arquivo.nome);
  if (arquivo.modificado.isValid() && local.open(QIODevice::ReadWrite))
    local.setFileTime(arquivo.modificado, QFileDevice::FileModificationTime);
  return true;
}

void SessaoTransmissao::recusa(const QString& nome, const QString& motivo) {
  recusados_.insert(ftp_.pastaAtual() + u'/' + nome);
  // The reason first: the log keeps the start of a long line.
  Informa(QStringLiteral("Arquivo não recuperado (") + motivo + QStringLiteral("): ") + nome);
}

QList<ArquivoServidor> SessaoTransmissao::listaMascara(const QString& mascara) {
  // The server may not expand wildcards: its folder is listed and matched here, case ignored.
  QList<ArquivoServidor> arquivos;
  QString erro;
  const QList<ArquivoServidor> listados = ftp_.lista(&erro);
  // A failed listing counts as empty, but never silently.
  if (!erro.isEmpty() && !parar_)
    Informa(QStringLiteral("Erro ao listar os arquivos do servidor (") +
            (ftp_.pastaAtual().isEmpty() ? QStringLiteral("/") : ftp_.pastaAtual()) + QStringLiteral("): ") + erro);
  for (const ArquivoServidor& arquivo : listados)
    if (CasaMascara(arquivo.nome, mascara) && !recusados_.contains(ftp_.pastaAtual() + u'/' + arquivo.nome))
      arquivos << arquivo;
  return arquivos;
}

QStringList SessaoTransmissao::ListaArquivosServidor(const QString& mascara) {
  QStringList nomes;
  if (parar_) return nomes;
  QCoreApplication::processEvents();
  for (const ArquivoServidor& arquivo : listaMascara(mascara)) nomes << arquivo.nome;
  return nomes;
}

// The file is deleted by the name the server listed: on a server where letter case counts,
// another case of the name may be another file, not yet received.
void SessaoTransmissao::ApagaArquivo(const QByteArray& nome) { ftp_.apaga(nome); }

// --- Management-system relay -----------------------------------------------------------------

struct SessaoTransmissao::PassoGerencial {
  const char* mascara;
  const char* pasta;
  const char* sucesso;
  const char* nenhum;
  const char* resumo;
  const char* falha;
  const char* vazio;
  bool atende;  // received files satisfy the wanted masks
  bool inicia;  // starts the summary afresh
};

namespace {
QString campo(const Table& t, const char* nome) { return t.fieldByName(QLatin1String(nome)).asString(); }

QString comBarra(const QString& pasta) { return pasta.endsWith(u'/') ? pasta : pasta + u'/'; }

// The step's warning, naming the store and the folder's field, when its folder cannot take the
// files; empty when it can. Nothing is fetched then, so the server keeps them for a later session.
QString avisoDaPasta(const Table& clientes, const char* campoPasta, const char* aviso, const QString& codigo) {
  const QString motivo = PastaRecusada(campo(clientes, campoPasta));
  if (motivo.isEmpty()) return {};
  return QString::fromUtf8(aviso) + QStringLiteral(" (loja ") + codigo + QStringLiteral(", ") +
         QLatin1String(campoPasta) + QStringLiteral(": ") + motivo + u')';
}
}  // namespace

void SessaoTransmissao::trocaArquivosGerenciais() {
  timeOut.stop();
  resumo_.clear();
  const int lojas = clientes_->recordCount();
  int linha = 0;
  try {
    for (clientes_->first(); !clientes_->eof(); clientes_->next()) {
      ++linha;
      encerraSeParado();
      if (!clientes_->fieldByName(QStringLiteral("ENVIAR_E_RECEBER_ARQUIVOS")).asBoolean()) continue;
      const QString codigo = codigoLoja(*clientes_);
      try {
        trocaDaLoja(codigo, linha >= lojas);
      } catch (const std::exception& e) {
        erro_ = QStringLiteral("Erro ao transmitir arquivos da loja ") + codigo + QStringLiteral(": ") + TextoDaFalha(e);
        Informa(erro_);
      }
    }
  } catch (const AoFim&) {
  }
}

void SessaoTransmissao::trocaDaLoja(const QString& codigo, bool ultima) {
  ftp_.desconecta();
  AcessoFtp acesso = ftp_.acesso();
  acesso.usuario = campo(*clientes_, "USUARIO_CONEXAO");
  acesso.senha = campo(*clientes_, "SENHA_CONEXAO");
  ftp_.defineAcesso(acesso);
  if (const QString erro = ftp_.conecta(); !erro.isEmpty()) {
    if (parar_) throw Fim();
    throw ErroSessao(erro);
  }
  const QString filial = ComZeros(clientes_->fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger(), 7);
  enviaFaturamento(filial, ComZeros(codigo, 7));
  static const PassoGerencial espelhos{"MASCARA_ESPELHOS", "DIRETORIO_ESPELHOS",
                                       "Arquivo(s) de espelho de nf recuperado(s) com sucesso",
                                       "Nenhum arquivo de espelho de nf foi recuperado", "Espelhos de nf: ",
                                       "Erro ao recuperar os espelhos de nf da loja ",
                                       "Verifique se o diretório de espelhos de nf é válido", true, true};
  static const PassoGerencial seguintes[] = {
      {"MASCARA_PROMOCOES", "DIRETORIO_PROMOCOES", "Arquivo(s) de promoções recuperado(s) com sucesso",
       "Nenhum arquivo de promoções foi recuperado", "Promoções: ", "Erro ao recuperar os arquivos de promoções da loja ",
       "Verifique se o diretório de promoções é válido", false, false},
      {"MASCARA_TITULOS", "DIRETORIO_TITULOS", "Arquivo(s) de títulos recuperado(s) com sucesso",
       "Nenhum arquivo de títulos foi recuperado", "Títulos: ", "Erro ao recuperar os arquivos de títulos da loja ",
       "Verifique se o diretório de títulos é válido", false, false},
      {"MASCARA_RETORNOS", "DIRETORIO_RETORNOS", "Arquivo(s) de retorno de pedido recuperado(s) com sucesso",
       "Nenhum arquivo de retorno de pedido foi recuperado", "Retornos de pedido: ",
       "Erro ao recuperar os arquivos de retorno de pedido da loja ",
       "Verifique se o diretório de retorno de pedido é válido", true, false},
  };
  auto tempo = [this, ultima] { ultima ? liga(timeOut) : timeOut.stop(); };
  tempo();
  recebeGerencial(espelhos, codigo);
  tempo();
  recebePrecos(codigo, filial);
  for (const PassoGerencial& passo : seguintes) {
    tempo();
    recebeGerencial(passo, codigo);
  }
}

void SessaoTransmissao::enviaFaturamento(const QString& filial, const QString& loja) {
  const QString nome = QStringLiteral("PEDIDO_FATURAR") + filial + u'|' + loja;
  int contador = 0;
  while (const std::optional<QString> caminho = proximoComando(nome)) {
    ++contador;
    const QString texto = QStringLiteral("CPD") + filial + loja + ComZeros(contador, 8) + QStringLiteral(".TXT");
    const QString copia = DiretorioArquivos + texto;
    const QString arquivo = QStringLiteral(" (") + loja + u'-' + *caminho + u')';
    QFile::remove(copia);
    const bool copiado = QFile::copy(*caminho, copia);
    Informa(QStringLiteral("Enviando pedido p/ faturamento") + arquivo);
    QCoreApplication::processEvents();
    const QString erro = copiado ? envia(copia) : QStringLiteral("Arquivo ") + *caminho + QStringLiteral(" não encontrado!");
    if (erro.isEmpty()) {
      ++enviados_;
      Informa(QStringLiteral("Pedido p/ faturamento enviado") + arquivo);
      estado_.ArquivosEsperados << MascaraEsperada{campo(*clientes_, "MASCARA_RETORNOS"), true};
      QFile::remove(copia);
      // Only a file the distributor has is set aside; a failed one is offered again.
      RenomeiaArquivoEnviado(*caminho);
    } else {
      Informa(QStringLiteral("Erro ao enviar pedido p/ faturamento") + arquivo + QStringLiteral(": ") + erro);
    }
    removeComando(nome);
  }
}

void SessaoTransmissao::recebeGerencial(const PassoGerencial& passo, const QString& codigo) {
  const QString mascara = campo(*clientes_, passo.mascara), pasta = campo(*clientes_, passo.pasta);
  if (mascara.isEmpty()) {
    Informa(QString::fromUtf8(passo.vazio));
    return;
  }
  if (const QString aviso = avisoDaPasta(*clientes_, passo.pasta, passo.vazio, codigo); !aviso.isEmpty()) {
    Informa(aviso);
    return;
  }
  QCoreApplication::processEvents();
  if (terminando() || parar_) throw AoFim();
  try {
    const QStringList recebidos = TransfereArquivos(mascara, comBarra(pasta), false);
    recebidos_ += int(recebidos.size());
    Informa(QString::fromUtf8(recebidos.isEmpty() ? passo.nenhum : passo.sucesso));
    if (!recebidos.isEmpty() && passo.atende) RemoveMascarasAtendidas(recebidos, estado_.ArquivosEsperados);
    const QString parte = QString::fromUtf8(passo.resumo) + QString::number(recebidos.size());
    resumo_ = passo.inicia ? parte : resumo_ + u'\r' + parte;
  } catch (const std::exception& e) {
    Informa(QString::fromUtf8(passo.falha) + codigo + QStringLiteral(": ") + TextoDaFalha(e));
    erro_ = QStringLiteral("erro");
  }
}

void SessaoTransmissao::recebePrecos(const QString& codigo, const QString& filial) {
  const QDateTime ultima = dataDoCampo(*clientes_, "ATUALIZACAO_PRECOS_GER");
  const QDate hoje = AmbienteTransmissao::agora().date();
  if (ultima.isValid() && hoje <= ultima.date()) {
    Informa(QStringLiteral("Verifique se o diretório de preços é válido"));
    return;
  }
  const QString mascara = campo(*clientes_, "MASCARA_PRECOS");
  if (!mascara.trimmed().isEmpty()) {
    const QString aviso =
        avisoDaPasta(*clientes_, "DIRETORIO_PRECOS", "Verifique se o diretório de preços é válido", codigo);
    if (!aviso.isEmpty()) {
      Informa(aviso);
      return;
    }
  }
  const QString pasta = config_.pastaPrecos(filial.toInt(), campo(*clientes_, "UF"));
  try {
    if (!pasta.isEmpty()) entraPasta(pasta);
    QCoreApplication::processEvents();
    if (terminando() || parar_) throw AoFim();
    if (!mascara.trimmed().isEmpty()) {
      const QStringList recebidos = TransfereArquivos(mascara, comBarra(campo(*clientes_, "DIRETORIO_PRECOS")), false);
      recebidos_ += int(recebidos.size());
      if (recebidos.isEmpty()) {
        Informa(QStringLiteral("Nenhum arquivo de preço foi recuperado"));
      } else {
        Informa(QStringLiteral("Arquivo(s) de preço recuperado(s) com sucesso"));
        clientes_->edit();
        clientes_->fieldByName(QStringLiteral("ATUALIZACAO_PRECOS_GER")).setAsDateTime(QDateTime(hoje, QTime(0, 0)));
        clientes_->post();
        SalvaTabela(*clientes_);
      }
      resumo_ += QStringLiteral("\rAtualização de Preços: ") + QString::number(recebidos.size());
    }
  } catch (const std::exception& e) {
    Informa(QStringLiteral("Erro ao recuperar o arquivo de preços da loja ") + codigo + QStringLiteral(": ") +
            TextoDaFalha(e));
    erro_ = QStringLiteral("erro");
  }
  entraPasta({});
}
