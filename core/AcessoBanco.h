#pragma once
// Database access conventions shared by every program: flushing a table, the occurrence log,
// the process-wide flags and the open-failure rule.
#include <QString>

class DataSet;
class Database;

extern bool BancoDadosOK;
extern bool SemBackupAoSair;
extern bool RestauracaoSolicitada;

// Makes the table's posted rows durable; a query is refused with an invalid-cast error.
void SalvaTabela(DataSet& Tabela);

void AbreLog(Database& Banco);
QString GravaLog(const QString& Descricao);  // empty when written
void FechaLog();                              // program end, and before the data folder closes

// Clears BancoDadosOK and shows "Banco de dados corrompido".
void FalhaAberturaBanco();

// Thrown by SalvaTabela for anything that is not a table.
#include <stdexcept>
class ErroConversao : public std::runtime_error {
 public:
  ErroConversao() : std::runtime_error("Invalid class typecast") {}
};
