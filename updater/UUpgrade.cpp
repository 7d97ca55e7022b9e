#include "updater/UUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/ArquivoInteiro.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/TravaTabela.h"
#include "core/platform/Processo.h"
#include "core/platform/ProgramasIrmaos.h"
#include "updater/DiarioTroca.h"
#include "updater/EsperaChamador.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/InstrucoesAtualizacao.h"
#include "updater/TrocaArquivos.h"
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
  if (gravavel && retomaTrocaInterrompida() && !aplicado_) aplicaPacote();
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

// A swap that a killed run left is ended before anything else, with no table file open; then the
// extraction folders such runs left go.
bool AtualizacaoVersao::retomaTrocaInterrompida() {
  NorvaOffLine.close();
  DiarioTroca diario(NorvaOffLine.pasta(), pacote_);
  switch (DiarioTroca::le(NorvaOffLine.pasta(), diario)) {
    case DiarioTroca::Leitura::Nenhum: break;
    case DiarioTroca::Leitura::Ilegivel:
      registro_.loga(QStringLiteral("Registro de troca ilegível removido: ") + RegistroDaTroca(NorvaOffLine.pasta()));
      QFile::remove(RegistroDaTroca(NorvaOffLine.pasta()));
      break;
    case DiarioTroca::Leitura::Lido:
      if (!terminaTroca(diario)) return false;
  }
  // A record that a kill cut short while it was written never began its swap.
  LimpaPassagens(NorvaOffLine.pasta());
  for (const QString& pasta : pastasAlteradas()) RemovePreparosAbandonados(pasta);
  return true;
}

// Every table of the swap is held meanwhile. Finished for this run's package, which then counts as
// applied, or once every file took its new version; put back when it was being put back, when it
// is another package's (the table alone would be of a version no program has), or when a table
// not swapped yet was written to since (finishing would set those rows aside): this package is
// then applied afresh.
bool AtualizacaoVersao::terminaTroca(DiarioTroca& diario) {
  const QString inicio = QStringLiteral("Troca interrompida em uma atualização anterior ");
  std::vector<TravaTabela> travas;
  try {
    for (const TrocaDeTabela& tabela : diario.tabelas()) travas.emplace_back(tabela.viva(), true);
  } catch (const ErroBanco& e) {
    registro_.falha(inicio + QStringLiteral("não pôde ser concluída: ") + e.mensagem().split('\n').join(' '));
    return false;
  }
  const QString pacote = QFileInfo(diario.pacote()).fileName();
  const bool desta = pacote.compare(QFileInfo(pacote_).fileName(), Qt::CaseInsensitive) == 0;
  QString motivo;
  if (diario.desfazendo()) motivo = QStringLiteral("já estava sendo desfeita");
  else if (!desta && !diario.trocada()) motivo = QStringLiteral("era do pacote ") + pacote;
  else if (diario.mudou()) motivo = QStringLiteral("a tabela mudou desde então");
  if (!motivo.isEmpty()) {
    desfeita_ = diario.desfaz(registro_);
    if (desfeita_) registro_.loga(inicio + QStringLiteral("desfeita: ") + motivo);
    return desfeita_;
  }
  if (!diario.avanca(registro_)) {
    registro_.falha(inicio + QStringLiteral("não pôde ser concluída"));
    return false;
  }
  if (const QString erro = diario.encerra(); !erro.isEmpty()) {
    registro_.falha(inicio + QStringLiteral("não pôde ser concluída: ") + erro);
    return false;
  }
  registro_.loga(inicio + QStringLiteral("concluída"));
  aplicado_ = desta;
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
// any file changes: one that fails leaves them all as they were. The record of the whole swap is
// on the disk before its first step; a swap that still fails puts back every table and program
// file of the run: a program never runs on tables of another version.
void AtualizacaoVersao::aplica(const InstrucoesAtualizacao& instrucoes) {
  if (registro_.falhou()) return;
  TrocaTabelas tabelas(pacote_, NorvaOffLine, registro_);
  TrocaArquivos arquivos(pacote_, registro_);
  if (!tabelas.prepara(instrucoes.tabelas()) || registro_.falhou() || !arquivos.prepara(instrucoes.arquivos())) return;
  DiarioTroca diario(NorvaOffLine.pasta(), pacote_);
  arquivos.registra(diario);
  tabelas.registra(diario);
  if (const QString erro = diario.grava(); !erro.isEmpty()) {
    registro_.falha(QStringLiteral("Não foi possível gravar o registro da troca %1: %2").arg(RegistroDaTroca(NorvaOffLine.pasta()), erro));
    return;
  }
  if (!diario.avanca(registro_)) {
    desfeita_ = diario.desfaz(registro_);
    return;
  }
  tabelas.logaCargas();
  // The swap stays recorded, and the desk waits for a run to end it.
  if (const QString erro = diario.encerra(); !erro.isEmpty()) {
    desfeita_ = false;
    registro_.falha(QStringLiteral("A troca foi feita, mas não pôde ser encerrada: ") + erro);
  }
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
