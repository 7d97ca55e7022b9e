#pragma once
// The program folder (where the programs and their companion files live) and the settings
// file beside the programs that holds what were built-in secrets.
#include <QString>

QString PastaPrograma();                       // with a trailing "/"
void DefinePastaPrograma(const QString& pasta);  // tests and tools point it elsewhere

// At a program's start: the passing files that writers killed while writing left in the program
// folder and its work folders go.
void LimpaPassagensDoPrograma();

// "e-Norva.ini" in the program folder; a missing key gives the default.
QString Configuracao(const QString& secao, const QString& chave, const QString& padrao);

// The password of the database session: a setting, default the system's session password.
QString SenhaSessao();
