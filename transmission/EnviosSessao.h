#pragma once
// The uploads of a session: the installation notice, the orders, the import orders, the returns
// and the messages, each with the answer it awaits. The management-system relay sends through it too.
#include <QString>
#include <memory>

class ContextoSessao;
class Table;

class EnviosSessao {
 public:
  explicit EnviosSessao(ContextoSessao& contexto);
  ~EnviosSessao();

  void enviaInstalacao();
  void enviaPedidos();
  void enviaPedidosImportacao();
  void enviaDevolucoes();
  void enviaMensagens();
  // Uploads a file of the work folder, showing its progress; the error text.
  QString envia(const QString& arquivo);
  // The file sent keeps its name with the date and time behind it, so it is not offered again.
  static void RenomeiaArquivoEnviado(const QString& caminho);

 private:
  void enviaPedido(const QString& valor);
  // Shows the outcome of the upload of the order on which the order table stands, and records it.
  void registraResultado(const QString& linha, const QString& status, bool enviado);
  // Zips a text file of the work folder and deletes it; the error text.
  QString compacta(const QString& texto);
  // The file at origem, with the version line, zipped in the work folder as texto; the error text.
  QString preparaComVersao(const QString& origem, const QString& texto);
  // Announces and uploads such a file, counting it when sent; the error text.
  QString enviaComVersao(const QString& origem, const QString& texto, const QString& aviso);
  // The answer to a file sent ("RP", "TS", "RE"), looked for in the store's server folder.
  void aguardaResposta(const QString& loja, const QString& tipo, const QString& enviado);

  ContextoSessao& c_;
  std::unique_ptr<Table> pedidos_, itens_, status_, logs_;
};
