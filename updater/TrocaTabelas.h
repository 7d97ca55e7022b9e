#pragma once
// Tables of an update. The package's table file is extracted aside and must open with the engine,
// as one table of its name, before anything changes; for UPDATE the old rows are carried into it
// there. Only then is it swapped in, the old file kept as "_ant.DB" for UPDATE: the desk never
// restarts into a missing or half-filled table.
#include <QString>
#include <QStringList>

#include "updater/InstrucoesAtualizacao.h"

class Database;
class ExtracaoPreparada;
class RegistroAtualizacao;
class Table;

class TrocaTabelas {
 public:
  TrocaTabelas(const QString& pacote, Database& banco, RegistroAtualizacao& registro)
      : pacote_(pacote), banco_(banco), registro_(registro) {}
  void instala(const TabelaAtualizada& tabela);

 private:
  struct Carga {
    bool feita = false;
    int copiadas = 0, recusadas = 0;
    QStringList exemplos;
  };
  void confere(Table& nova, const QString& tabela) const;
  Carga preparaViva(const TabelaAtualizada& tabela, Table& nova);
  QStringList companheiros(const QString& tabela, const ExtracaoPreparada& extracao);
  void logaCarga(const QString& tabela, const Carga& carga);
  void falha(const QString& tabela, const QString& motivo);

  QString pacote_;
  Database& banco_;
  RegistroAtualizacao& registro_;
};
