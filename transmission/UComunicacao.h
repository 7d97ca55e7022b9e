#pragma once
// The only way to start a session with the distributor.
#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;

// Turns the caller's lists into the session's work list, runs the session in its window (shown
// or hidden) and closes the window, or leaves it open with "Fechar" after a failure. While a
// session window exists, or a session runs, a call only brings the window up. Afterwards the
// invoicing and import lists are emptied and the import list receives the summary of the
// management-system exchange. A failure to open the session's tables reaches the caller.
// Pedidos: the marked orders ("branch;store;order"), or the installer's list whose first entry
// is "INSTALACAO=" + file. Importar and Faturar items: "branch|store=path". Devolucoes: file
// names in the work folder. `AtualizacaoPrecos` is the catalogue date of the store selected in
// the main window. Always true.
bool IniciaComunicacao(Database& Banco, const QString& Diretorio, const QString& DiretorioArquivos,
                       QStringList* PedidosFaturar, QStringList* PedidosImportar, QStringList* Devolucoes,
                       const QStringList& Pedidos, bool PermaneceConectado, bool ExibeJanela, bool FechaEmErro,
                       const QDateTime& AtualizacaoPrecos = {});

// Whether the last session uploaded the installer's registration.
bool InstalacaoEnviada();
