#pragma once
// A data folder of table files behind one SQLite connection. Tables are attached to the
// connection on demand; posts go into one open transaction that SalvaTabela or Close commits, all
// or nothing across the files it wrote.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/db/Estrutura.h"

struct sqlite3;
class Table;

class Database {
 public:
  explicit Database(const QString& pasta = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The data folder ("PATH"); changing it closes the connection.
  void setPasta(const QString& pasta);
  QString pasta() const;  // with a trailing "/"

  void open();   // an invalid folder is error 9987
  void close();  // commits, closes every table of this database and the connection
  bool connected() const;

  // Session passwords: protected tables open only when one of them is theirs.
  void addPassword(const QString& senha);
  const QStringList& passwords() const { return senhas_; }
  bool knowsPassword(const QString& hash, const QString& sal) const;
  static QString hashPassword(const QString& senha, const QString& sal);

  // Explicit transaction (one package import): SalvaTabela and Close do not commit inside it.
  void startTransaction();
  void commit();
  void rollback();
  bool inTransaction() const;
  // Commits the open implicit transaction of posts (SalvaTabela).
  void flush();

  // Table files.
  QString tableFile(const QString& nome) const;  // full path; a name with "/" is a path already
  bool tableExists(const QString& nome) const;
  QStringList tableNames() const;  // every table file of the folder, with ".DB", sorted
  void createTable(const DefinicaoTabela& def, const QString& arquivo = {});  // replaces a file
  DefinicaoTabela tableDefinition(const QString& nome);

  // A table file attached to a connection.
  struct Anexo {
    QString schema, arquivo, tabela;  // schema name, file path, table name inside the file
    DefinicaoTabela def;
    QString sal, hash;                // master password, when the table has one
    int fixacoes = 0;                 // pinned while a statement or an edit needs it
    quint64 uso = 0;
    quint64 geracao = 0;              // changes whenever the file is attached anew
    sqlite3* conexao = nullptr;       // the connection it is attached to
    quint64 dispositivo = 0, inode = 0;  // the file that had the name when it was attached
    quint64 transacao = 0;            // on the read-only connection: the transaction it serves
  };
  // Attaches the table file (by name or path) when it is not attached; errors are typed. A file
  // that no open table of this database holds under its lock is attached afresh when another file
  // took its name. With every attachment inside the open transaction, the file is attached for
  // reading to a second, read-only connection, which sees the tables as their last commit left
  // them; those attachments go when the transaction ends.
  Anexo& attach(const QString& nome);
  // On the second connection in any case; a table written in the open transaction is busy there,
  // since that connection cannot see the transaction's rows.
  Anexo& attachForReading(const QString& nome);
  // Always on the connection of the transaction; busy when the transaction holds every attachment.
  Anexo& attachForWriting(const QString& nome);
  void pin(Anexo& a) { ++a.fixacoes; }
  void unpin(Anexo& a);
  void detachFile(const QString& arquivo);  // before the file is replaced or moved
  void freeSlot();  // one attachment free for statements that attach a file of their own (VACUUM)
  sqlite3* handle();
  // An open table holds the file's lock from its open to its close: no other program replaces
  // the file meanwhile.
  void addLockHolder(const QString& arquivo);
  void removeLockHolder(const QString& arquivo);

  // Bookkeeping of open tables, so that Close and backup can close them.
  void registerTable(Table* t);
  void unregisterTable(Table* t);
  void closeTables();

  void beginImplicit();  // opens the implicit transaction of posts when none is open
  static QString normalizeName(const QString& nome);  // "clientes.db" -> "CLIENTES"

 private:
  using Anexos = QHash<QString, std::shared_ptr<Anexo>>;  // by file path
  QString arquivoPrincipal() const;
  void abreConexao();
  sqlite3* conexaoDeLeitura();
  Anexo* anexoValido(Anexos& anexos, const QString& arquivo);
  Anexo* anexoPrincipal(const QString& nome, const QString& arquivo);
  void inicia();                   // BEGIN
  void termina(const char* sql);   // COMMIT or ROLLBACK
  void soltaLeituras();
  Anexo& anexa(Anexos& anexos, sqlite3* conexao, const QString& nome, const QString& arquivo);
  bool liberaVaga(Anexos& anexos);
  void solta(Anexos& anexos, const QString& arquivo);
  void exec(const QString& sql);
  QString pasta_;
  sqlite3* db_ = nullptr;
  sqlite3* leitura_ = nullptr;  // reads beyond the attachments an open transaction holds
  bool explicita_ = false;
  QStringList senhas_;
  Anexos anexos_, leituras_;
  QHash<QString, int> travadas_;  // open tables holding each file's lock
  QSet<Table*> tabelas_;
  quint64 relogio_ = 0;
  int proximoAlias_ = 0;
  quint64 geracao_ = 0;
  quint64 transacao_ = 0;  // counts the transactions begun
};
