#pragma once
// Tables of an update. Each package table file is extracted aside and must open with the engine,
// as one table of its name; for UPDATE the old rows are carried into it there. Every table is so
// prepared, each live table held exclusively from then on, before any file of the update changes:
// one that cannot be leaves every table and program as it was. Only then is each swapped in, the
// old file kept as "_ant.DB" for UPDATE, and let go once the new file holds its name: the desk
// never restarts into a missing or half-filled table, nor writes into a file being replaced.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/db/TravaTabela.h"
#include "updater/InstrucoesAtualizacao.h"

class Database;
class ExtracaoPreparada;
class RegistroAtualizacao;
class Table;

class TrocaTabelas {
 public:
  TrocaTabelas(const QString& pacote, Database& banco, RegistroAtualizacao& registro);
  ~TrocaTabelas();
  // False when any table could not be prepared; the tables prepared so far are let go.
  bool prepara(const QList<TabelaAtualizada>& tabelas);
  // False when any prepared table could not be swapped in; it stays as it was.
  bool troca();

 private:
  struct Carga {
    bool feita = false;
    int copiadas = 0, recusadas = 0;
    QStringList exemplos;
  };
  struct Preparada {
    QString tabela;
    std::unique_ptr<ExtracaoPreparada> extracao;
    TravaTabela trava;
    Carga carga;
    QStringList companheiros;
  };
  bool prepara(const TabelaAtualizada& tabela);
  void confere(Table& nova, const QString& tabela) const;
  Carga preparaViva(const TabelaAtualizada& tabela, Table& nova, TravaTabela& trava);
  bool troca(Preparada& preparada);
  QStringList companheiros(const QString& tabela, const ExtracaoPreparada& extracao);
  void logaCarga(const QString& tabela, const Carga& carga);
  void falha(const QString& tabela, const QString& motivo);

  QString pacote_;
  Database& banco_;
  RegistroAtualizacao& registro_;
  std::vector<Preparada> preparadas_;
};
