#pragma once
// Database access conventions shared by every program: flushing a table, the occurrence log,
// the process-wide flags and the open-failure rule.
#include <QString>
#include <QStringList>

class DataSet;
class Database;
class Table;

extern bool BancoDadosOK;
extern bool SemBackupAoSair;
extern bool RestauracaoSolicitada;

// Makes the table's posted rows durable; a query is refused with an invalid-cast error.
void SalvaTabela(DataSet& Tabela);

void AbreLog(Database& Banco);
QString GravaLog(const QString& Descricao);       // empty when written
QString GravaLog(const QStringList& Descricoes);  // the lines in one commit, one disk sync for them all
void FechaLog();                                  // program end, and before the data folder closes
// Posts a log line into Logs, a log table of the caller's own connection: it becomes durable with
// the rest of the caller's change, in the same commit.
void AnotaLog(Table& Logs, const QString& Descricao);

// A failure as a message box tells it: an engine error by a short reason in Portuguese, its own
// text (which may hold a statement) going to the occurrence log; any other failure by its text.
#include <exception>
QString MotivoDaFalha(const std::exception& Falha);

// Clears BancoDadosOK and shows "Banco de dados corrompido".
void FalhaAberturaBanco();

// Thrown by SalvaTabela for anything that is not a table.
#include <stdexcept>
class ErroConversao : public std::runtime_error {
 public:
  ErroConversao() : std::runtime_error("Invalid class typecast") {}
};
