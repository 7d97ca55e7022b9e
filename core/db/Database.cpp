#include "core/db/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <sys/stat.h>

#include "core/db/Colacao.h"
#include "core/db/Sqlite.h"
#include "core/db/Table.h"

namespace {
const QString kMeta = QStringLiteral("__ESTRUTURA");
const QString kPrimario = QStringLiteral("$PRIMARIO");
const QString kPastaTravas = QStringLiteral(".travas");
constexpr int kMaxAnexos = 10;
constexpr int kSincroniaTotal = 2;  // PRAGMA synchronous=FULL

// Upper case of any text, for searches that ignore case (SQLite's upper() knows ASCII only).
void maiusculas(sqlite3_context* ctx, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const QByteArray u = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[0])),
                                         sqlite3_value_bytes(args[0])).toUpper().toUtf8();
  sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void configuraConexao(sqlite3* db) {
  RegistraColacao(db);
  sqlite3_create_function(db, "MAIUSC", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, maiusculas, nullptr, nullptr);
  sqlite3_busy_timeout(db, 3000);
}

// Device and inode of the file under the name now; zeros when there is none.
std::pair<quint64, quint64> identidade(const QString& arquivo) {
  struct stat st;
  if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0) return {0, 0};
  return {quint64(st.st_dev), quint64(st.st_ino)};
}

[[noreturn]] void semVaga() {
  throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("Too many tables in use at once."));
}

void execConexao(sqlite3* db, const QString& sql) {
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro);
  sqlite3_free(erro);
  if (rc != SQLITE_OK) ErroSqlite(db, rc, sql);
}

QString sqlIndice(const DefinicaoTabela& def, const DefinicaoIndice& ix) {
  QStringList colunas;
  for (const QString& nome : ix.listaCampos()) {
    const DefinicaoCampo* c = def.campo(nome);
    if (!c) throw ErroBanco(CodigoErro::CampoInexistente, QStringLiteral("Field '%1' not found.").arg(nome));
    QString col = Aspas(c->nome);
    if (tipoTexto(c->tipo)) col += QStringLiteral(" COLLATE PTBR");
    if (ix.opcoes & ixDescendente) col += QStringLiteral(" DESC");
    colunas << col;
  }
  // A primary index without the unique bit orders the table and keeps rows of equal key apart.
  const bool unico = ix.opcoes & ixUnico;
  return QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
      .arg(unico ? QStringLiteral("UNIQUE ") : QString(), Aspas(ix.primario() ? kPrimario : ix.nome),
           Aspas(def.nome), colunas.join(','));
}
}  // namespace

Database::Database(const QString& pasta) { setPasta(pasta); }

Database::~Database() { close(); }

void Database::setPasta(const QString& pasta) {
  close();
  pasta_ = pasta;
  if (!pasta_.isEmpty() && !pasta_.endsWith('/')) pasta_ += '/';
}

QString Database::pasta() const { return pasta_; }


void Database::open() {
  if (db_) return;
  if (pasta_.isEmpty() || !QFileInfo(pasta_).isDir())
    throw ErroBanco(CodigoErro::DiretorioInvalido, QStringLiteral("Invalid directory.\nDirectory: %1").arg(pasta_));
  abreConexao();
}

// The connection's main database: an empty file that never holds a table. Being a file, it lets
// SQLite commit a transaction over several table files all or nothing, through a super-journal
// written beside it; so it lies on the data folder's disk, never in a temporary folder, and in the
// lock folder, which no backup or repair copies. Every program shares it: super-journal names are
// unique, and a hot journal names its super-journal by full path.
QString Database::arquivoPrincipal() const {
  QDir().mkpath(pasta_ + kPastaTravas);
  const QString arquivo = pasta_ + kPastaTravas + QStringLiteral("/conexao.db");
  if (QFileInfo(arquivo).size() > 0) QFile::remove(arquivo);  // not ours: no table lives there
  return arquivo;
}

namespace {
sqlite3* abre(const QString& arquivo, int modo) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(arquivo.toUtf8().constData(), &db, modo | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw ErroBanco(CodigoErro::ErroSql, QStringLiteral("Cannot open the database engine.\nFile: %1").arg(arquivo));
  }
  configuraConexao(db);
  return db;
}
}  // namespace

void Database::abreConexao() { db_ = abre(arquivoPrincipal(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

// Read-only: a write that reaches it fails instead of landing outside the open transaction.
sqlite3* Database::conexaoDeLeitura() {
  if (!leitura_) leitura_ = abre(QString::fromUtf8(sqlite3_db_filename(handle(), "main")), SQLITE_OPEN_READONLY);
  return leitura_;
}

void Database::close() {
  closeTables();
  if (!db_) return;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  explicita_ = false;
  anexos_.clear();
  leituras_.clear();
  sqlite3_close_v2(leitura_);
  leitura_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Database::connected() const { return db_ != nullptr; }

sqlite3* Database::handle() {
  open();
  return db_;
}

void Database::exec(const QString& sql) { execConexao(handle(), sql); }

void Database::addPassword(const QString& senha) {
  if (!senhas_.contains(senha)) senhas_ << senha;
}

QString Database::hashPassword(const QString& senha, const QString& sal) {
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(sal.toUtf8(), senha.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool Database::knowsPassword(const QString& hash, const QString& sal) const {
  for (const QString& s : senhas_)
    if (hashPassword(s, sal) == hash) return true;
  return false;
}

// Transactions ----------------------------------------------------------------------------------

void Database::beginImplicit() {
  if (sqlite3_get_autocommit(handle())) inicia();
}

void Database::flush() {
  if (db_ && !explicita_ && !sqlite3_get_autocommit(db_)) termina("COMMIT");
}

void Database::startTransaction() {
  if (explicita_) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("A transaction is already active."));
  flush();
  inicia();
  explicita_ = true;
}

void Database::commit() {
  if (!explicita_) return;
  termina("COMMIT");
  explicita_ = false;
}

void Database::rollback() {
  if (!db_) return;
  explicita_ = false;
  if (!sqlite3_get_autocommit(db_)) termina("ROLLBACK");
  for (Table* t : std::as_const(tabelas_))
    if (t->active()) t->refresh();
}

bool Database::inTransaction() const { return explicita_; }

// Files ---------------------------------------------------------------------------------------

QString Database::normalizeName(const QString& nome) {
  QString n = QFileInfo(nome).fileName();
  if (n.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)) n.chop(3);
  return n.toUpper();
}

QString Database::tableFile(const QString& nome) const {
  if (nome.contains('/')) return nome;
  return pasta_ + normalizeName(nome) + QStringLiteral(".DB");
}

bool Database::tableExists(const QString& nome) const { return QFileInfo(tableFile(nome)).isFile(); }

QStringList Database::tableNames() const {
  QStringList nomes = QDir(pasta_).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::CaseSensitive);
  nomes += QDir(pasta_).entryList({QStringLiteral("*.DB"), QStringLiteral("*.Db"), QStringLiteral("*.dB")}, QDir::Files);
  nomes.removeDuplicates();
  // Set-aside copies ("X.DB.erro.db") are not tables of the folder.
  nomes.erase(std::remove_if(nomes.begin(), nomes.end(), [](const QString& n) { return n.count('.') != 1; }), nomes.end());
  std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return nomes;
}

void Database::createTable(const DefinicaoTabela& def, const QString& arquivo) {
  const QString caminho = arquivo.isEmpty() ? tableFile(def.nome) : arquivo;
  detachFile(caminho);
  QFile::remove(caminho);
  QFile::remove(caminho + QStringLiteral("-journal"));
  sqlite3* novo = nullptr;
  int rc = sqlite3_open_v2(caminho.toUtf8().constData(), &novo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(novo);
    throw ErroBanco(CodigoErro::DiretorioInvalido, QStringLiteral("Cannot create table file.\nFile: %1").arg(caminho));
  }
  RegistraColacao(novo);
  try {
    const QString nome = normalizeName(def.nome);
    DefinicaoTabela d = def;
    d.nome = nome;
    QStringList colunas;
    for (const DefinicaoCampo& c : def.campos)
      colunas << Aspas(c.nome) + ' ' + TipoSqlite(c) + (c.obrigatorio ? QStringLiteral(" NOT NULL") : QString());
    execConexao(novo, QStringLiteral("BEGIN"));
    execConexao(novo, QStringLiteral("CREATE TABLE %1(%2)").arg(Aspas(nome), colunas.join(',')));
    execConexao(novo, QStringLiteral("CREATE TABLE %1(TIPO TEXT, NOME TEXT, CAMPOS TEXT, OPCOES INTEGER)").arg(kMeta));
    Declaracao meta(novo, QStringLiteral("INSERT INTO %1 VALUES('I',?,?,?)").arg(kMeta));
    for (const DefinicaoIndice& ix : def.indices) {
      if (ix.listaCampos().isEmpty()) continue;
      execConexao(novo, sqlIndice(d, ix));
      meta.bind(1, ix.nome);
      meta.bind(2, ix.campos);
      meta.bind(3, int(ix.opcoes));
      meta.step();
      meta.reset();
    }
    execConexao(novo, QStringLiteral("COMMIT"));
  } catch (...) {
    sqlite3_close(novo);
    QFile::remove(caminho);
    throw;
  }
  sqlite3_close(novo);
}

DefinicaoTabela Database::tableDefinition(const QString& nome) { return attach(nome).def; }

// Attachments -----------------------------------------------------------------------------------

// The attachment of the file, unless another file took its name since: that one is attached afresh.
// Under an open table's lock, or pinned by a running statement, the file is the one attached.
Database::Anexo* Database::anexoValido(Anexos& anexos, const QString& arquivo) {
  auto it = anexos.find(arquivo);
  if (it == anexos.end()) return nullptr;
  Anexo* a = it->get();
  if (a->fixacoes > 0 || travadas_.value(arquivo) > 0 ||
      identidade(arquivo) == std::pair<quint64, quint64>{a->dispositivo, a->inode})
    return a;
  solta(anexos, arquivo);
  return nullptr;
}

// On the connection of the transaction, taking the place of an attachment the transaction does not
// hold; null when it holds them all.
Database::Anexo* Database::anexoPrincipal(const QString& nome, const QString& arquivo) {
  if (Anexo* a = anexoValido(anexos_, arquivo)) {
    a->uso = ++relogio_;
    return a;
  }
  if (anexos_.size() < kMaxAnexos || liberaVaga(anexos_)) return &anexa(anexos_, handle(), nome, arquivo);
  return nullptr;
}

Database::Anexo& Database::attach(const QString& nome) {
  const QString arquivo = tableFile(nome);
  const bool emTransacao = !sqlite3_get_autocommit(handle());
  // A table already read through the second connection in this transaction stays there.
  if (emTransacao && !anexos_.contains(arquivo))
    if (Anexo* a = anexoValido(leituras_, arquivo); a && a->transacao == transacao_) {
      a->uso = ++relogio_;
      return *a;
    }
  if (Anexo* a = anexoPrincipal(nome, arquivo)) return *a;
  if (emTransacao) return attachForReading(nome);
  semVaga();
}

Database::Anexo& Database::attachForWriting(const QString& nome) {
  const QString arquivo = tableFile(nome);
  if (Anexo* a = anexoPrincipal(nome, arquivo)) return *a;
  if (!sqlite3_get_autocommit(db_))
    throw ErroTabelaOcupada(arquivo);
  semVaga();
}

Database::Anexo& Database::attachForReading(const QString& nome) {
  const QString arquivo = tableFile(nome);
  if (const auto p = anexos_.value(arquivo); p && sqlite3_txn_state(db_, p->schema.toUtf8().constData()) == SQLITE_TXN_WRITE)
    throw ErroTabelaOcupada(arquivo);
  Anexo* a = anexoValido(leituras_, arquivo);
  if (!a) {
    if (leituras_.size() >= kMaxAnexos && !liberaVaga(leituras_)) semVaga();
    a = &anexa(leituras_, conexaoDeLeitura(), nome, arquivo);
  }
  a->uso = ++relogio_;
  a->transacao = transacao_;
  return *a;
}

// The read-only attachments serve one transaction: when it ends, and before the next begins (one
// SQLite rolled back on its own included), the tables are read and written through the connection
// of the transaction again. One a running statement pins stays, serving no later transaction.
void Database::soltaLeituras() {
  for (auto it = leituras_.begin(); it != leituras_.end();) {
    const QByteArray detach = QStringLiteral("DETACH DATABASE %1").arg(Aspas((*it)->schema)).toUtf8();
    if ((*it)->fixacoes == 0 && sqlite3_exec(leitura_, detach.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
      it = leituras_.erase(it);
    else
      ++it;
  }
}

void Database::inicia() {
  soltaLeituras();
  exec(QStringLiteral("BEGIN"));
  ++transacao_;
}

void Database::termina(const char* sql) {
  exec(QString::fromLatin1(sql));
  soltaLeituras();
}

Database::Anexo& Database::anexa(Anexos& anexos, sqlite3* conexao, const QString& nome, const QString& arquivo) {
  if (!QFileInfo(arquivo).isFile())
    throw ErroBanco(CodigoErro::TabelaInexistente, QStringLiteral("Table does not exist.\nTable: %1").arg(arquivo));
  auto a = std::make_shared<Anexo>();
  a->arquivo = arquivo;
  a->conexao = conexao;
  a->schema = nome.contains('/') ? QStringLiteral("ARQ%1").arg(++proximoAlias_) : normalizeName(nome);
  // Taken before the file is opened: a file replaced in between is attached afresh at its next use.
  std::tie(a->dispositivo, a->inode) = identidade(arquivo);
  {
    Declaracao at(conexao, QStringLiteral("ATTACH DATABASE ? AS %1").arg(Aspas(a->schema)));
    at.bind(1, arquivo);
    at.step();
  }
  try {
    const QString s = Aspas(a->schema);
    Declaracao tabelas(conexao, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name<>'%2'").arg(s, kMeta));
    if (tabelas.step()) a->tabela = tabelas.text(0);
    if (a->tabela.isEmpty() || tabelas.step())
      throw ErroBanco(CodigoErro::ArquivoCorrompido, QStringLiteral("Corrupt table/index header."));
    a->def.nome = a->tabela;
    Declaracao colunas(conexao, QStringLiteral("PRAGMA %1.table_info(%2)").arg(s, Aspas(a->tabela)));
    while (colunas.step()) {
      DefinicaoCampo c;
      c.nome = colunas.text(1);
      c.tipo = TipoDeclarado(colunas.text(2), &c.tamanho);
      c.obrigatorio = colunas.int64(3) != 0;
      a->def.campos << c;
    }
    Declaracao meta(conexao, QStringLiteral("SELECT TIPO, NOME, CAMPOS, OPCOES FROM %1.%2 ORDER BY rowid").arg(s, kMeta));
    while (meta.step()) {
      if (meta.text(0) == QLatin1String("I"))
        a->def.indices << DefinicaoIndice{meta.text(1), meta.text(2), uint8_t(meta.int64(3))};
      else if (meta.text(0) == QLatin1String("S"))
        a->sal = meta.text(1), a->hash = meta.text(2);
    }
    // A commit is durable, and all or nothing across files, only with these on every file.
    // SQLite attaches at its built default, FULL here; it may be set only outside a transaction.
    if (conexao == db_) {
      execConexao(db_, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(s));
      Declaracao sincronia(db_, QStringLiteral("PRAGMA %1.synchronous").arg(s));
      if (sincronia.step() && sincronia.int64(0) < kSincroniaTotal)
        execConexao(db_, QStringLiteral("PRAGMA %1.synchronous=FULL").arg(s));
    }
  } catch (const ErroBanco& e) {
    sqlite3_exec(conexao, QStringLiteral("DETACH DATABASE %1").arg(Aspas(a->schema)).toUtf8().constData(), nullptr, nullptr, nullptr);
    throw ErroBanco(e.codigo() == CodigoErro::ErroSql ? CodigoErro::ArquivoCorrompido : e.codigo(),
                    e.mensagem().section('\n', 0, 0) + QStringLiteral("\nTable: %1").arg(arquivo));
  }
  a->uso = ++relogio_;
  a->geracao = ++geracao_;
  anexos.insert(arquivo, a);
  return *a;
}

bool Database::liberaVaga(Anexos& anexos) {
  std::shared_ptr<Anexo> escolhido;
  for (const auto& a : std::as_const(anexos)) {
    if (a->fixacoes > 0) continue;
    if (sqlite3_txn_state(a->conexao, a->schema.toUtf8().constData()) != SQLITE_TXN_NONE) continue;
    if (!escolhido || a->uso < escolhido->uso) escolhido = a;
  }
  if (!escolhido) return false;
  execConexao(escolhido->conexao, QStringLiteral("DETACH DATABASE %1").arg(Aspas(escolhido->schema)));
  anexos.remove(escolhido->arquivo);
  return true;
}

void Database::freeSlot() {
  if (anexos_.size() >= kMaxAnexos && !liberaVaga(anexos_)) semVaga();
}

void Database::unpin(Anexo& a) {
  if (a.fixacoes > 0) --a.fixacoes;
}

void Database::addLockHolder(const QString& arquivo) { ++travadas_[arquivo]; }

void Database::removeLockHolder(const QString& arquivo) {
  if (--travadas_[arquivo] <= 0) travadas_.remove(arquivo);
}

void Database::detachFile(const QString& arquivo) {
  solta(anexos_, arquivo);
  solta(leituras_, arquivo);
}

void Database::solta(Anexos& anexos, const QString& arquivo) {
  auto it = anexos.find(arquivo);
  if (it == anexos.end()) return;
  sqlite3* conexao = (*it)->conexao;
  if (!sqlite3_get_autocommit(conexao)) {
    if (explicita_ && sqlite3_txn_state(conexao, (*it)->schema.toUtf8().constData()) != SQLITE_TXN_NONE)
      throw ErroTabelaOcupada(arquivo);
    flush();
  }
  execConexao(conexao, QStringLiteral("DETACH DATABASE %1").arg(Aspas((*it)->schema)));
  anexos.erase(it);
}

// Open tables -----------------------------------------------------------------------------------

void Database::registerTable(Table* t) { tabelas_.insert(t); }

void Database::unregisterTable(Table* t) { tabelas_.remove(t); }

void Database::closeTables() {
  const auto abertas = tabelas_;
  for (Table* t : abertas) t->close();
}
