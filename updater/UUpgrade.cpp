#include "updater/UUpgrade.h"

#include <QFile>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/TravaTabela.h"
#include "core/platform/Processo.h"
#include "core/platform/ProgramasIrmaos.h"
#include "updater/EsperaChamador.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/InstrucoesAtualizacao.h"
#include "updater/TrocaArquivos.h"
#include "updater/TrocaDeTabela.h"
#include "updater/TrocaTabelas.h"

namespace {
const QString Instrucoes = QStringLiteral("instrucoes.ini");
const QString TituloAtualizacao = QStringLiteral("Atualização de versão");
const QString OutraAtualizacao = QStringLiteral(
    "Outra atualização de versão está em andamento. Esta foi encerrada sem alterar nada; o sistema será reiniciado "
    "ao fim daquela");
}  // namespace

AtualizacaoVersao::AtualizacaoVersao(const QStringList& argumentos)
    : pastaDados_(argumentos.value(0)),
      configuracao_(argumentos.value(1)),
      pacote_(argumentos.value(2)),
      processo_(argumentos.value(3)),
      chamador_(argumentos.value(4)) {}

void AtualizacaoVersao::executa() {
  if (pastaDados_.isEmpty()) return;
  // One run per program folder: a second one would take the first's working files away.
  TravaTabela execucao;
  try {
    execucao = TravaTabela(Atualizador(), true);
  } catch (const ErroBanco&) {
    MostraMensagem(TituloAtualizacao, OutraAtualizacao, mtWarning, mbOK);
    return;
  }
  const ResultadoEspera espera = EsperaChamador(processo_, chamador_);
  configura();
  const bool gravavel = confereGravacao();
  if (const QString texto = TextoEspera(espera, processo_, chamador_); !texto.isEmpty()) registro_.loga(texto);
  if (gravavel && retomaTrocaInterrompida()) aplicaPacote();
  NorvaOffLine.close();
  encerra(execucao);
  registro_.fecha();
  FechaLog();
}

// Line 1 of the caller's configuration file names the data folder when there is one.
void AtualizacaoVersao::configura() {
  ArquivoIni ini;
  if (!configuracao_.isEmpty() && ini.carrega(configuracao_) && !ini.primeiraLinha().trimmed().isEmpty()) pastaDados_ = ini.primeiraLinha().trimmed();
  NorvaOffLine.setPasta(pastaDados_);
  NorvaOffLine.addPassword(SenhaSessao());
}

// Every folder the run changes must take a file before anything changes: one that refuses would
// leave the update half done. The log is opened only in a data folder that can take it; until
// then, and without it, its lines go to standard error.
bool AtualizacaoVersao::confereGravacao() {
  QStringList recusas;
  for (const QString& pasta : pastasAlteradas()) {
    if (const QString recusa = RecusaGravacao(pasta); !recusa.isEmpty())
      recusas << QStringLiteral("Não é possível gravar na pasta %1 (%2)").arg(pasta, recusa);
    else if (pasta == NorvaOffLine.pasta()) {
      registro_.abre(pasta);
      AbreLog(NorvaOffLine);
    }
  }
  for (const QString& recusa : recusas) registro_.falha(recusa);
  return recusas.isEmpty();
}

// The data folder, the program folder and the package's folder.
QStringList AtualizacaoVersao::pastasAlteradas() const {
  QStringList pastas{NorvaOffLine.pasta(), PastaPrograma(), QFileInfo(pacote_).absolutePath() + '/'};
  pastas.removeDuplicates();
  return pastas;
}

// A swap that a killed run cut short is finished before anything else, with no table file open;
// then the extraction folders such runs left go.
bool AtualizacaoVersao::retomaTrocaInterrompida() {
  NorvaOffLine.close();
  if (!TrocaDeTabela::concluiInterrompida(NorvaOffLine.pasta(), QFileInfo(pacote_).fileName(), registro_)) return false;
  for (const QString& pasta : pastasAlteradas()) RemovePreparosAbandonados(pasta);
  return true;
}

void AtualizacaoVersao::aplicaPacote() {
  QStringList linhas;
  if (!leInstrucoes(linhas)) return;
  const InstrucoesAtualizacao instrucoes(linhas, PastaPrograma(), NorvaOffLine.pasta());
  for (const QString& secao : instrucoes.ignoradas())
    registro_.loga(QStringLiteral("Seção de instrucoes.ini ignorada: ") + secao);
  for (const QString& recusada : instrucoes.recusadas()) registro_.falha(recusada);
  aplica(instrucoes);
}

bool AtualizacaoVersao::leInstrucoes(QStringList& linhas) {
  const ExtracaoPreparada extracao(pacote_, QFileInfo(pacote_).absolutePath() + '/', Instrucoes);
  const QString arquivo = extracao.arquivo(Instrucoes);
  ArquivoIni ini;
  if (!extracao.erro().isEmpty() || arquivo.isEmpty() || !ini.carrega(arquivo)) {
    registro_.falha(QStringLiteral("Pacote de atualização %1 sem instrucoes.ini legível%2")
                        .arg(QFileInfo(pacote_).fileName(), extracao.erro().isEmpty() ? QString() : ": " + extracao.erro()));
    return false;
  }
  linhas = ini.linhas();
  return true;
}

// Every instruction line, table and program file is checked and prepared, room included, before
// any file changes: one that fails leaves them all as they were. A swap that still fails puts back
// every table and program file of the run: a program never runs on tables of another version.
void AtualizacaoVersao::aplica(const InstrucoesAtualizacao& instrucoes) {
  if (registro_.falhou()) return;
  TrocaTabelas tabelas(pacote_, NorvaOffLine, registro_);
  TrocaArquivos arquivos(pacote_, registro_);
  if (!tabelas.prepara(instrucoes.tabelas()) || registro_.falhou() || !arquivos.prepara(instrucoes.arquivos())) return;
  if (arquivos.troca() && tabelas.troca()) return;
  const bool tabelasDesfeitas = tabelas.desfaz();
  desfeita_ = arquivos.desfaz() && tabelasDesfeitas;
}

// The desk hands over the newest package; one left behind would be a downgrade at its next import.
void AtualizacaoVersao::rejeitaPacotesAnteriores() {
  const QFileInfo pacote(pacote_);
  const QString pasta = pacote.absolutePath() + '/';
  for (const QString& nome : ListaArquivos(pasta, QStringLiteral("40_CAX*.ZIP")).split(',', Qt::SkipEmptyParts))
    if (nome.compare(pacote.fileName(), Qt::CaseInsensitive) < 0)
      RejeitaPacote(pasta + nome, QStringLiteral("versão anterior a ") + pacote.fileName());
}

QString AtualizacaoVersao::mensagemDeFalha() const {
  const QString inicio = desfeita_ ? QStringLiteral("A atualização não foi concluída e nada foi alterado. ")
                                   : QStringLiteral("A atualização não foi concluída e não pôde ser desfeita por inteiro. ");
  // The log is pointed at only when it holds every reason.
  QString detalhe = registro_.logCompleto() ? QStringLiteral("Os detalhes estão no log de ocorrências.")
                                            : registro_.primeiraFalha() + '.';
  if (registro_.faltouEspaco()) detalhe = QStringLiteral("Disco cheio: o pacote fica para uma nova tentativa. ") + detalhe;
  return inicio + detalhe + QStringLiteral("\rO sistema será reiniciado");
}

void AtualizacaoVersao::encerra(TravaTabela& execucao) {
  rejeitaPacotesAnteriores();
  if (atualizou()) {
    QFile::remove(pacote_);
    MostraMensagem(TituloAtualizacao, QStringLiteral("O sistema foi atualizado e será reiniciado"), mtInformation, mbOK);
  } else {
    // A full disk may have room the next time: the desk hands the package over again.
    if (registro_.faltouEspaco())
      registro_.loga(QStringLiteral("Pacote %1 mantido para uma nova tentativa: disco cheio").arg(QFileInfo(pacote_).fileName()));
    else if (QFileInfo::exists(pacote_))
      RejeitaPacote(pacote_, registro_.primeiraFalha());
    MostraMensagem(TituloAtualizacao, mensagemDeFalha(), mtWarning, mbOK);
  }
  // The restarted desk refuses to start while the run is held.
  execucao.libera();
  if (!chamador_.isEmpty() && !Processo::inicia(chamador_))
    registro_.loga(QStringLiteral("Não foi possível reiniciar o programa ") + chamador_);
}
