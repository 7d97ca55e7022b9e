#pragma once
// The main window on a program folder, its order tables open and its first store selected, as
// the orders page finds them once the start-up is over.
#include <QString>

class TfrmPrincipal;

void AbrePrincipal(TfrmPrincipal& janela, const QString& pastaDados);
