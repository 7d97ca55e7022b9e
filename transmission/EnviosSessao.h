#pragma once
// The uploads of a session: the installation notice, the orders, the import orders, the returns
// and the messages, each with the answer it awaits. The management-system relay sends through it too.
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class ContextoSessao;
class Table;
struct ChavePedido;
struct EnvioEmDuvida;

class EnviosSessao {
 public:
  explicit EnviosSessao(ContextoSessao& contexto);
  ~EnviosSessao();

  void enviaInstalacao();
  void enviaPedidos();
  void enviaPedidosImportacao();
  void enviaDevolucoes();
  void enviaMensagens();
  // The answers to import orders that the work folder holds before the downloads.
  QStringList respostasNaPasta() const;
  // After the downloads: an order in doubt whose return came, and the import orders in doubt
  // answered by what came since antes, are recorded sent.
  void confereRespostas(const QStringList& antes);
  // Uploads a file of the work folder, showing its progress; the error text.
  QString envia(const QString& arquivo);
  // The file sent keeps its name with the date and time behind it, so it is not offered again; the
  // new name is on the disk when this returns true. A failure is told in the session's window.
  static bool RenomeiaArquivoEnviado(ContextoSessao& contexto, const QString& caminho, const QString& arquivo);

 private:
  void abreTabelas();
  // The order table on the order of the key (texts of the work list); its key values, none when
  // it is not there.
  std::optional<QVariantList> posicionaPedido(const QString& filial, const QString& loja, const QString& numero);
  // The stored history of the order on which the order table stands holds that status.
  bool temStatus(const QString& status);
  void enviaPedido(const QString& valor);
  // Uploads a file of the work folder under its trace (EnvioEmDuvida); the error text.
  QString enviaAnotado(const EnvioEmDuvida& envio);
  // Once the outcome of an upload is recorded: its trace goes, unless the outcome is in doubt.
  void encerraEnvio(const QString& arquivo);
  void confereEnviosInterrompidos();
  bool confereEnvioDoPedido(const ChavePedido& chave, EnvioEmDuvida& envio);
  bool retornoRecebido(const QString& zip);
  void completaEnvio(const ChavePedido& chave);
  bool mesmoConteudo(const ChavePedido& chave, const QString& zip);
  // What the current server folder holds of a file of the work folder, by name and size.
  // parcial: there, of another size; faltando: not there.
  enum class NoServidor { inteiro, parcial, faltando, semResposta };
  NoServidor confereNoServidor(const QString& arquivo);
  // Whether the current server folder holds a file of that name (inteiro: of any size, given in tamanho).
  NoServidor nomeNoServidor(const QString& nome, qint64* tamanho = nullptr);
  NoServidor retornoNoServidor(const QString& loja, const QString& zip);
  // How the uploads of one kind left in doubt are settled.
  struct EmDuvida {
    QString tipo, nome, erroAoEnviar;
    std::function<QString(const EnvioEmDuvida&)> descreve;  // " (store-reference)" for the log
    std::function<bool(const EnvioEmDuvida&)> resolvido;   // recorded already: the trace goes
    std::function<bool(const EnvioEmDuvida&)> recebido;    // the server holds it whole; false: not recorded, the trace stays
    std::function<void(const EnvioEmDuvida&)> adia;        // the server does not say: nothing of it goes now
    std::function<void(const EnvioEmDuvida&)> reenvia;     // the server lacks it; none: it goes when listed
    // The kind has an answer: gone from the server, it waits for it (a bounded time) instead of going again.
    std::function<void(const EnvioEmDuvida&)> aguarda = nullptr;
  };
  // Before a kind's uploads: the server asked for each one left in doubt.
  void confereEmDuvida(const EmDuvida& d);
  // The text file's name of the next import order of the session; empty when the server does not say.
  QString nomeDeImportacao(const QString& filial, const QString& loja, int& contador);
  // Lines shown one under the other, logged in one commit.
  void informa(const QStringList& linhas);
  // Drops the work entries of that name and value.
  void tiraComandos(const QString& nome, const QString& valor);
  void registraDevolucao(const EnvioEmDuvida& envio, const QString& erro);
  // The send date of the order on which the order table stands, committed.
  void registraEnvio();
  // Shows the outcome of the upload of the order on which the order table stands, and records it.
  void registraResultado(const QString& linha, const QString& status);
  // What grava posts to the tables, durable in one commit or not at all.
  void emUmCommit(std::initializer_list<Table*> tabelas, const std::function<void()>& grava);
  // Zips a text file of the work folder and deletes it; the error text.
  QString compacta(const QString& texto);
  // The file at origem, with the version line, zipped in the work folder as texto; the error text.
  QString preparaComVersao(const QString& origem, const QString& texto);
  // Announces and uploads such a file under its trace, counting it when sent; the error text.
  QString enviaComVersao(const QString& origem, const QString& texto, const QString& aviso, const EnvioEmDuvida& envio);
  // The answer to a file sent ("RP", "TS", "RE"), looked for in the store's server folder.
  void aguardaResposta(const QString& loja, const QString& tipo, const QString& enviado);

  ContextoSessao& c_;
  std::unique_ptr<Table> pedidos_, itens_, status_, logs_;
  bool emDuvida_ = false;  // the last upload failed, and the server, not asked, may hold the file
};
