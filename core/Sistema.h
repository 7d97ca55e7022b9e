#pragma once
// What ties the program to the machine and to its sibling programs.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

QString NomeComputador();

// Shows the notice when Titulo is not empty, starts the installer edition present and waits
// for it; when none can be started, starts PSetupLojas and returns at once.
void ExecutaInstalador(const QString& Titulo, const QString& Texto);

// The path as this platform names it: Linux paths have no short form, so it stays as it is.
void CaminhoCurto(QString& Caminho, QString& Erro);

// Closes the database, starts the updater with the database folder, the configuration file,
// the package, this process's id and this program's path, and ends this program.
void ExecutaAtualizador(Database& Banco, const QString& Pacote);
// The same without ending this program; false, told to the user, when the updater could not start.
bool IniciaAtualizador(Database& Banco, const QString& Pacote);
// The process id the updater is given by a program that holds nothing of the data folder: there is
// no caller to wait for.
inline const QString SemChamadorAEsperar = QStringLiteral("0");
// The updater on the data folder and the package, waiting for the process `processo` before it
// starts; then it starts this program again. False, told to the user, when it could not start;
// `id`, when given, receives the updater's process id.
bool IniciaAtualizador(const QString& pastaDados, const QString& Pacote, const QString& processo,
                       qint64* id = nullptr);
// How this program ends after starting the updater; empty: leave the event loop.
void DefineEncerramentoPrograma(std::function<void()> encerra);

// "4.0.7.0" when Tipo is "COMPLETA" in any case, else "4070".
QString VersaoPrograma(const QString& Tipo);

QString TipoInstalacao();  // "C", "A", "R" or "X"
bool ExisteImpressora();

// Tamanho is -1 when there is no such file (a folder included); the result is always empty.
QString TamanhoArquivo(const QString& Arquivo, qint64& Tamanho);

// The dial-up modems, quoted and comma-separated, last device first; "Modem não encontrado"
// when the device list cannot be read.
QString ListaModems();
// The same modems as names to choose from: neither "Modem não encontrado" nor an error text of
// the list is ever offered as a device.
QStringList ModemsParaEscolha();

// Prefixo's last character, days since DataReferencia times 10^8 plus the milliseconds of the
// day in at least 12 digits, then "00".
QString GeraNumeroUnico(const QString& Prefixo);
QString GeraNumeroUnico(const QString& Prefixo, const QDateTime& agora);
