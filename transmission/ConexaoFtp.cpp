#include "transmission/ConexaoFtp.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <optional>
#include <utility>

#include "transmission/DialogoProxy.h"

namespace {
// Short: at a transfer's end curl may have work that no socket event announces.
constexpr int EsperaMs = 10;

size_t leArquivo(char* destino, size_t tamanho, size_t n, void* arquivo) {
  const qint64 lidos = static_cast<QFile*>(arquivo)->read(destino, qint64(tamanho * n));
  return lidos < 0 ? CURL_READFUNC_ABORT : size_t(lidos);
}

size_t junta(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
  return tamanho * n;
}

size_t gravaArquivo(char* dados, size_t tamanho, size_t n, void* arquivo) {
  const qint64 gravados = static_cast<QSaveFile*>(arquivo)->write(dados, qint64(tamanho * n));
  return gravados < 0 ? 0 : size_t(gravados);
}

// "type=file;size=10;modify=20260320140509; name": facts up to the first blank, then the name.
std::optional<ArquivoServidor> linhaMlsd(const QByteArray& linha) {
  const qsizetype espaco = linha.indexOf(' ');
  if (espaco <= 0) return std::nullopt;
  ArquivoServidor arquivo;
  arquivo.nome = QString::fromUtf8(linha.mid(espaco + 1));
  bool ehArquivo = false;
  for (const QByteArray& fato : linha.left(espaco).split(';')) {
    const qsizetype igual = fato.indexOf('=');
    const QByteArray chave = fato.left(igual).toLower(), valor = igual < 0 ? QByteArray() : fato.mid(igual + 1);
    if (chave == "type") ehArquivo = valor.toLower() == "file";
    if (chave == "size") arquivo.tamanho = valor.toLongLong();
    if (chave == "modify") {
      arquivo.modificado = QDateTime::fromString(QString::fromLatin1(valor.left(14)), QStringLiteral("yyyyMMddHHmmss"));
      arquivo.modificado.setTimeSpec(Qt::UTC);
    }
  }
  if (!ehArquivo || arquivo.nome.isEmpty()) return std::nullopt;
  return arquivo;
}

struct IniciaCurl {
  IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

ConexaoFtp::ConexaoFtp(const bool& parar) : parar_(parar) {
  static IniciaCurl inicia;
}

ConexaoFtp::~ConexaoFtp() { desconecta(); }

void ConexaoFtp::defineAcesso(const AcessoFtp& acesso) { acesso_ = acesso; }

QString ConexaoFtp::url(const QString& caminho) const {
  QString codificado;
  const QStringList partes = caminho.split(u'/');
  for (qsizetype i = 0; i < partes.size(); ++i)
    codificado += (i ? QStringLiteral("/") : QString()) + QString::fromLatin1(QUrl::toPercentEncoding(partes[i]));
  const bool proxy = acesso_.proxy.ativo();
  return QStringLiteral("ftp://%1:%2/")
             .arg(proxy ? acesso_.proxy.servidor : acesso_.servidor)
             .arg(proxy ? acesso_.proxy.porta : acesso_.porta) +
         codificado;
}

QString ConexaoFtp::urlNaPasta(const QString& nome) const { return url(pasta_.isEmpty() ? nome : pasta_ + u'/' + nome); }

void ConexaoFtp::preparaHandle() {
  if (!multi_) multi_ = curl_multi_init();
  if (!easy_) easy_ = curl_easy_init();
  curl_easy_reset(easy_);
  erro_[0] = 0;
  ultimaResposta_.clear();
  ultimoCodigo_ = 0;
  curl_easy_setopt(easy_, CURLOPT_USERNAME, acesso_.usuario.toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_PASSWORD, acesso_.senha.toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, erro_);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // The server's answers, for the texts of failures; what goes out (the password) is not kept.
  curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &ConexaoFtp::depura);
  curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &ConexaoFtp::progresso);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  if (!acesso_.passivo) curl_easy_setopt(easy_, CURLOPT_FTPPORT, "-");
  if (acesso_.proxy.ativo()) {
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &ConexaoFtp::abreSocket);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &ConexaoFtp::opcoesSocket);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, this);
  }
}

// The control connection to the proxy is the socket its login dialogue left; without one, the
// transfer fails and executa holds that dialogue. Data connections are plain sockets.
int ConexaoFtp::abreSocket(void* eu, int, curl_sockaddr* endereco) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  const sockaddr* destino = &endereco->addr;
  const int porta = ntohs(destino->sa_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(destino)->sin6_port
                                                         : reinterpret_cast<const sockaddr_in*>(destino)->sin_port);
  if (porta != conexao->acesso_.proxy.porta) return ::socket(endereco->family, endereco->socktype, endereco->protocol);
  if (conexao->logado_ < 0) {
    conexao->pedeLogin_ = true;
    return CURL_SOCKET_BAD;
  }
  conexao->entregue_ = std::exchange(conexao->logado_, -1);
  return conexao->entregue_;
}

// Asked right after abreSocket; the number is forgotten then, since a later socket may reuse it.
int ConexaoFtp::opcoesSocket(void* eu, int socket, int) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  if (socket != conexao->entregue_) return CURL_SOCKOPT_OK;
  conexao->entregue_ = -1;
  return CURL_SOCKOPT_ALREADY_CONNECTED;
}

int ConexaoFtp::depura(CURL*, int tipo, char* dados, size_t tamanho, void* eu) {
  if (tipo != CURLINFO_HEADER_IN) return 0;
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  const QString linha = QString::fromLatin1(dados, qsizetype(tamanho)).trimmed();
  bool ok = false;
  const int codigo = linha.left(3).toInt(&ok);
  if (!ok) return 0;
  conexao->ultimoCodigo_ = codigo;
  conexao->ultimaResposta_ = linha.mid(4).trimmed();
  return 0;
}

int ConexaoFtp::progresso(void* eu, long long, long long baixados, long long, long long enviados) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  if (conexao->aoTransferir) conexao->aoTransferir(std::max(baixados, enviados));
  return 0;
}

QString ConexaoFtp::textoDaFalha(int codigo) const {
  if (ultimoCodigo_ >= 400 && !ultimaResposta_.isEmpty()) return ultimaResposta_;
  return erro_[0] ? QString::fromUtf8(erro_) : QString::fromUtf8(curl_easy_strerror(CURLcode(codigo)));
}

QString ConexaoFtp::executa() {
  pedeLogin_ = false;
  QString erro = corre();
  if (!pedeLogin_ || parar_) return erro;
  pedeLogin_ = false;
  QString falha;
  logado_ = DialogoProxy(parar_).abre(acesso_, falha);
  if (logado_ < 0) return falha;
  erro_[0] = 0;
  ultimaResposta_.clear();
  ultimoCodigo_ = 0;
  erro = corre();
  if (logado_ >= 0) ::close(std::exchange(logado_, -1));
  return erro;
}

QString ConexaoFtp::corre() {
  curl_multi_add_handle(multi_, easy_);
  int correndo = 1;
  bool abortado = false;
  while (correndo) {
    curl_multi_perform(multi_, &correndo);
    if (!correndo) break;
    curl_multi_poll(multi_, nullptr, 0, EsperaMs, nullptr);
    QCoreApplication::processEvents();
    if (parar_) {
      abortado = true;
      break;
    }
  }
  CURLcode resultado = CURLE_ABORTED_BY_CALLBACK;
  int restantes = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &restantes))
    if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) resultado = m->data.result;
  curl_multi_remove_handle(multi_, easy_);
  if (abortado) {
    if (aoAbortar) aoAbortar();
    return QStringLiteral("Transmissão abortada");
  }
  return resultado == CURLE_OK ? QString() : textoDaFalha(resultado);
}

QString ConexaoFtp::conecta() {
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, url({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  const QString erro = executa();
  conectado_ = erro.isEmpty();
  pasta_.clear();
  const char* entrada = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_FTP_ENTRY_PATH, &entrada);
  pastaLogin_ = entrada ? QString::fromUtf8(entrada) : QString();
  return erro;
}

void ConexaoFtp::desconecta() {
  const bool estava = conectado_;
  conectado_ = false;
  // Freeing the handles says QUIT and closes the cached connection.
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
  easy_ = nullptr;
  multi_ = nullptr;
  if (estava && aoDesconectar) aoDesconectar();
}

QString ConexaoFtp::mudaPasta(const QString& pasta) {
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, url(pasta.isEmpty() ? QString() : pasta + u'/').toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  const QString erro = executa();
  if (erro.isEmpty()) pasta_ = pasta;
  return erro;
}

QString ConexaoFtp::envia(const QString& arquivo) {
  QFile origem(arquivo);
  if (!origem.open(QIODevice::ReadOnly)) return QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!");
  preparaHandle();
  const QString nome = QFileInfo(arquivo).fileName();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(nome).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, leArquivo);
  curl_easy_setopt(easy_, CURLOPT_READDATA, &origem);
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, curl_off_t(origem.size()));
  return executa();
}

QList<ArquivoServidor> ConexaoFtp::lista(QString* erro) {
  preparaHandle();
  QByteArray resposta;
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "MLSD");
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, junta);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &resposta);
  const QString falha = executa();
  if (erro) *erro = falha;
  QList<ArquivoServidor> arquivos;
  if (!falha.isEmpty()) return arquivos;
  for (QByteArray linha : resposta.split('\n')) {
    if (linha.endsWith('\r')) linha.chop(1);
    if (const std::optional<ArquivoServidor> arquivo = linhaMlsd(linha)) arquivos << *arquivo;
  }
  return arquivos;
}

QString ConexaoFtp::baixa(const ArquivoServidor& arquivo, const QString& destino) {
  QSaveFile local(destino);
  if (!local.open(QIODevice::WriteOnly)) return local.errorString();
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(arquivo.nome).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, gravaArquivo);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &local);
  if (const QString erro = executa(); !erro.isEmpty()) {
    local.cancelWriting();
    return erro;
  }
  if (local.size() == 0) {
    local.cancelWriting();
    return QStringLiteral("arquivo vazio");
  }
  if (arquivo.tamanho >= 0 && local.size() != arquivo.tamanho) {
    local.cancelWriting();
    return QStringLiteral("recebidos %1 de %2 bytes").arg(local.size()).arg(arquivo.tamanho);
  }
  return local.commit() ? QString() : local.errorString();
}

QString ConexaoFtp::apaga(const QString& nome) {
  preparaHandle();
  const QByteArray comando = "DELE " + nome.toUtf8();
  curl_slist* comandos = curl_slist_append(nullptr, comando.constData());
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy_, CURLOPT_POSTQUOTE, comandos);
  const QString erro = executa();
  curl_easy_setopt(easy_, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(comandos);
  return erro;
}
