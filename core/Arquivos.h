#pragma once
// Files in a folder by mask, and a file's time.
#include <QDateTime>
#include <QString>
#include <QStringList>

// A file mask as the system writes them ("*.*", "40_CPC000100*.ZIP"): "*" any text, "?" one
// character, a final ".*" also admits names without extension; case never matters.
bool CasaMascara(const QString& nome, const QString& mascara);

// The names (no folder) of the files of the folder that match the mask, in name order without
// regard to case; none when none does or the folder does not exist.
QStringList ArquivosDaPasta(const QString& Pasta, const QString& Mascara);
// The same names separated by ",".
QString ListaArquivos(const QString& Pasta, const QString& Mascara);

// When the file's data was made; invalid when there is no such file.
QDateTime DataCriacaoArquivo(const QString& Arquivo);
