/*
 * Copies management-system files, either byte for byte or with a version line in front, reading
 * each source whole before the destination is written.
 */
#include "transmission/ArquivoComVersao.h"

#include "core/Sistema.h"
#include "transmission/TextoEnviado.h"

void CopiaComVersao(const QString& Origem, const QString& Destino) {
  const QByteArray conteudo = LeArquivo(Origem);
  GravaArquivo(Destino, LinhasWindows1252({QStringLiteral("VERSAO_ENORVA=") + VersaoPrograma({})}) + conteudo);
}

// Origem and Destino may be the same file because the content is read before anything is written.
void InsereVersao(const QString& Arquivo) { CopiaComVersao(Arquivo, Arquivo); }

void CopiaArquivo(const QString& Origem, const QString& Destino) { GravaArquivo(Destino, LeArquivo(Origem)); }
