/*
 * Connects the program to machine and process services: the installer, the updater and how the
 * program ends, the version text, printers and modems, file sizes and a time-based unique number.
 * The updater path closes the database and starts the updater with the data folder and this
 * process's id. It then ends the program through the handler set by DefineEncerramentoPrograma, or
 * leaves the Qt event loop when no handler is set.
 */
#include "core/Sistema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <exception>

#include "core/Formatos.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/platform/Discador.h"
#include "core/platform/Impressoras.h"
#include "core/platform/Maquina.h"
#include "core/platform/Processo.h"
#include "core/platform/ProgramasIrmaos.h"

namespace {
std::function<void()>& encerramento() {
  static std::function<void()> e;
  return e;
}

void encerraPrograma() {
  // A set handler replaces quit entirely; an empty one falls back to leaving the event loop.
  if (encerramento()) encerramento()();
  else QCoreApplication::quit();
}
}  // namespace

QString NomeComputador() { return Maquina::nomeComputador(); }

void ExecutaInstalador(const QString& Titulo, const QString& Texto) {
  if (!Titulo.isEmpty()) MostraMensagem(Titulo, Texto, mtInformation, mbOK);
  const EdicaoInstalador edicao = EdicaoInstaladorPresente();
  // The present edition is run and waited for. Only when there is none, or it cannot run, is the
  // default installer started, without waiting.
  if (edicao.programa.isEmpty() || !Processo::executaEEspera(edicao.programa)) Processo::inicia(InstaladorPadrao());
}

void CaminhoCurto(QString&, QString& Erro) { Erro.clear(); }

void ExecutaAtualizador(Database& Banco, const QString& Pacote) {
  IniciaAtualizador(Banco, Pacote);
  // Runs whether or not the updater started, because the database is already closed by this point.
  encerraPrograma();
}

bool IniciaAtualizador(Database& Banco, const QString& Pacote) {
  // The folder is read before close because the updater receives it as its first argument.
  const QString pastaDados = Banco.pasta();
  Banco.close();
  // The database is closed already: going on is no option, but the user must know why
  // nothing is being installed.
  return IniciaAtualizador(pastaDados, Pacote, QString::number(Maquina::idProcesso()));
}

bool IniciaAtualizador(const QString& pastaDados, const QString& Pacote, const QString& processo, qint64* id) {
  QString programa = Atualizador();
  QStringList argumentos{pastaDados, PastaPrograma() + QStringLiteral("PCaravela.ini"), Pacote, processo,
                         Maquina::programaAtual()};
  QString erro;
  // On this platform these calls only clear erro, so the paths reach the updater unchanged.
  CaminhoCurto(programa, erro);
  for (QString& argumento : argumentos) CaminhoCurto(argumento, erro);
  if (Processo::inicia(programa, argumentos, id)) return true;
  MostraMensagem(QStringLiteral("Atualização de versão do e-Norva"),
                 QStringLiteral("Não foi possível iniciar o programa de atualização ") + programa, mtError, mbOK);
  return false;
}

void DefineEncerramentoPrograma(std::function<void()> encerra) { encerramento() = std::move(encerra); }

QString VersaoPrograma(const QString& Tipo) {
  const QStringList numeros = QStringLiteral(VERSAO_PROGRAMA).split('.');
  return numeros.join(Tipo.toUpper() == QLatin1String("COMPLETA") ? QStringLiteral(".") : QString());
}

QString TipoInstalacao() { return EdicaoInstaladorPresente().letra; }

bool ExisteImpressora() { return !Impressoras::nomes().isEmpty(); }

QString TamanhoArquivo(const QString& Arquivo, qint64& Tamanho) {
  const QFileInfo info(Arquivo);
  Tamanho = info.isFile() ? info.size() : -1;
  return {};
}

namespace {
// The modem names of the device list, last device first; false when the list cannot be read.
bool modemsDoDiscador(QStringList& modems) {
  QList<DispositivoDiscagem> dispositivos;
  if (!Discador::atual().listaDispositivos(dispositivos)) return false;
  // Walks the list backwards so the last device comes first; upper-casing the type makes the
  // "MODEM" check case-insensitive.
  for (auto d = dispositivos.crbegin(); d != dispositivos.crend(); ++d)
    if (d->tipo.toUpper() == QLatin1String("MODEM")) modems << d->nome;
  return true;
}
}  // namespace

QString ListaModems() {
  try {
    QStringList modems;
    if (!modemsDoDiscador(modems)) return QStringLiteral("Modem não encontrado");
    for (QString& m : modems) m = '"' + m + '"';
    return modems.join(',');
  } catch (const std::exception& e) {
    return TextoDaFalha(e);
  }
}

QStringList ModemsParaEscolha() {
  QStringList modems;
  try {
    // A list that cannot be read and any thrown std::exception both give an empty list, so no
    // error text is ever offered as a device.
    if (modemsDoDiscador(modems)) return modems;
  } catch (const std::exception&) {
  }
  return {};
}

QString GeraNumeroUnico(const QString& Prefixo) { return GeraNumeroUnico(Prefixo, DataHoraAtual()); }

QString GeraNumeroUnico(const QString& Prefixo, const QDateTime& agora) {
  const qint64 dias = DataReferencia.date().daysTo(agora.date());
  // Days are scaled by 10^8 and a day has at most 86,400,000 ms, so each day gets its own block of
  // numbers: 3 days plus 1 s after midnight gives 300001000.
  const qint64 numero = dias * 100000000 + QTime(0, 0).msecsTo(agora.time());
  // The number is zero-padded to 12 digits; a longer one is written whole. For example, prefix
  // "PED" with 300001000 gives "D00030000100000".
  return Prefixo.right(1) + QStringLiteral("%1").arg(numero, 12, 10, QChar('0')) + QStringLiteral("00");
}
