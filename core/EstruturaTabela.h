#pragma once
// The table-structure file "PCaravela.est": one zero-filled record of 5207 bytes per table, no
// header, little-endian numbers, length-prefixed Windows-1252 strings of fixed width. The repair
// takes from it the tables to check and the definitions to re-create them from.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "core/db/Estrutura.h"

class Table;

constexpr int TamanhoEstruturaTabela = 5207;
constexpr int MaximoCamposEstrutura = 36;
constexpr int MaximoIndicesEstrutura = 13;
constexpr int TamanhoNomeEstrutura = 32;           // table, field and index names
constexpr int TamanhoCamposIndiceEstrutura = 255;  // an index's field list

// One record: the table's file name as the data folder lists it, its fields and its indexes.
struct EstruturaTabela {
  QString tabela;  // "CLIENTES.DB"
  QList<DefinicaoCampo> campos;
  QList<DefinicaoIndice> indices;  // the primary index first, when there is one

  static EstruturaTabela daDefinicao(const DefinicaoTabela& def, const QString& tabela);
  DefinicaoTabela definicao() const;  // named as the table, without the extension

  // The record's bytes. The format holds no more than 36 fields and 13 indexes (the primary
  // one in entry 0) and names of 32 characters: the rest is cut, never written past its area.
  QByteArray registro() const;
  // Reads one whole record; every string stays inside its own entry whatever its length byte.
  static EstruturaTabela doRegistro(const QByteArray& registro);

  bool operator==(const EstruturaTabela&) const = default;
};

// Input/output failure of the structure file: missing ("File not found"), holding no whole
// record ("Read beyond end of file"), or not readable or writable (the system's reason).
class ErroArquivoEstrutura : public std::runtime_error {
 public:
  explicit ErroArquivoEstrutura(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// The tables of the file in order, up to its end or to the first record whose table name is
// empty; a partial record at the end is not a table. Throws ErroArquivoEstrutura.
QList<EstruturaTabela> LeArquivoEstrutura(const QString& arquivo);

// Writes the file anew with one record per table, in the order given, opening each table on
// Tabela (reused for all); a table protected by a password the session lacks asks for it. The
// file replaces the old one only when every table was written: a table that fails leaves the old
// file as it was and its name and the failure's message are returned; empty when every table
// was written. A file that cannot be created throws ErroArquivoEstrutura.
QString GravaEstruturaTabelas(Table& Tabela, const QStringList& Tabelas, const QString& arquivo);
