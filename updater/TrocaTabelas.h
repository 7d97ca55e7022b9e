#pragma once
// Tables of an update. Each package table file is extracted aside and must open with the engine,
// as one table of its name; for UPDATE the old rows are carried into it there, and a row the new
// table refuses stops the update as a changed value does. Every table is so prepared, each live
// table held exclusively from then on and kept aside in its extraction folder (linked, or copied
// where links are refused), before any file of the update changes: one that cannot be leaves every
// table and program as it was. Only then does the record of the swap take each, the old file kept
// as "_ant.DB" for UPDATE; the tables stay held until the run ends, so the ones swapped can still be
// put back: the desk never restarts into a missing or half-filled table, nor writes into a file
// being replaced.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/db/TravaTabela.h"
#include "updater/InstrucoesAtualizacao.h"

class Database;
class DiarioTroca;
class ExtracaoPreparada;
class RegistroAtualizacao;
class Table;

class TrocaTabelas {
 public:
  TrocaTabelas(const QString& pacote, Database& banco, RegistroAtualizacao& registro);
  ~TrocaTabelas();
  // False when any table could not be prepared; the tables prepared so far are let go.
  bool prepara(const QList<TabelaAtualizada>& tabelas);
  // Each prepared table's swap goes into the record.
  void registra(DiarioTroca& diario);
  // What was carried into each table, once the swap ended.
  void logaCargas();
  // The extraction folders stay for the run that ends a swap left recorded.
  void mantemPreparos();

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
    bool existia = false;  // a live table was there
  };
  bool prepara(const TabelaAtualizada& tabela);
  void confere(Table& nova, const QString& tabela) const;
  Carga preparaViva(const TabelaAtualizada& tabela, Table& nova, TravaTabela& trava);
  QString guarda(const Preparada& preparada);
  QStringList companheiros(const QString& tabela, const ExtracaoPreparada& extracao);
  void logaCarga(const QString& tabela, const Carga& carga);
  void falha(const QString& tabela, const QString& motivo);

  QString pacote_;
  Database& banco_;
  RegistroAtualizacao& registro_;
  std::vector<Preparada> preparadas_;
};
