#include "updater/UUpgrade.h"

#include <QFile>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/platform/Processo.h"
#include "updater/EsperaChamador.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/InstrucoesAtualizacao.h"
#include "updater/TrocaArquivos.h"
#include "updater/TrocaDeTabela.h"
#include "updater/TrocaTabelas.h"

namespace {
const QString Instrucoes = QStringLiteral("instrucoes.ini");
const QString TituloAtualizacao = QStringLiteral("Atualização de versão");
}  // namespace

AtualizacaoVersao::AtualizacaoVersao(const QStringList& argumentos)
    : pastaDados_(argumentos.value(0)),
      configuracao_(argumentos.value(1)),
      pacote_(argumentos.value(2)),
      processo_(argumentos.value(3)),
      chamador_(argumentos.value(4)) {}

void AtualizacaoVersao::executa() {
  if (pastaDados_.isEmpty()) return;
  const ResultadoEspera espera = EsperaChamador(processo_, chamador_);
  configura();
  if (const QString texto = TextoEspera(espera, processo_, chamador_); !texto.isEmpty()) registro_.loga(texto);
  if (retomaTrocaInterrompida()) aplicaPacote();
  NorvaOffLine.close();
  encerra();
  FechaLog();
}

// Line 1 of the caller's configuration file names the data folder when there is one.
void AtualizacaoVersao::configura() {
  ArquivoIni ini;
  if (!configuracao_.isEmpty() && ini.carrega(configuracao_) && !ini.primeiraLinha().trimmed().isEmpty()) pastaDados_ = ini.primeiraLinha().trimmed();
  NorvaOffLine.setPasta(pastaDados_);
  NorvaOffLine.addPassword(SenhaSessao());
  // Without a data folder each line would ask for a repair; the console gets them instead.
  if (QFileInfo(NorvaOffLine.pasta()).isDir()) AbreLog(NorvaOffLine);
}

// A swap that a killed run cut short is finished before anything else, with no table file open;
// then the extraction folders such runs left go.
bool AtualizacaoVersao::retomaTrocaInterrompida() {
  NorvaOffLine.close();
  if (!TrocaDeTabela::concluiInterrompida(NorvaOffLine.pasta(), registro_)) return false;
  for (const QString& pasta : {NorvaOffLine.pasta(), PastaPrograma(), QFileInfo(pacote_).absolutePath() + '/'})
    RemovePreparosAbandonados(pasta);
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

void AtualizacaoVersao::aplica(const InstrucoesAtualizacao& instrucoes) {
  TrocaArquivos arquivos(pacote_, registro_);
  for (const ArquivoPrograma& arquivo : instrucoes.arquivos()) arquivos.instala(arquivo);
  TrocaTabelas tabelas(pacote_, NorvaOffLine, registro_);
  for (const TabelaAtualizada& tabela : instrucoes.tabelas()) tabelas.instala(tabela);
}

// The desk hands over the newest package; one left behind would be a downgrade at its next import.
void AtualizacaoVersao::rejeitaPacotesAnteriores() {
  const QFileInfo pacote(pacote_);
  const QString pasta = pacote.absolutePath() + '/';
  for (const QString& nome : ListaArquivos(pasta, QStringLiteral("40_CAX*.ZIP")).split(',', Qt::SkipEmptyParts))
    if (nome.compare(pacote.fileName(), Qt::CaseInsensitive) < 0)
      RejeitaPacote(pasta + nome, QStringLiteral("versão anterior a ") + pacote.fileName());
}

void AtualizacaoVersao::encerra() {
  rejeitaPacotesAnteriores();
  if (atualizou()) {
    QFile::remove(pacote_);
    MostraMensagem(TituloAtualizacao, QStringLiteral("O sistema foi atualizado e será reiniciado"), mtInformation, mbOK);
  } else {
    if (QFileInfo::exists(pacote_)) RejeitaPacote(pacote_, QStringLiteral("a atualização não foi concluída"));
    MostraMensagem(TituloAtualizacao,
                   QStringLiteral("A atualização não foi concluída. Os detalhes estão no log de ocorrências.\r"
                                  "O sistema será reiniciado"),
                   mtWarning, mbOK);
  }
  if (!chamador_.isEmpty() && !Processo::inicia(chamador_))
    registro_.loga(QStringLiteral("Não foi possível reiniciar o programa ") + chamador_);
}
