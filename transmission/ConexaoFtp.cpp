#include "transmission/ConexaoFtp.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "core/importacao/ArquivoRecebido.h"
#include "transmission/DialogoProxy.h"

namespace {
// The longest wait for the sockets before the stop flag is looked at again; libcurl's own timers
// end a wait sooner when they are due.
constexpr int EsperaMaximaMs = 100;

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

// Replies such as "500 Command not understood": the server has no such command.
bool comandoDesconhecido(int codigo) { return codigo >= 500 && codigo <= 504; }

struct IniciaCurl {
  IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

ConexaoFtp::ConexaoFtp(const std::atomic<bool>& parar) : parar_(parar) {
  static IniciaCurl inicia;
}

// The session disconnects before it ends; what is left is freed here, with no events processed.
ConexaoFtp::~ConexaoFtp() {
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
}

void ConexaoFtp::defineAcesso(const AcessoFtp& acesso) { acesso_ = acesso; }

QString ConexaoFtp::url(const QByteArray& caminho) const {
  QByteArray codificado;
  const QList<QByteArray> partes = caminho.split('/');
  for (qsizetype i = 0; i < partes.size(); ++i) codificado += (i ? "/" : "") + QUrl::toPercentEncoding(partes[i]);
  const bool proxy = acesso_.proxy.ativo();
  return QStringLiteral("ftp://%1:%2/")
             .arg(proxy ? acesso_.proxy.servidor : acesso_.servidor)
             .arg(proxy ? acesso_.proxy.porta : acesso_.porta) +
         QString::fromLatin1(codificado);
}

QString ConexaoFtp::urlNaPasta(const QByteArray& nome) const {
  return url(pasta_.isEmpty() ? nome : pasta_.toUtf8() + '/' + nome);
}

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
  const QString linha = ArquivoRecebido::decodificaUtf8OuWindows1252(QByteArrayView(dados, qsizetype(tamanho))).trimmed();
  bool ok = false;
  const int codigo = linha.left(3).toInt(&ok);
  if (!ok) return 0;
  conexao->ultimoCodigo_ = codigo;
  conexao->ultimaResposta_ = linha.mid(4).trimmed();
  return 0;
}

// Called on the connection's thread, also while libcurl waits for a reply with a blocking call.
int ConexaoFtp::progresso(void* eu, long long, long long baixados, long long, long long enviados) {
  auto* conexao = static_cast<ConexaoFtp*>(eu);
  conexao->feito_ = std::max(baixados, enviados);
  return conexao->interrompivel_ && conexao->parar_ ? 1 : 0;
}

QString ConexaoFtp::textoDaFalha(int codigo) const {
  if (ultimoCodigo_ >= 400 && !ultimaResposta_.isEmpty()) return ultimaResposta_;
  return erro_[0] ? QString::fromUtf8(erro_) : QString::fromUtf8(curl_easy_strerror(CURLcode(codigo)));
}

QString ConexaoFtp::executa(bool interrompivel) {
  interrompivel_ = interrompivel;
  feito_ = 0;
  abortado_ = false;
  qint64 mostrado = 0;
  QString erro;
  trabalhador_.executa([this, &erro] { erro = executaNoTrabalhador(); },
                       [this, &mostrado] {
                         if (aoTransferir && feito_ != mostrado) aoTransferir(mostrado = feito_);
                       });
  if (aoTransferir && feito_ != mostrado) aoTransferir(feito_);
  if (abortado_ && aoAbortar) aoAbortar();
  return erro;
}

QString ConexaoFtp::executaNoTrabalhador() {
  pedeLogin_ = false;
  QString erro = corre();
  if (!pedeLogin_ || abortado_) return erro;
  pedeLogin_ = false;
  QString falha;
  static const std::atomic<bool> nunca{false};
  logado_ = DialogoProxy(interrompivel_ ? parar_ : nunca).abre(acesso_, falha);
  if (logado_ < 0) {
    abortado_ = interrompivel_ && parar_;
    return falha;
  }
  erro_[0] = 0;
  ultimaResposta_.clear();
  ultimoCodigo_ = 0;
  erro = corre();
  if (logado_ >= 0) ::close(std::exchange(logado_, -1));
  return erro;
}

QString ConexaoFtp::corre() {
  curl_multi_add_handle(multi_, easy_);
  int correndo = 1, espera = 1;
  while (correndo) {
    curl_multi_perform(multi_, &correndo);
    if (!correndo) break;
    // libcurl may have work that neither a socket nor a timer announces (the data connection
    // after a passive-mode reply): the waits start short and grow while nothing happens.
    int prontos = 0;
    curl_multi_poll(multi_, nullptr, 0, espera, &prontos);
    espera = prontos ? 1 : std::min(espera * 2, EsperaMaximaMs);
    if (interrompivel_ && parar_) {
      abortado_ = true;
      break;
    }
  }
  CURLcode resultado = CURLE_ABORTED_BY_CALLBACK;
  int restantes = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &restantes))
    if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) resultado = m->data.result;
  curl_multi_remove_handle(multi_, easy_);
  if (resultado == CURLE_ABORTED_BY_CALLBACK) abortado_ = true;
  if (abortado_) return QStringLiteral("Transmissão abortada");
  return resultado == CURLE_OK ? QString() : textoDaFalha(resultado);
}

QString ConexaoFtp::conecta() {
  preparaHandle();
  semMlsd_ = false;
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
  // Freeing the handles says QUIT and waits for its reply.
  if (easy_ || multi_)
    trabalhador_.executa([this] {
      if (easy_) curl_easy_cleanup(easy_);
      if (multi_) curl_multi_cleanup(multi_);
    });
  easy_ = nullptr;
  multi_ = nullptr;
  if (estava && aoDesconectar) aoDesconectar();
}

QString ConexaoFtp::mudaPasta(const QString& pasta) {
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, url(pasta.isEmpty() ? QByteArray() : pasta.toUtf8() + '/').toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  const QString erro = executa();
  if (erro.isEmpty()) pasta_ = pasta;
  return erro;
}

QString ConexaoFtp::envia(const QString& arquivo) {
  semResposta_ = false;
  QFile origem(arquivo);
  if (!origem.open(QIODevice::ReadOnly)) return QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!");
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(QFileInfo(arquivo).fileName().toUtf8()).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, leArquivo);
  curl_easy_setopt(easy_, CURLOPT_READDATA, &origem);
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, curl_off_t(origem.size()));
  const QString erro = executa(false);
  curl_off_t enviados = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &enviados);
  // A refusal in words (4xx, 5xx) is a failure; silence after the whole file is not known.
  semResposta_ = !erro.isEmpty() && enviados == origem.size() && ultimoCodigo_ < 400;
  return erro;
}

QString ConexaoFtp::listaCom(const char* comando, QByteArray& resposta) {
  preparaHandle();
  resposta.clear();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, comando);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, junta);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &resposta);
  return executa();
}

QList<ArquivoServidor> ConexaoFtp::lista(QString* erro) {
  QByteArray resposta;
  QString falha;
  if (!semMlsd_) {
    falha = listaCom("MLSD", resposta);
    semMlsd_ = !falha.isEmpty() && !abortado_ && comandoDesconhecido(ultimoCodigo_);
  }
  if (semMlsd_) falha = listaCom("LIST", resposta);
  if (!falha.isEmpty() && ultimoCodigo_ >= 400) falha = QString::number(ultimoCodigo_) + u' ' + falha;
  if (erro) *erro = falha;
  if (!falha.isEmpty()) return {};
  return LeListagem(resposta, !semMlsd_, QDateTime::currentDateTimeUtc().date());
}

ArquivoServidor ConexaoFtp::consulta(const QByteArray& nome, bool interrompivel) {
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(nome).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy_, CURLOPT_FILETIME, 1L);
  ArquivoServidor arquivo;
  arquivo.bruto = nome;
  if (!executa(interrompivel).isEmpty()) return arquivo;
  curl_off_t tamanho = -1, quando = -1;
  curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
  curl_easy_getinfo(easy_, CURLINFO_FILETIME_T, &quando);
  arquivo.tamanho = tamanho;
  if (quando >= 0) arquivo.modificado = QDateTime::fromSecsSinceEpoch(quando, QTimeZone::utc());
  return arquivo;
}

QString ConexaoFtp::baixa(const ArquivoServidor& arquivo, const QString& destino) {
  QSaveFile local(destino);
  if (!local.open(QIODevice::WriteOnly)) return local.errorString();
  preparaHandle();
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta(arquivo.bruto).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, gravaArquivo);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &local);
  if (const QString erro = executa(); !erro.isEmpty()) {
    local.cancelWriting();
    return erro;
  }
  if (arquivo.tamanho >= 0 && local.size() != arquivo.tamanho) {
    local.cancelWriting();
    return QStringLiteral("recebidos %1 de %2 bytes").arg(local.size()).arg(arquivo.tamanho);
  }
  return local.commit() ? QString() : local.errorString();
}

QString ConexaoFtp::apaga(const QByteArray& nome) {
  preparaHandle();
  const QByteArray comando = "DELE " + nome;
  curl_slist* comandos = curl_slist_append(nullptr, comando.constData());
  curl_easy_setopt(easy_, CURLOPT_URL, urlNaPasta({}).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy_, CURLOPT_POSTQUOTE, comandos);
  const QString erro = executa(false);
  curl_easy_setopt(easy_, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(comandos);
  return erro;
}
