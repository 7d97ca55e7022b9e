#include "transmission/EnviosSessao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/ArquivoInteiro.h"
#include "core/ArquivoZip.h"
#include "core/Consultas.h"
#include "core/EnvioEmDuvida.h"
#include "core/Pacotes.h"
#include "core/PedidoEmTransmissao.h"
#include "core/Sistema.h"
#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/importacao/PacotesImportados.h"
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
const QString StatusRetorno = QStringLiteral("Retorno de pedido atualizado");

const QString SemResposta = QStringLiteral("o servidor não disse se recebeu o envio anterior, que ficou em dúvida");
const QString NaoRecebido = QStringLiteral("o envio anterior ficou em dúvida e não chegou à NORVA: vai de novo");
// Lines of their own under the line that names the upload, so that each fits the session's window.
const QString AguardaResposta = QStringLiteral("ficou em dúvida e não está mais no servidor: aguarda a resposta");
const QString SemRespostaNoPrazo = QStringLiteral("ficou em dúvida e a NORVA não respondeu a ele em um dia: vai de novo");

// The session's clock reads the PC's wall clock; the waits that outlive the session count moments.
QDateTime agoraUtc() { return MomentoLocal(AmbienteTransmissao::agora()).toUTC(); }

// The start of the name of the return of the order sent as zip: "40_CRP" + branch, store and number.
QString retornoDoPedido(const QString& zip) { return QStringLiteral("40_CRP") + zip.mid(3, 25); }

QString descreveImportacao(const EnvioEmDuvida& e) { return QStringLiteral(" (") + e.loja + u'-' + e.referencia + u')'; }

QString duvidaDoPedido(const ChavePedido& chave) {
  return QStringLiteral("O envio anterior do pedido") + nomeDoPedido(chave) + QStringLiteral(" ficou em dúvida");
}
QString respondeuAoPedido(const ChavePedido& chave) {
  return duvidaDoPedido(chave) + QStringLiteral(" e a NORVA já respondeu a ele: o pedido não vai de novo");
}

// The distributor's answers to import orders ("40_CTS" + branch + store ...) in the work folder.
QStringList respostasDeImportacao(const QString& pastaArquivos) {
  return QDir(pastaArquivos).entryList({QStringLiteral("40_CTS*.ZIP")}, QDir::Files, QDir::Name);
}

// The records of an order file, its header aside: the header tells when and where it was written.
QStringList registrosDoPedido(const QByteArray& arquivo) {
  QStringList linhas = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
  if (!linhas.isEmpty()) linhas.removeFirst();
  return linhas;
}
}  // namespace

EnviosSessao::EnviosSessao(ContextoSessao& contexto) : c_(contexto) {}

EnviosSessao::~EnviosSessao() = default;

// The new name is the record that the file went: a power cut must not take it back once the
// upload's trace is gone.
bool EnviosSessao::RenomeiaArquivoEnviado(ContextoSessao& contexto, const QString& caminho, const QString& arquivo) {
  const bool renomeado =
      QFile::rename(caminho, caminho + AmbienteTransmissao::agora().toString(QStringLiteral("yyyyMMdd_HHmmss"))) &&
      SincronizaPasta(QFileInfo(caminho).absolutePath()) == 0;
  if (!renomeado) contexto.Informa(QStringLiteral("Arquivo enviado e não renomeado") + arquivo);
  return renomeado;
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

QString EnviosSessao::enviaAnotado(const EnvioEmDuvida& envio) {
  const QString arquivo = c_.DiretorioArquivos + envio.arquivo;
  if (QFileInfo(arquivo).isFile()) {
    EnvioEmDuvida nota = envio;
    nota.desde = agoraUtc();
    nota.conferido = {};
    nota.esperado = 0;
    if (const QString erro = nota.anota(c_.DiretorioArquivos); !erro.isEmpty()) {
      emDuvida_ = false;  // nothing went out
      return QStringLiteral("o envio não pôde ser anotado: ") + erro;
    }
  }
  return envia(arquivo);
}

void EnviosSessao::encerraEnvio(const QString& arquivo) {
  if (!emDuvida_) EnvioEmDuvida::esquece(c_.DiretorioArquivos, arquivo);
}

// Part of the upload, the question is not cut by the stop flag either. A refusal (550: no such
// file) says the file is not there; silence, a cut or a lost connection say nothing.
EnviosSessao::NoServidor EnviosSessao::confereNoServidor(const QString& arquivo) {
  const QFileInfo local(arquivo);
  qint64 tamanho = -1;
  const NoServidor tem = nomeNoServidor(local.fileName(), &tamanho);
  return tem == NoServidor::inteiro && tamanho != local.size() ? NoServidor::parcial : tem;
}

EnviosSessao::NoServidor EnviosSessao::nomeNoServidor(const QString& nome, qint64* tamanho) {
  const qint64 tem = c_.ftp.consulta(nome.toUtf8(), false).tamanho;
  if (tamanho) *tamanho = tem;
  if (tem >= 0) return NoServidor::inteiro;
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
  const QString erro = enviaAnotado({zip, EnvioEmDuvida::Pedido, valor, chave.loja});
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
  // Only now: until the outcome is recorded the trace stands for the attempt. In doubt it stays
  // for the next session, which asks the server for it.
  encerraEnvio(zip);
}

// The orders whose upload ended in doubt (cut, timed out, or the session killed): the server may
// hold them, answered or not. Found whole there, or answered by the distributor, the order was
// sent and is recorded so, not sent again. Gone from the server unanswered, the distributor may
// have taken it: it waits for its return, and only a day without one gives it back to the clerk.
// An order that changed since is never taken for the file that went: it goes again in this
// session with what it holds. A server that does not say keeps the question, and the order, for a later session.
void EnviosSessao::confereEnviosInterrompidos() {
  // A ZIP without its note never went out: the session stopped before its upload.
  for (const QString& zip : EnviosInterrompidos(c_.DiretorioArquivos))
    if (!EnvioEmDuvida::anotado(c_.DiretorioArquivos, zip)) QFile::remove(c_.DiretorioArquivos + zip);
  for (EnvioEmDuvida& envio : EnvioEmDuvida::anotados(c_.DiretorioArquivos, EnvioEmDuvida::Pedido)) {
    const QString& zip = envio.arquivo;
    const ChavePedido chave{zip.mid(3, 7), zip.mid(10, 7), zip.mid(17, 11)};
    if (const std::optional<QVariantList> busca = posicionaPedido(chave.filial, chave.loja, chave.numero)) {
      const PedidoEmTransmissao tomado = toma(*busca);
      if (pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).isNull() && !confereEnvioDoPedido(chave, envio))
        continue;
      completaEnvio(chave);
    }
    EnvioEmDuvida::esquece(c_.DiretorioArquivos, zip);
  }
}

// Cut short between the send date and its status row: the row completes the record.
void EnviosSessao::completaEnvio(const ChavePedido& chave) {
  if (!pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).isNull() && !temStatus(StatusEnviado))
    registraResultado(QStringLiteral("Pedido enviado") + nomeDoPedido(chave), StatusEnviado);
}

QStringList EnviosSessao::respostasNaPasta() const { return respostasDeImportacao(c_.DiretorioArquivos); }

// An answer received settles what waits for it at once: the desk imports the package, and its
// trace here, after the session.
void EnviosSessao::confereRespostas(const QStringList& antes) {
  for (const EnvioEmDuvida& envio : EnvioEmDuvida::anotados(c_.DiretorioArquivos, EnvioEmDuvida::Pedido)) {
    const QString& zip = envio.arquivo;
    if (!retornoRecebido(zip)) continue;
    const ChavePedido chave{zip.mid(3, 7), zip.mid(10, 7), zip.mid(17, 11)};
    if (const std::optional<QVariantList> busca = posicionaPedido(chave.filial, chave.loja, chave.numero)) {
      const PedidoEmTransmissao tomado = toma(*busca);
      if (pedidos_->fieldByName(QStringLiteral("DATA_ENVIO_DO_PEDIDO")).isNull()) {
        c_.Informa(respondeuAoPedido(chave));
        registraEnvio();
      }
      completaEnvio(chave);
    }
    EnvioEmDuvida::esquece(c_.DiretorioArquivos, zip);
  }
  // The answer names only branch and store: each new one answers the oldest import order of its
  // store still in doubt. One imported before and fetched again answered an earlier request.
  QList<EnvioEmDuvida> importacoes = EnvioEmDuvida::anotados(c_.DiretorioArquivos, EnvioEmDuvida::Importacao);
  std::stable_sort(importacoes.begin(), importacoes.end(),
                   [](const EnvioEmDuvida& a, const EnvioEmDuvida& b) { return a.desde < b.desde; });
  for (const QString& resposta : respostasDeImportacao(c_.DiretorioArquivos)) {
    if (antes.contains(resposta) || PacoteRegistrado(c_.banco, resposta)) continue;
    const auto respondida = std::find_if(importacoes.begin(), importacoes.end(), [&](const EnvioEmDuvida& e) {
      return e.arquivo.mid(3, 14) == resposta.mid(6, 14);
    });
    if (respondida == importacoes.end()) continue;
    if (QFileInfo::exists(respondida->referencia)) {
      informa({QStringLiteral("Pedido de importação enviado") + descreveImportacao(*respondida),
               QStringLiteral("o envio ficou em dúvida e a NORVA respondeu a ele com"), resposta});
      RenomeiaArquivoEnviado(c_, respondida->referencia, descreveImportacao(*respondida));
    }
    EnvioEmDuvida::esquece(c_.DiretorioArquivos, respondida->arquivo);
    importacoes.erase(respondida);
  }
}

// What the distributor has of the order on which the order table stands, sent in doubt; the send
// date recorded when it has it. False while the question stands: the server does not say, or the
// order waits for its return.
bool EnviosSessao::confereEnvioDoPedido(const ChavePedido& chave, EnvioEmDuvida& envio) {
  const QString& zip = envio.arquivo;
  const QString pedido = nomeDoPedido(chave);
  const QString entrada = QStringLiteral("PEDIDO_ENORVA=") + chave.filial + u';' + chave.loja + u';' + chave.numero;
  const QString duvida = duvidaDoPedido(chave);
  const QString respondeu = respondeuAoPedido(chave);
  // The distributor's answer is the surest proof: it answers what it received.
  const bool respondido = temStatus(StatusRetorno) || retornoRecebido(zip);
  if (respondido) {
    c_.Informa(respondeu);
  } else if (!mesmoConteudo(chave, zip)) {
    // What went is not the order: the server's file, if still waiting there, is replaced now.
    c_.Informa(duvida + QStringLiteral(" e o pedido mudou desde então: ele vai de novo com o que tem agora"));
    if (!c_.estado.ComandosTransmissao.contains(entrada)) c_.estado.ComandosTransmissao << entrada;
    return true;
  } else {
    NoServidor tem = confereNoServidor(c_.DiretorioArquivos + zip);
    if (tem == NoServidor::faltando && (tem = retornoNoServidor(chave.loja, zip)) == NoServidor::inteiro)
      c_.Informa(respondeu);
    if (tem == NoServidor::semResposta) {
      if (c_.estado.ComandosTransmissao.removeAll(entrada) > 0)
        c_.Informa(QStringLiteral("Erro ao enviar pedido") + pedido + QStringLiteral(": ") + SemResposta);
      return false;
    }
    if (tem == NoServidor::parcial) {
      c_.Informa(duvida + QStringLiteral(" e não chegou à NORVA: o pedido deve ser enviado de novo"));
      return true;
    }
    if (tem == NoServidor::faltando) {
      // Marked again meanwhile, it still does not go: the distributor may hold it.
      c_.estado.ComandosTransmissao.removeAll(entrada);
      if (!envio.esperaVencida(agoraUtc())) {
        envio.regrava(c_.DiretorioArquivos);  // unwritten, the next look counts from the one before
        informa({duvida, QStringLiteral("e não está mais no servidor: o pedido aguarda o retorno da NORVA")});
        aguardaResposta(chave.loja, QStringLiteral("RP"), zip);
        return false;
      }
      // The clerk decides now: the window stays open with what to do.
      c_.erro = QStringLiteral("O envio do pedido") + pedido + QStringLiteral(" de ") +
                NoRelogioLocal(envio.desde).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
      registraResultado(c_.erro, StatusErro);
      informa({QStringLiteral("ficou em dúvida e a NORVA não respondeu a ele em um dia:"),
               QStringLiteral("confirme com a NORVA se ela o recebeu antes de enviá-lo de novo")});
      return true;
    }
  }
  registraEnvio();
  if (!respondido) aguardaResposta(chave.loja, QStringLiteral("RP"), zip);
  c_.estado.ComandosTransmissao.removeAll(entrada);
  return true;
}

// The order's return, received and not yet imported.
bool EnviosSessao::retornoRecebido(const QString& zip) {
  return !QDir(c_.DiretorioArquivos).entryList({retornoDoPedido(zip) + u'*'}, QDir::Files).isEmpty();
}

// The order's return in the store's server folder, where the distributor puts it once it has
// taken the order from "Entrada": inteiro when it is there.
EnviosSessao::NoServidor EnviosSessao::retornoNoServidor(const QString& loja, const QString& zip) {
  const QString pasta = c_.ftp.pastaAtual();
  QString erro = c_.ftp.mudaPasta(QStringLiteral("Saida/") + loja);
  QList<ArquivoServidor> arquivos;
  if (erro.isEmpty()) arquivos = c_.ftp.lista(&erro);
  const int codigo = c_.ftp.ultimoCodigo();
  c_.entraPasta(pasta);
  if (!erro.isEmpty()) return codigo >= 500 ? NoServidor::faltando : NoServidor::semResposta;
  const QString retorno = retornoDoPedido(zip);
  for (const ArquivoServidor& arquivo : arquivos)
    if (arquivo.nome.startsWith(retorno, Qt::CaseInsensitive)) return NoServidor::inteiro;
  return NoServidor::faltando;
}

// The order's records as they went in zip, against those its rows give now.
bool EnviosSessao::mesmoConteudo(const ChavePedido& chave, const QString& zip) {
  QTemporaryDir pasta;
  const QString texto = semExtensao(zip) + QStringLiteral(".TXT");
  if (!pasta.isValid() || !SalvaPedido(*pedidos_, *itens_, chave, c_.AtualizacaoPrecos, pasta.filePath(QStringLiteral("agora"))))
    return false;
  try {
    const ArquivoZip enviado(c_.DiretorioArquivos + zip);
    if (enviado.entradas() != 1) return false;
    enviado.extrai(0, pasta.filePath(texto), SenhaArquivo({}).toUtf8());
    return registrosDoPedido(LeArquivo(pasta.filePath(texto))) ==
           registrosDoPedido(LeArquivo(pasta.filePath(QStringLiteral("agora"))));
  } catch (const std::exception&) {
    return false;
  }
}

void EnviosSessao::confereEmDuvida(const EmDuvida& d) {
  for (EnvioEmDuvida& envio : EnvioEmDuvida::anotados(c_.DiretorioArquivos, d.tipo)) {
    if (!d.resolvido(envio)) {
      const NoServidor tem = confereNoServidor(c_.DiretorioArquivos + envio.arquivo);
      switch (tem) {
        case NoServidor::inteiro:
          if (!d.recebido(envio)) continue;
          break;
        case NoServidor::parcial:
        case NoServidor::faltando:
          // Gone from "Entrada", what has an answer may be the distributor's: it waits for it.
          if (tem == NoServidor::faltando && d.aguarda && !envio.esperaVencida(agoraUtc())) {
            envio.regrava(c_.DiretorioArquivos);  // unwritten, the next look counts from the one before
            d.adia(envio);
            d.aguarda(envio);
            informa({d.nome + d.descreve(envio), AguardaResposta});
            continue;
          }
          if (tem == NoServidor::faltando && d.aguarda)
            informa({d.nome + d.descreve(envio), SemRespostaNoPrazo});
          else
            c_.Informa(d.erroAoEnviar + d.descreve(envio) + QStringLiteral(": ") + NaoRecebido);
          if (d.reenvia) {
            d.reenvia(envio);
            continue;
          }
          break;
        case NoServidor::semResposta:
          d.adia(envio);
          c_.Informa(d.erroAoEnviar + d.descreve(envio) + QStringLiteral(": ") + SemResposta);
          continue;
      }
    }
    EnvioEmDuvida::esquece(c_.DiretorioArquivos, envio.arquivo);
  }
}

void EnviosSessao::informa(const QStringList& linhas) {
  for (const QString& linha : linhas) c_.AdicionaAcao(linha);
  GravaLog(linhas);
}

void EnviosSessao::tiraComandos(const QString& nome, const QString& valor) {
  c_.estado.ComandosTransmissao.removeIf([&](const QString& c) {
    return c.startsWith(nome + u'=') && c.mid(nome.size() + 1) == valor;
  });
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

QString EnviosSessao::enviaComVersao(const QString& origem, const QString& texto, const QString& aviso,
                                     const EnvioEmDuvida& envio) {
  QString erro = preparaComVersao(origem, texto);
  c_.Informa(aviso);
  QCoreApplication::processEvents();
  emDuvida_ = false;
  if (erro.isEmpty()) erro = enviaAnotado(envio);
  if (erro.isEmpty()) ++c_.enviados;
  return erro;
}

void EnviosSessao::aguardaResposta(const QString& loja, const QString& tipo, const QString& enviado) {
  c_.estado.ArquivosEsperados << MascaraEsperada{
      loja + QStringLiteral("/40_C") + tipo + enviado.mid(3, 14) + QStringLiteral("*.ZIP"), c_.PermaneceConectado};
}

void EnviosSessao::enviaPedidosImportacao() {
  const QString nome = QStringLiteral("PEDIDO_IMPORTAR");
  const auto descreve = descreveImportacao;
  // The entries of the management-system file, whatever their branch and store.
  auto tira = [this, nome](const EnvioEmDuvida& e) {
    c_.estado.ComandosTransmissao.removeIf([&](const QString& c) {
      return c.startsWith(nome + u'=') && c.section(u'|', 2) == e.referencia;
    });
  };
  confereEmDuvida({EnvioEmDuvida::Importacao, QStringLiteral("Pedido de importação"),
                   QStringLiteral("Erro ao enviar pedido de importação"), descreve,
                   [](const EnvioEmDuvida& e) { return !QFileInfo::exists(e.referencia); },  // set aside already
                   [&](const EnvioEmDuvida& e) {
                     c_.Informa(QStringLiteral("Pedido de importação enviado") + descreve(e));
                     aguardaResposta(e.loja, QStringLiteral("TS"), e.arquivo);
                     tira(e);
                     return RenomeiaArquivoEnviado(c_, e.referencia, descreve(e));
                   },
                   tira, nullptr,
                   [&](const EnvioEmDuvida& e) { aguardaResposta(e.loja, QStringLiteral("TS"), e.arquivo); }});
  int contador = 0;
  while (const std::optional<QString> valor = c_.proximoComando(nome)) {
    c_.encerraSeParado();
    // The path is everything after the second "|": it may hold "|" and "=" of its own.
    const QString filial = valor->section(u'|', 0, 0), loja = valor->section(u'|', 1, 1);
    const QString caminho = valor->section(u'|', 2);
    const QString texto = nomeDeImportacao(filial, loja, contador);
    const EnvioEmDuvida envio{semExtensao(texto) + QStringLiteral(".ZIP"), EnvioEmDuvida::Importacao, caminho, loja};
    const QString arquivo = descreve(envio);
    if (texto.isEmpty()) {  // the file stays as it is, offered to the next session
      c_.Informa(QStringLiteral("Erro ao enviar pedido de importação") + arquivo +
                 QStringLiteral(": o servidor não disse se já tem um pedido de importação desse nome"));
      c_.removeComando(nome);
      continue;
    }
    const QString erro = enviaComVersao(caminho, texto, QStringLiteral("Enviando pedido de importação") + arquivo, envio);
    if (erro.isEmpty()) {
      c_.Informa(QStringLiteral("Pedido de importação enviado") + arquivo);
      aguardaResposta(loja, QStringLiteral("TS"), texto);
      // Only a file the distributor has is set aside; a failed one is offered again. Not set aside,
      // it keeps its trace: the next session finds it on the server or answered, not as new.
      if (!RenomeiaArquivoEnviado(c_, caminho, arquivo)) emDuvida_ = true;
    } else {
      c_.Informa(QStringLiteral("Erro ao enviar pedido de importação") + arquivo + QStringLiteral(": ") + erro);
    }
    encerraEnvio(envio.arquivo);
    c_.removeComando(nome);
  }
}

// The counter of the session goes on past every name whose upload is in doubt or that the server
// holds, so that no request replaces one still waiting in "Entrada"; empty when the server does not say.
QString EnviosSessao::nomeDeImportacao(const QString& filial, const QString& loja, int& contador) {
  for (;;) {
    const QString zip = QStringLiteral("CTE") + filial + loja + ComZeros(++contador, 8) + QStringLiteral(".ZIP");
    if (EnvioEmDuvida::anotado(c_.DiretorioArquivos, zip)) continue;
    switch (nomeNoServidor(zip)) {
      case NoServidor::faltando:
        return semExtensao(zip) + QStringLiteral(".TXT");
      case NoServidor::semResposta:
        return {};
      case NoServidor::inteiro:
      case NoServidor::parcial:
        break;
    }
  }
}

namespace {
QString descreveDevolucao(const EnvioEmDuvida& e) {
  return QStringLiteral(" (") + e.loja + u'-' + semExtensao(e.referencia) + u')';
}
}  // namespace

// The request's text went into its ZIP: the ZIP kept is all there is of it to send again.
void EnviosSessao::enviaDevolucoes() {
  const QString nome = QStringLiteral("DEVOLUCAO");
  auto tira = [this, nome](const EnvioEmDuvida& e) { tiraComandos(nome, e.referencia); };
  confereEmDuvida({EnvioEmDuvida::Devolucao, QStringLiteral("Solicitação de devolução"),
                   QStringLiteral("Erro ao enviar solicitação de devolução"),
                   descreveDevolucao, [](const EnvioEmDuvida&) { return false; },
                   [&](const EnvioEmDuvida& e) {
                     registraDevolucao(e, {});
                     tira(e);
                     return true;
                   },
                   tira,
                   [&](const EnvioEmDuvida& e) {
                     tira(e);
                     c_.Informa(QStringLiteral("Enviando solicitação de devolução"));
                     const QString erro = enviaAnotado(e);
                     if (erro.isEmpty()) ++c_.enviados;
                     registraDevolucao(e, erro);
                     encerraEnvio(e.arquivo);
                   }});
  while (const std::optional<QString> valor = c_.proximoComando(nome)) {
    c_.encerraSeParado();
    // The request is named like the files sent: three letters, branch and store (7 digits each).
    const EnvioEmDuvida envio{semExtensao(*valor) + QStringLiteral(".ZIP"), EnvioEmDuvida::Devolucao, *valor,
                              valor->mid(10, 7)};
    registraDevolucao(envio, enviaComVersao(c_.DiretorioArquivos + *valor, *valor,
                                            QStringLiteral("Enviando solicitação de devolução"), envio));
    encerraEnvio(envio.arquivo);
    c_.removeComando(nome);
  }
}

void EnviosSessao::registraDevolucao(const EnvioEmDuvida& envio, const QString& erro) {
  if (erro.isEmpty()) {
    c_.Informa(QStringLiteral("Solicitação de devolução enviada") + descreveDevolucao(envio));
    aguardaResposta(envio.loja, QStringLiteral("RE"), envio.referencia);
  } else {
    c_.Informa(QStringLiteral("Erro ao enviar solicitação de devolução") + descreveDevolucao(envio) +
               QStringLiteral(": ") + erro);
  }
}

void EnviosSessao::enviaMensagens() {
  Table mensagens(c_.banco, QStringLiteral("MENSAGENS_ENVIO"));
  mensagens.setIndexName(QStringLiteral("IDX_ENVIADA"));
  mensagens.open();
  mensagens.setFilter(QStringLiteral("MENSAGEM_ENVIADA = 'N'"));
  mensagens.setFiltered(true);
  auto campo = [&mensagens](const char* nome) { return mensagens.fieldByName(QLatin1String(nome)).asString(); };
  auto loja = [&mensagens] {
    return ComZeros(Arredonda(mensagens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asFloat()), 7);
  };
  // The row of an upload in doubt, by its key: store and time.
  auto referencia = [&] {
    return loja() + u';' + QString::number(mensagens.fieldByName(QStringLiteral("DATA_DE_ENVIO")).asFloat(), 'g', 17);
  };
  auto acha = [&](const QString& r) {
    for (mensagens.first(); !mensagens.eof(); mensagens.next())
      if (referencia() == r) return true;
    return false;
  };
  auto registraEnviada = [&] {
    c_.Informa(QStringLiteral("Mensagem enviada"));
    mensagens.edit();
    mensagens.fieldByName(QStringLiteral("MENSAGEM_ENVIADA")).setAsString(QStringLiteral("S"));
    mensagens.post();
    SalvaTabela(mensagens);
  };
  QStringList adiadas;
  confereEmDuvida({EnvioEmDuvida::Mensagem, QStringLiteral("Mensagem"), QStringLiteral("Erro ao enviar mensagem"),
                   [](const EnvioEmDuvida&) { return QString(); },
                   [&](const EnvioEmDuvida& e) { return !acha(e.referencia); },  // recorded sent already
                   [&](const EnvioEmDuvida& e) {
                     acha(e.referencia);
                     registraEnviada();
                     return true;
                   },
                   [&](const EnvioEmDuvida& e) { adiadas << e.referencia; }, nullptr});
  QList<DataSet::Bookmark> pendentes;
  for (mensagens.first(); !mensagens.eof(); mensagens.next())
    if (!adiadas.contains(referencia())) pendentes << mensagens.bookmark();
  for (const DataSet::Bookmark linha : pendentes) {
    QCoreApplication::processEvents();
    mensagens.gotoBookmark(linha);
    c_.encerraSeParado();
    QString zip;
    SalvaMensagem(c_.DiretorioArquivos,
                  {loja(), campo("TIPO"), campo("CONTATO"), campo("TEXTO"), campo("RETORNO_POR_EMAIL")}, zip);
    const QString erro = enviaAnotado({zip, EnvioEmDuvida::Mensagem, referencia(), loja()});
    if (erro.isEmpty()) {
      ++c_.enviados;
      registraEnviada();
    } else {
      c_.Informa(QStringLiteral("Erro ao enviar mensagem: ") + erro);
    }
    if (!zip.isEmpty()) encerraEnvio(zip);
  }
  mensagens.close();
}
