#pragma once
// The update run of PRenova: waits for the program that started it, reads the instruction file of
// the update package, replaces program files and tables, carries the old rows into replaced
// tables, tells the user and starts the program again.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/db/Database.h"
#include "core/db/TravaTabela.h"
#include "updater/RegistroAtualizacao.h"

class DiarioTroca;
class InstrucoesAtualizacao;
class TrocaTabelas;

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
  static QString motivoParaDesfazer(const DiarioTroca& diario, bool desta);
  std::unique_ptr<TrocaTabelas> preparaDeNovo(DiarioTroca& diario, std::vector<TravaTabela>& travas);
  void aplicaPacote();
  bool leInstrucoes(QStringList& linhas);
  void aplica(const InstrucoesAtualizacao& instrucoes);
  void rejeitaPacotesAnteriores();
  QString mensagemDeFalha() const;
  bool trocaPendente() const;
  void encerra(TravaTabela& execucao);

  QString pastaDados_, configuracao_, pacote_, processo_, chamador_;
  Database NorvaOffLine;
  RegistroAtualizacao registro_;
  bool danificado_ = false;  // the record of a swap could not be followed
  bool aplicado_ = false;  // the swap a killed run left was this package's, and it ended
};
