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
// extraction folders such runs left go. A damaged record is followed in nothing and stays for
// whoever looks into it.
bool AtualizacaoVersao::retomaTrocaInterrompida() {
  NorvaOffLine.close();
  DiarioTroca diario(NorvaOffLine.pasta(), pacote_);
  QString erro;
  switch (DiarioTroca::le(NorvaOffLine.pasta(), diario, erro)) {
    case DiarioTroca::Leitura::Nenhum: break;
    case DiarioTroca::Leitura::Danificado:
      danificado_ = true;
      registro_.falha(QStringLiteral("Registro de troca danificado, nada foi feito: %1: %2").arg(RegistroDaTroca(NorvaOffLine.pasta()), erro));
      return false;
    case DiarioTroca::Leitura::Lido:
      if (!terminaTroca(diario)) return false;
  }
  // A record that a kill cut short while it was written never began its swap.
  LimpaPassagens(NorvaOffLine.pasta());
  for (const QString& pasta : pastasAlteradas()) RemovePreparosAbandonados(pasta);
  return true;
}

// Every table of the swap is held meanwhile. A table written since its swap keeps its rows only if
// the swap is finished: it is then, a carried table written before its own swap prepared afresh
// first; with a new file lost it can be neither finished nor put back, and is left for inspection.
// Otherwise finished for this run's package, which then counts as applied, or once every file took
// its new version; put back when it was being put back, when it is another package's (the table
// alone would be of a version no program has), when a new file is lost, or when a table not
// swapped yet was written to since (finishing would set those rows aside): this package is then
// applied afresh.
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
  const bool escrita = diario.escritaDepoisDaTroca();
  if (escrita && diario.perdida()) {
    danificado_ = true;
    registro_.falha(inicio + QStringLiteral("não pode ser concluída nem desfeita: uma tabela foi gravada depois da troca e "
                                            "outra não tem o seu arquivo novo"));
    return false;
  }
  std::unique_ptr<TrocaTabelas> refeitas;
  if (escrita && diario.mudou(true) && !(refeitas = preparaDeNovo(diario, travas))) return false;
  if (const QString motivo = escrita ? QString() : motivoParaDesfazer(diario, desta); !motivo.isEmpty()) {
    if (!diario.desfaz(registro_)) return false;
    registro_.loga(inicio + QStringLiteral("desfeita: ") + motivo);
    return true;
  }
  const auto interrompida = [&](const QString& erro) {
    registro_.falha(inicio + QStringLiteral("não pôde ser concluída") + erro);
    if (refeitas) refeitas->mantemPreparos();
    return false;
  };
  if (!diario.avanca(registro_)) return interrompida({});
  if (const QString erro = diario.encerra(); !erro.isEmpty()) return interrompida(QStringLiteral(": ") + erro);
  registro_.loga(inicio + QStringLiteral("concluída") + (escrita ? QStringLiteral(": uma tabela foi gravada depois da troca") : QString()));
  aplicado_ = desta;
  return true;
}

// A table whose rows the swap carries, written before its swap while another was written after its
// own: it is prepared afresh from the package with its rows as they are now, held from then on, and
// the record takes it before the swap goes on. Null, logged, when it cannot be.
std::unique_ptr<TrocaTabelas> AtualizacaoVersao::preparaDeNovo(DiarioTroca& diario, std::vector<TravaTabela>& travas) {
  QList<TabelaAtualizada> tabelas;
  for (int i = 0; i < diario.tabelas().size(); ++i)
    if (const TrocaDeTabela& t = diario.tabelas()[i]; t.guardaAnterior() && t.mudou()) {
      tabelas << TabelaAtualizada{t.tabela(), true};
      travas[i].libera();
    }
  const QString inicio = QStringLiteral("Troca interrompida em uma atualização anterior não pôde ser concluída: ");
  if (!Existe(diario.pacote())) {
    danificado_ = true;
    registro_.falha(inicio + QStringLiteral("tabela gravada antes da troca e pacote %1 ausente").arg(diario.pacote()));
    return nullptr;
  }
  auto refeitas = std::make_unique<TrocaTabelas>(diario.pacote(), NorvaOffLine, registro_);
  if (!refeitas->prepara(tabelas)) return nullptr;
  refeitas->registra(diario);
  if (const QString erro = diario.grava(); !erro.isEmpty()) {
    registro_.falha(inicio + QStringLiteral("não foi possível gravar o registro da troca: ") + erro);
    return nullptr;
  }
  return refeitas;
}

// Why a swap that nothing wrote to since is put back rather than finished; empty to finish it.
QString AtualizacaoVersao::motivoParaDesfazer(const DiarioTroca& diario, bool desta) {
  if (diario.desfazendo()) return QStringLiteral("já estava sendo desfeita");
  if (!desta && !diario.trocada()) return QStringLiteral("era do pacote ") + QFileInfo(diario.pacote()).fileName();
  if (diario.perdida()) return QStringLiteral("um arquivo novo não foi encontrado");
  if (diario.mudou()) return QStringLiteral("a tabela mudou desde então");
  return {};
}

// The record of the swap names its package, and a record is followed only for a package where
// packages are received.
void AtualizacaoVersao::aplicaPacote() {
  if (!PacoteDeAtualizacao(pacote_)) {
    registro_.falha(QStringLiteral("Pacote de atualização %1 fora da pasta %2Arquivos").arg(pacote_, PastaPrograma()));
    return;
  }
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
    diario.desfaz(registro_);
  } else {
    tabelas.logaCargas();
    // The swap stays recorded, and the desk waits for a run to end it.
    if (const QString erro = diario.encerra(); !erro.isEmpty())
      registro_.falha(QStringLiteral("A troca foi feita, mas não pôde ser encerrada: ") + erro);
  }
  if (trocaPendente()) {
    tabelas.mantemPreparos();
    arquivos.mantemPreparos();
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

// A record of the swap still on the disk is the swap that the next start ends.
QString AtualizacaoVersao::mensagemDeFalha() const {
  if (danificado_) return TextoTrocaDanificada(NorvaOffLine.pasta());
  const QString inicio = trocaPendente() ? QStringLiteral("A atualização foi interrompida e será concluída na próxima vez que o "
                                                          "sistema for iniciado. ")
                                         : QStringLiteral("A atualização não foi concluída e nada foi alterado. ");
  // The log is pointed at only when it holds every reason.
  QString detalhe = registro_.logCompleto() ? QStringLiteral("Os detalhes estão no log de ocorrências.")
                                            : registro_.primeiraFalha() + '.';
  if (registro_.faltouEspaco()) detalhe = QStringLiteral("Disco cheio: o pacote fica para uma nova tentativa. ") + detalhe;
  return inicio + detalhe + QStringLiteral("\rO sistema será reiniciado");
}

bool AtualizacaoVersao::trocaPendente() const { return Existe(RegistroDaTroca(NorvaOffLine.pasta())); }

// Packages stay where they are while a swap waits to be ended, or a damaged record to be looked into.
void AtualizacaoVersao::encerra(TravaTabela& execucao) {
  const bool pendente = danificado_ || trocaPendente();
  if (!pendente) rejeitaPacotesAnteriores();
  if (atualizou()) {
    QFile::remove(pacote_);
    MostraMensagem(TituloAtualizacao, QStringLiteral("O sistema foi atualizado e será reiniciado"), mtInformation, mbOK);
  } else {
    // A full disk may have room the next time: the desk hands the package over again.
    if (registro_.faltouEspaco())
      registro_.loga(QStringLiteral("Pacote %1 mantido para uma nova tentativa: disco cheio").arg(QFileInfo(pacote_).fileName()));
    else if (!pendente && QFileInfo::exists(pacote_))
      RejeitaPacote(pacote_, registro_.primeiraFalha());
    MostraMensagem(TituloAtualizacao, mensagemDeFalha(), mtWarning, mbOK);
  }
  // The restarted desk refuses to start while the run is held. A desk restarted on a damaged record
  // would only hand it over again.
  execucao.libera();
  if (danificado_) return;
  if (!chamador_.isEmpty() && !Processo::inicia(chamador_))
    registro_.loga(QStringLiteral("Não foi possível reiniciar o programa ") + chamador_);
}
