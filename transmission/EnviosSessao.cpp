#include "transmission/EnviosSessao.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/Pacotes.h"
#include "core/PedidoEmTransmissao.h"
#include "core/Sistema.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/ArquivoComVersao.h"
#include "transmission/ArquivoMensagem.h"
#include "transmission/ArquivoPedido.h"
#include "transmission/ContextoSessao.h"
#include "transmission/TextoEnviado.h"

namespace {
QString semExtensao(const QString& nome) { return nome.left(nome.lastIndexOf(u'.')); }

// " (store-number)", as the lines about an order name it.
QString nomeDoPedido(const ChavePedido& chave) { return QStringLiteral(" (") + chave.loja + u'-' + chave.numero + u')'; }

// The session's hold on the order whose key posicionaPedido found.
PedidoEmTransmissao toma(const QVariantList& busca) {
  return {busca[0].toInt(), qint64(busca[1].toDouble()), busca[2].toLongLong()};
}

const QString StatusEnviado = QStringLiteral("Pedido enviado");
const QString StatusExcluido = QStringLiteral("Pedido excluído");
const QString StatusErro = QStringLiteral("Erro ao enviar pedido");
}  // namespace

EnviosSessao::EnviosSessao(ContextoSessao& contexto) : c_(contexto) {}

EnviosSessao::~EnviosSessao() = default;

void EnviosSessao::RenomeiaArquivoEnviado(const QString& caminho) {
  QFile::rename(caminho, caminho + AmbienteTransmissao::agora().toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QString EnviosSessao::envia(const QString& arquivo) {
  QCoreApplication::processEvents();
  TamanhoArquivo(arquivo, c_.tamanhoTransferencia);
  c_.janela.MostraProgresso(0, c_.tamanhoTransferencia);
  c_.janela.MostraArquivo(QFileInfo(arquivo).fileName());
  QCoreApplication::processEvents();
  QString erro = c_.ftp.envia(arquivo);
  // Bytes went out and no refusal came: what the server holds decides, so that a file it has is
  // not sent again. Cut or timed out, the connection cannot ask: the next session does.
  emDuvida_ = false;
  if (!erro.isEmpty() && c_.ftp.envioEmDuvida()) {
    const NoServidor tem = confereNoServidor(arquivo);
    if (tem == NoServidor::inteiro) erro.clear();
    emDuvida_ = tem == NoServidor::semResposta;
  }
  QCoreApplication::processEvents();
  return erro;
}

// Part of the upload, the question is not cut by the stop flag either. A refusal (550: no such
// file) says the file is not there; silence, a cut or a lost connection say nothing.
EnviosSessao::NoServidor EnviosSessao::confereNoServidor(const QString& arquivo) {
  const QFileInfo local(arquivo);
  const qint64 tamanho = c_.ftp.consulta(local.fileName().toUtf8(), false).tamanho;
  if (tamanho >= 0) return tamanho == local.size() ? NoServidor::inteiro : NoServidor::faltando;
  return c_.ftp.ultimoCodigo() >= 500 ? NoServidor::faltando : NoServidor::semResposta;
}

void EnviosSessao::enviaInstalacao() {
  c_.ligaTimeOut();
  const QString arquivo = c_.proximoComando(QStringLiteral("INSTALACAO")).value_or(QString());
  if (arquivo.isEmpty() || !QFileInfo(c_.DiretorioArquivos + arquivo).isFile()) return;
  c_.Informa(QStringLiteral("Enviando notificação de instalação"));
  const QString erro = envia(c_.DiretorioArquivos + arquivo);
  if (!erro.isEmpty()) {
    c_.Informa(QStringLiteral("Erro ao enviar notificação de instalação: ") + erro);
    return;
  }
  ++c_.enviados;
  c_.estado.InstalacaoEnviada = true;
  c_.Informa(QStringLiteral("Notificação enviada com sucesso"));
  c_.estado.ArquivosEsperados << MascaraEsperada{
      QStringLiteral("40_CAD*") + arquivo.mid(10, 7) + QStringLiteral("*.ZIP"), true};
  c_.estado.ComandosTransmissao.removeFirst();
}

QString EnviosSessao::compacta(const QString& texto) {
  const QString erro = CompactaArquivo(texto, c_.DiretorioArquivos);
  QFile::remove(c_.DiretorioArquivos + texto);
  return erro;
}

void EnviosSessao::enviaPedidos() {
  confereEnviosInterrompidos();
  const QString nome = QStringLiteral("PEDIDO_ENORVA");
  // Once started, the loop runs to its end: the marks of the orders it did not reach would be
  // gone, since every transmission clears them.
  while (const std::optional<QString> valor = c_.proximoComando(nome)) {
    QCoreApplication::processEvents();
    if (valor->contains(u';')) enviaPedido(*valor);
    c_.removeComando(nome);
  }
}

void EnviosSessao::abreTabelas() {
  if (pedidos_) return;
  pedidos_ = std::make_unique<Table>(c_.banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  itens_ = std::make_unique<Table>(c_.banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  pedidos_->open();
  itens_->setMasterSource(pedidos_.get(),
                          QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"));
  itens_->open();
  status_ = std::make_unique<Table>(c_.banco, QStringLiteral("STATUS_EM_PEDIDOS"));
  status_->open();
  logs_ = std::make_unique<Table>(c_.banco, QStringLiteral("LOGS_DE_OCORRENCIA"));
  logs_->open();
}

std::optional<QVariantList> EnviosSessao::posicionaPedido(const QString& filial, const QString& loja,
                                                          const QString& numero) {
  abreTabelas();
  bool filialOk = false, lojaOk = false, numeroOk = false;
  const QVariantList busca{filial.toInt(&filialOk), loja.toDouble(&lojaOk), numero.toLongLong(&numeroOk)};
  if (!filialOk || !lojaOk || !numeroOk || !pedidos_->findKey(busca)) return std::nullopt;
  return busca;
}

bool EnviosSessao::temStatus(const QString& status) {
  auto campo = [this](const char* nome) -> const Field& { return pedidos_->fieldByName(QLatin1String(nome)); };
  return PedidoTemStatus(c_.banco, campo("CODIGO_DA_ENT_COMERCIAL_1").asInteger(),
                         campo("CODIGO_DA_ENT_COMERCIAL_2").asFloat(), campo("NUMERO_DO_PEDIDO").asFloat(), status);
}

void EnviosSessao::enviaPedido(const QString& valor) {
  const QStringList partes = valor.split(u';');
  const ChavePedido chave{partes.value(0), partes.value(1), partes.value(2)};
  const QString pedido = nomeDoPedido(chave);
  const std::optional<QVariantList> busca = posicionaPedido(chave.filial, chave.loja, chave.numero);
  if (!busca) {
    c_.Informa(QStringLiteral("Erro ao enviar pedido") + pedido +
               QStringLiteral(": pedido não encontrado no banco de dados"));
    return;
  }
  // From its file to its recorded outcome the order is the session's: the desk leaves it alone.
  const PedidoEmTransmissao tomado = toma(*busca);
  // The list is the session's copy of the marks: what the stored rows say now decides.
  if (temStatus(StatusExcluido)) {
    c_.Informa(QStringLiteral("Erro ao enviar pedido") + pedido + QStringLiteral(": pedido excluído"));
    return;
  }
  const QString texto = QStringLiteral("CPD") + chave.filial + chave.loja + chave.numero + QStringLiteral(".TXT");
  const QString zip = semExtensao(texto) + QStringLiteral(".ZIP");
  QFile::remove(c_.DiretorioArquivos + zip);  // never the file of an earlier attempt
  // No server can take it: the clerk must mend the order, so the window stays open with the reason.
  QString motivo;
  if (!SalvaPedido(*pedidos_, *itens_, chave, c_.AtualizacaoPrecos, c_.DiretorioArquivos + texto, &motivo)) {
    c_.erro = QStringLiteral("Erro ao enviar pedido") + pedido +
              QStringLiteral(": o arquivo do pedido não pôde ser gravado: ") + motivo;
    registraResultado(c_.erro, StatusErro);
    return;
  }
  compacta(texto);
  c_.Informa(QStringLiteral("Enviando pedido") + pedido);
  QCoreApplication::processEvents();
  const QString erro = envia(c_.DiretorioArquivos + zip);
  if (erro.isEmpty()) {
    registraEnvio();
    ++c_.enviados;
    aguardaResposta(chave.loja, QStringLiteral("RP"), zip);
    registraResultado(QStringLiteral("Pedido enviado") + pedido, StatusEnviado);
  } else {
    registraResultado(QStringLiteral("Erro ao enviar pedido") + pedido + QStringLiteral(": ") + erro +
                          (emDuvida_ ? QStringLiteral(" - envio em dúvida: a próxima sessão confere se o servidor "
                                                      "recebeu o pedido antes de enviá-lo de novo")
                                     : QString()),
                      StatusErro);
  }
  // Only now: until the outcome is recorded the ZIP is the trace of the attempt. In doubt it stays
  // for the next session, which asks the server for it.
  if (!emDuvida_) QFile::remove(c_.DiretorioArquivos + zip);
}

// A ZIP left by an upload that ended in doubt (cut, timed out, or the session killed): the server
// may hold it, answered or not. Found there whole, the order was sent and is recorded so, not sent
// again; absent or partial, it stays as it was and goes when it is marked again. A server that
// does not say keeps the question, and the order, for a later session.
void EnviosSessao::confereEnviosInterrompidos() {
  for (const QString& zip : EnviosInterrompidos(c_.DiretorioArquivos)) {
    const ChavePedido chave{zip.mid(3, 7), zip.mid(10, 7), zip.mid(17, 11)};
    if (const std::optional<QVariantList> busca = posicionaPedido(chave.filial, chave.loja, chave.numero)) {
      const PedidoEmTransmissao tomado = toma(*busca);
      if (pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).isNull()) {
        const NoServidor tem = confereNoServidor(c_.DiretorioArquivos + zip);
        const QString entrada =
            QStringLiteral("PEDIDO_ENORVA=") + chave.filial + u';' + chave.loja + u';' + chave.numero;
        if (tem == NoServidor::semResposta) {
          if (c_.estado.ComandosTransmissao.removeAll(entrada) > 0)
            c_.Informa(QStringLiteral("Erro ao enviar pedido") + nomeDoPedido(chave) +
                       QStringLiteral(": o servidor não disse se recebeu o envio anterior, que ficou em dúvida"));
          continue;
        }
        if (tem == NoServidor::inteiro) {
          registraEnvio();
          aguardaResposta(chave.loja, QStringLiteral("RP"), zip);
          c_.estado.ComandosTransmissao.removeAll(entrada);
        }
      }
      // Cut short between the send date and its status row: the row completes the record.
      if (!pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).isNull() && !temStatus(StatusEnviado))
        registraResultado(QStringLiteral("Pedido enviado") + nomeDoPedido(chave), StatusEnviado);
    }
    QFile::remove(c_.DiretorioArquivos + zip);
  }
}

// Alone in its commit, one table file: the fewest durable writes between the server's answer and
// the record that keeps the order from going twice.
void EnviosSessao::registraEnvio() {
  emUmCommit({pedidos_.get()}, [this] {
    pedidos_->edit();
    pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).setAsDateTime(AmbienteTransmissao::agora());
    pedidos_->post();
  });
}

// The line and the status row of the order on which the order table stands are one change.
void EnviosSessao::registraResultado(const QString& linha, const QString& status) {
  c_.AdicionaAcao(linha);
  auto campo = [this](const char* nome) -> const Field& { return pedidos_->fieldByName(QLatin1String(nome)); };
  emUmCommit({logs_.get(), status_.get()}, [&] {
    AnotaLog(*logs_, linha);
    AnotaStatusPedido(*status_, campo("CODIGO_DA_ENT_COMERCIAL_1").asInteger(), status,
                      campo("CODIGO_DA_ENT_COMERCIAL_2").asFloat(), campo("NUMERO_DO_PEDIDO").asFloat(),
                      AmbienteTransmissao::agora(), campo("DATA_GERACAO_DO_PEDIDO").asDateTime());
  });
}

void EnviosSessao::emUmCommit(std::initializer_list<Table*> tabelas, const std::function<void()>& grava) {
  c_.banco.startTransaction();
  try {
    grava();
    c_.banco.commit();
  } catch (...) {
    for (Table* t : tabelas) t->cancel();
    c_.banco.rollback();
    throw;
  }
}

QString EnviosSessao::preparaComVersao(const QString& origem, const QString& texto) {
  QFile::remove(c_.DiretorioArquivos + semExtensao(texto) + QStringLiteral(".ZIP"));
  try {
    CopiaComVersao(origem, c_.DiretorioArquivos + texto);
  } catch (const std::exception& e) {
    return TextoDaFalha(e);
  }
  return compacta(texto);
}

QString EnviosSessao::enviaComVersao(const QString& origem, const QString& texto, const QString& aviso) {
  const QString zip = c_.DiretorioArquivos + semExtensao(texto) + QStringLiteral(".ZIP");
  QString erro = preparaComVersao(origem, texto);
  c_.Informa(aviso);
  QCoreApplication::processEvents();
  if (erro.isEmpty()) erro = envia(zip);
  if (erro.isEmpty()) ++c_.enviados;
  QFile::remove(zip);
  return erro;
}

void EnviosSessao::aguardaResposta(const QString& loja, const QString& tipo, const QString& enviado) {
  c_.estado.ArquivosEsperados << MascaraEsperada{
      loja + QStringLiteral("/40_C") + tipo + enviado.mid(3, 14) + QStringLiteral("*.ZIP"), c_.PermaneceConectado};
}

void EnviosSessao::enviaPedidosImportacao() {
  const QString nome = QStringLiteral("PEDIDO_IMPORTAR");
  int contador = 0;
  while (const std::optional<QString> valor = c_.proximoComando(nome)) {
    c_.encerraSeParado();
    ++contador;
    // The path is everything after the second "|": it may hold "|" and "=" of its own.
    const QString filial = valor->section(u'|', 0, 0), loja = valor->section(u'|', 1, 1);
    const QString caminho = valor->section(u'|', 2);
    const QString texto = QStringLiteral("CTE") + filial + loja + ComZeros(contador, 8) + QStringLiteral(".TXT");
    const QString arquivo = QStringLiteral(" (") + loja + u'-' + caminho + u')';
    const QString erro = enviaComVersao(caminho, texto, QStringLiteral("Enviando pedido de importação") + arquivo);
    if (erro.isEmpty()) {
      c_.Informa(QStringLiteral("Pedido de importação enviado") + arquivo);
      aguardaResposta(loja, QStringLiteral("TS"), texto);
      // Only a file the distributor has is set aside; a failed one is offered again.
      RenomeiaArquivoEnviado(caminho);
    } else {
      c_.Informa(QStringLiteral("Erro ao enviar pedido de importação") + arquivo + QStringLiteral(": ") + erro);
    }
    c_.removeComando(nome);
  }
}

void EnviosSessao::enviaDevolucoes() {
  const QString nome = QStringLiteral("DEVOLUCAO");
  while (const std::optional<QString> valor = c_.proximoComando(nome)) {
    c_.encerraSeParado();
    // The request is named like the files sent: three letters, branch and store (7 digits each).
    const QString loja = valor->mid(10, 7);
    const QString solicitacao = QStringLiteral(" (") + loja + u'-' + semExtensao(*valor) + u')';
    const QString erro =
        enviaComVersao(c_.DiretorioArquivos + *valor, *valor, QStringLiteral("Enviando solicitação de devolução"));
    if (erro.isEmpty()) {
      c_.Informa(QStringLiteral("Solicitação de devolução enviada") + solicitacao);
      aguardaResposta(loja, QStringLiteral("RE"), *valor);
    } else {
      c_.Informa(QStringLiteral("Erro ao enviar solicitação de devolução") + solicitacao + QStringLiteral(": ") + erro);
    }
    c_.removeComando(nome);
  }
}

void EnviosSessao::enviaMensagens() {
  Table mensagens(c_.banco, QStringLiteral("MENSAGENS_ENVIO"));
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
    c_.encerraSeParado();
    QString zip;
    SalvaMensagem(c_.DiretorioArquivos,
                  {loja, campo("TIPO"), campo("CONTATO"), campo("TEXTO"), campo("RETORNO_POR_EMAIL")}, zip);
    const QString erro = envia(c_.DiretorioArquivos + zip);
    if (erro.isEmpty()) {
      ++c_.enviados;
      c_.Informa(QStringLiteral("Mensagem enviada"));
      mensagens.edit();
      mensagens.fieldByName(QStringLiteral("MENSAGEM_ENVIADA")).setAsString(QStringLiteral("S"));
      mensagens.post();
      SalvaTabela(mensagens);
    } else {
      c_.Informa(QStringLiteral("Erro ao enviar mensagem: ") + erro);
    }
    if (!zip.isEmpty()) QFile::remove(c_.DiretorioArquivos + zip);
  }
  mensagens.close();
}
