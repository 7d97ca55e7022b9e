#pragma once
// Validation and repair of the database after an unclean shutdown: every table of the structure
// file "PCaravela.est" is opened with each of its indexes, read whole and packed; the damaged ones
// are set aside as "<file>.erro.db" and created anew from their structure record, and every row
// that can still be read is copied back. Also the table helpers the updater uses.
#include <QList>
#include <QString>

#include "core/EstruturaTabela.h"
#include "core/db/BatchMove.h"

class Database;
class Table;

// Validates every table of the structure file in the program folder and repairs the damaged ones.
// A missing or empty structure file throws ErroArquivoEstrutura before anything else happens. A
// busy table stops everything with a message: BancoDadosOK is cleared and the program is asked
// to end (TerminacaoSolicitada).
void ValidaBancoDados(Database& Banco);

// Set when the validation asked the program to end; a start-up whose event loop does not run yet
// ends on it.
extern bool TerminacaoSolicitada;

// Re-creates the first Quantidade tables of the list; Erro is the failure that ended the run. A
// record that the format filled up (CLIENTES has more fields than a record holds) is completed
// from the data model. No row is lost: the damaged file stays beside the new one.
void RecriaTabelas(Database& Banco, const QList<EstruturaTabela>& Tabelas, int Quantidade, QString& Erro);

// Copies the rows of Origem into Destino over the fields both have; the error text, empty on
// success. With GravaNoLog the counts are logged.
QString CopiaRegistros(Table& Origem, Table& Destino, ModoBatch Modo, bool GravaNoLog);

// The table must be open and exclusive; the session then knows the password.
void DefineSenhaMestre(Table& Tabela, const QString& Senha);

// Packs the table and gives it the session password as master password; the table must be open
// and exclusive.
void CompactaTabela(Table& Tabela);
