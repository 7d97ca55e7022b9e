#pragma once
// The update run of PRenova: waits for the program that started it, reads the instruction file of
// the update package, replaces program files and tables, carries the old rows into replaced
// tables, tells the user and starts the program again.
#include <QString>
#include <QStringList>

#include "core/db/Database.h"
#include "core/db/TravaTabela.h"
#include "updater/RegistroAtualizacao.h"

class DiarioTroca;
class InstrucoesAtualizacao;

class AtualizacaoVersao {
 public:
  // The five arguments: data folder, configuration file, package, caller's process id, caller's
  // program file.
  explicit AtualizacaoVersao(const QStringList& argumentos);
  // Nothing at all when the data folder argument is empty.
  void executa();
  bool atualizou() const { return !registro_.falhou(); }

 private:
  void configura();
  bool confereGravacao();
  QStringList pastasAlteradas() const;
  bool retomaTrocaInterrompida();
  bool terminaTroca(DiarioTroca& diario);
  void aplicaPacote();
  bool leInstrucoes(QStringList& linhas);
  void aplica(const InstrucoesAtualizacao& instrucoes);
  void rejeitaPacotesAnteriores();
  QString mensagemDeFalha() const;
  void encerra(TravaTabela& execucao);

  QString pastaDados_, configuracao_, pacote_, processo_, chamador_;
  Database NorvaOffLine;
  RegistroAtualizacao registro_;
  bool desfeita_ = true;  // every change of a failed run was put back
  bool aplicado_ = false;  // the swap a killed run left was this package's, and it ended
};
