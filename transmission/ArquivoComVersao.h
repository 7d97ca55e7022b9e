#pragma once
// Management-system files sent as they are, or with the line of the program's version put in
// front: the import-order request, the return request and the invoicing file.
#include <QString>

// Copies Origem to Destino (replacing it) with the line "VERSAO_ENORVA=" + the short program
// version before its first line. Throws ErroArquivoEnviado.
void CopiaComVersao(const QString& Origem, const QString& Destino);
// The same line put in front of the file itself. Throws ErroArquivoEnviado.
void InsereVersao(const QString& Arquivo);
// A byte-for-byte copy (replacing Destino). Throws ErroArquivoEnviado.
void CopiaArquivo(const QString& Origem, const QString& Destino);
