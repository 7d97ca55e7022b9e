#pragma once
// The import of the received packages under the progress window, as the desk and the installer
// run it. The window may be closed meanwhile (it has no close button, but the window manager
// offers Close): the import goes on without its bar, and the window is freed when it ends.
#include <QString>

#include "core/importacao/ImportaPacotes.h"

// The import's error text; `mostra`: whether the window is shown.
QString ImportaComProgresso(const QString& Diretorio, Database& Banco, bool mostra, AlteracoesImportacao& alteracoes,
                            EdicaoImportacao Edicao = EdicaoImportacao::Loja);
