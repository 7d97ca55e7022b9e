/*
 * Implements the shared database helpers. SalvaTabela flushes a Table and rejects any other
 * DataSet. The occurrence log lives in one function-local static Log holding its own connection
 * and table: AbreLog builds them on the caller's folder and passwords, and FechaLog destroys them.
 * GravaLog needs AbreLog first; on each call it opens the table, posts every line through
 * AnotaLog, flushes, then closes the table and the connection. MotivoDaFalha maps ErroBanco codes
 * to short Portuguese reasons and logs the full text, and FalhaAberturaBanco clears BancoDadosOK
 * and warns the user.
 */
#include "core/AcessoBanco.h"

#include <memory>

#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Database.h"
#include "core/db/Table.h"

// Cleared by FalhaAberturaBanco, which GravaLog also calls when the log table cannot be opened.
bool BancoDadosOK = false;
bool SemBackupAoSair = false;
bool RestauracaoSolicitada = false;

namespace {
// The log writes through a connection of its own, so that its lines stay when a package's
// transaction is rolled back, and closes it after each line, so that no file of the data folder
// stays open between lines.
struct Log {
  std::unique_ptr<Database> banco;
  std::unique_ptr<Table> tabela;
};
Log& log() {
  // Created on first use and shared by AbreLog, GravaLog and FechaLog.
  static Log l;
  return l;
}
}  // namespace

void SalvaTabela(DataSet& Tabela) {
  auto* tabela = dynamic_cast<Table*>(&Tabela);
  // Anything that is not a Table, such as a query, gets ErroConversao instead of being flushed.
  if (!tabela) throw ErroConversao();
  tabela->flush();
}

void AbreLog(Database& Banco) {
  // Closing first means a second AbreLog replaces the earlier connection instead of leaving two
  // open.
  FechaLog();
  Log& l = log();
  l.banco = std::make_unique<Database>(Banco.pasta());
  // The log connection gets every password of the caller's connection, so it can open the same
  // protected tables.
  for (const QString& s : Banco.passwords()) l.banco->addPassword(s);
  l.tabela = std::make_unique<Table>(*l.banco, QStringLiteral("LOGS_DE_OCORRENCIA"));
}

void FechaLog() {
  Log& l = log();
  // The table goes before the connection it was built on.
  l.tabela.reset();
  l.banco.reset();
}

QString GravaLog(const QString& Descricao) { return GravaLog(QStringList{Descricao}); }

QString GravaLog(const QStringList& Descricoes) {
  // An empty list writes nothing and counts as written.
  if (Descricoes.isEmpty()) return {};
  Log& l = log();
  if (!l.tabela) return QStringLiteral("Log de ocorrências não aberto");
  try {
    l.tabela->open();
  } catch (const std::exception&) {
    // An open failure is reported to the user here, and the empty return reads as success to the
    // caller.
    FalhaAberturaBanco();
    return {};
  }
  try {
    for (const QString& descricao : Descricoes) AnotaLog(*l.tabela, descricao);
    SalvaTabela(*l.tabela);
    l.tabela->close();
    l.banco->close();
  } catch (const std::exception& e) {
    try {
      // Cancel has its own guard so that a second failure cannot hide the text of the first.
      l.tabela->cancel();
    } catch (const std::exception&) {
    }
    return TextoDaFalha(e);
  }
  return {};
}

void AnotaLog(Table& Logs, const QString& Descricao) {
  Logs.insert();
  Logs.fieldByName(QStringLiteral("DATA_DA_OCORRENCIA")).setAsDateTime(DataHoraAtual());
  Logs.fieldByName(QStringLiteral("DESCRICAO")).setAsString(Descricao);
  Logs.post();
}

QString MotivoDaFalha(const std::exception& Falha) {
  const auto* erro = dynamic_cast<const ErroBanco*>(&Falha);
  if (!erro) return TextoDaFalha(Falha);
  // The full engine text, which may hold a statement, goes only to the log, and the result of
  // GravaLog is ignored.
  GravaLog(TextoDaFalha(Falha));
  switch (erro->codigo()) {
    case CodigoErro::ViolacaoChave: return QStringLiteral("o registro já está gravado");
    case CodigoErro::ValorObrigatorio: return QStringLiteral("falta um valor obrigatório");
    case CodigoErro::TabelaOcupada: return QStringLiteral("a tabela está em uso por outro programa");
    // Both corruption codes share one message.
    case CodigoErro::ArquivoCorrompido:
    case CodigoErro::IndiceCorrompido: return QStringLiteral("a tabela está danificada");
    case CodigoErro::TabelaInexistente: return QStringLiteral("a tabela não foi encontrada");
    default: return QStringLiteral("falha no banco de dados (detalhes no registro de ocorrências)");
  }
}

void FalhaAberturaBanco() {
  BancoDadosOK = false;
  MostraMensagem(QStringLiteral("Banco de dados corrompido"),
                 QStringLiteral("Ocorreu um erro ao abrir o banco de dados.\rReinicie a aplicação para que as correções sejam feitas"),
                 mtWarning, mbOK);
}
