#pragma once
// A cursor on one table file: index order, keys, ranges, filters, master-detail links, editing.
#include "core/db/DataSet.h"
#include "core/db/TravaTabela.h"

#include <QHash>
#include <memory>

class Declaracao;
struct sqlite3;

class Table : public DataSet {
 public:
  explicit Table(Database& db, const QString& nome = {});
  ~Table() override;

  // ".DB", ".db" or no extension; a name with "/" is the path of a table file.
  void setTableName(const QString& nome);
  const QString& tableName() const { return nome_; }
  void setIndexName(const QString& nome);          // "" = primary index
  void setIndexFieldNames(const QString& campos);  // "A;B"
  const QString& indexName() const { return indice_; }
  QStringList indexFields() const;  // fields of the index in use
  void setExclusive(bool e);
  bool exclusive() const { return exclusivo_; }
  void setReadOnly(bool r) { somenteLeitura_ = r; }
  // The lock of the open table passes to the caller and outlives the close: a file about to be
  // replaced stays out of other programs' reach until the new one is in place.
  TravaTabela takeLock();

  void open() override;
  void close() override;
  void refresh();

  // Keys on the index in use.
  bool findKey(const QVariantList& valores);
  void findNearest(const QVariantList& valores);
  void setRange(const QVariantList& inicio, const QVariantList& fim);
  void cancelRange();

  // Master-detail: the detail shows the rows whose first index fields equal the master's fields.
  void setMasterSource(DataSet* mestre, const QString& masterFields);

  // Editing.
  void insert();
  void append();
  void edit();
  void post();
  void cancel();
  void deleteRecord();
  void emptyTable();
  void masterChanged() override;

  // Exclusive opens only: pack rebuilds the file; a master password protects it.
  void pack();
  void setMasterPassword(const QString& senha);
  // Reads the whole file; damage anywhere in it is ErroBanco 8961.
  void checkIntegrity();

  DefinicaoTabela definition() const { return def_; }
  const QString& schema() const { return schema_; }
  QString sqlName() const;  // schema-qualified table name for SQL texts
  void flush();              // makes the posted rows durable (SalvaTabela)

 protected:
  QVector<qint64> loadRows() override;
  void fetchRow(qint64 handle, QVector<QVariant>& buffer) override;
  void detachMaster(DataSet* mestre) override;
  void checkBrowseMode() override;
  void sincroniza() override;
  qint64 findRow(const QStringList& campos, const QVariantList& valores, LocateOptions opcoes) override;

 private:
  void exigeAtivo() const;
  void exigeEditavel() const;
  void exigeExclusivo(const char* operacao) const;
  enum class Uso { Leitura, Gravacao };  // a write goes through the connection of the transaction
  void anexa(Uso uso = Uso::Leitura);
  void travaArquivo();
  void liberaTrava();
  void soltaTrava();  // the lock no longer holds the file for this database
  void trocaIndice(const QString& nome, const QString& campos);
  void resolveIndice();
  QString clausulaOrdem() const;
  QString clausulaFiltro(QVariantList& params) const;
  bool faixaPorIgualdade() const;
  QVector<QVariant> chaveDeBusca(const QVariantList& valores) const;
  QVector<QVariant> chaveDaLinha(qint64 handle);
  int compara(const QVector<QVariant>& linha, const QVector<QVariant>& chave) const;
  int limiteInferior(const QVector<qint64>& linhas, const QVector<QVariant>& chave, bool estrito);
  bool linhaVisivel(qint64 handle);
  void validaObrigatorios() const;
  void preencheMestre();
  void gravaLinha();
  bool mudouPosicao() const;
  QString listaCampos() const;
  // The cached statement, prepared from texto() the first time.
  template <typename Texto>
  Declaracao& declaracao(std::unique_ptr<Declaracao>& cache, Texto texto);

  QString nome_, indice_, camposIndice_;
  QString arquivo_, schema_, tabelaSql_;
  bool exclusivo_ = false, somenteLeitura_ = false;
  TravaTabela trava_;
  bool travada_ = false;        // counted among the file's lock holders
  DefinicaoTabela def_;
  QList<int> ordem_;            // field positions of the index in use
  QList<bool> descendente_;
  QVariantList faixaInicio_, faixaFim_;
  bool faixa_ = false;
  DataSet* mestre_ = nullptr;
  QStringList camposMestre_;
  qint64 editando_ = 0;         // rowid of the row in edit
  int posicaoAntes_ = -1;
  QVector<QVariant> bufferAntes_;
  QVector<qint64> pendentes_;   // posted rows not yet placed in the row list
  qint64 corrente_ = -1;        // the row just posted, current once placed
  quint64 geracao_ = 0;         // attachment the cached statements belong to
  sqlite3* conexao_ = nullptr;  // its connection
  std::unique_ptr<Declaracao> busca_, chave_, insere_, altera_;
  QHash<qint64, QVector<QVariant>> chaves_;  // index keys of rows already read
};
