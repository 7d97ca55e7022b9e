#include "transmission/ConexaoFtp.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
constexpr int EsperaMs = 50;

size_t leArquivo(char* destino, size_t tamanho, size_t n, void* arquivo) {
  const qint64 lidos = static_cast<QFile*>(arquivo)->read(destino, qint64(tamanho * n));
  return lidos < 0 ? CURL_READFUNC_ABORT : size_t(lidos);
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
  return QStringLiteral("ftp://%1:%2/").arg(acesso_.servidor).arg(acesso_.porta) + codificado;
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
  curl_easy_setopt(easy_, CURLOPT_URL, url(pasta_.isEmpty() ? nome : pasta_ + u'/' + nome).toUtf8().constData());
  curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, leArquivo);
  curl_easy_setopt(easy_, CURLOPT_READDATA, &origem);
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, curl_off_t(origem.size()));
  return executa();
}
