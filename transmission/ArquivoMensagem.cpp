/*
 * Builds a message file for the distributor as key=value lines in Windows-1252, named after the
 * store and the current time. It then compresses the file into a ZIP beside it and deletes the
 * text.
 */
#include "transmission/ArquivoMensagem.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <exception>

#include "core/Pacotes.h"
#include "core/Sistema.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/TextoEnviado.h"

namespace {
QStringList linhas(const MensagemEnvio& m) {
  // A line break of the text, in whatever form the memo kept it, continues it on the next line.
  const QStringList texto = m.texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // The first line of the text goes after TEXTO=, and each further line follows as a line of its
  // own. A three-line text therefore gives seven lines.
  return QStringList{QStringLiteral("VERSAO=") + VersaoPrograma(QStringLiteral("COMPLETA")),
                     QStringLiteral("TIPO=") + m.tipo, QStringLiteral("CONTATO=") + m.contato,
                     QStringLiteral("RETORNO_EMAIL=") +
                         (m.retornoPorEmail == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Nao")),
                     QStringLiteral("TEXTO=") + texto.first()} +
         texto.mid(1);
}
}  // namespace

void SalvaMensagem(const QString& Pasta, const MensagemEnvio& mensagem, QString& NomeArquivo) {
  NomeArquivo.clear();
  // The name is the fixed prefix, the store in 7 digits, the time to the millisecond (15
  // characters) and .TXT.
  const QString nome = QStringLiteral("CMC0001001") + ComZeros(mensagem.loja, 7) +
                       AmbienteTransmissao::agora().toString(QStringLiteral("yyMMddHHmmsszzz")) +
                       QStringLiteral(".TXT");
  const QString texto = QDir(Pasta).filePath(nome);
  try {
    GravaArquivo(texto, LinhasWindows1252(linhas(mensagem)));
  } catch (const std::exception&) {
    // A failed write leaves NomeArquivo empty and nothing to compress.
    return;
  }
  // An empty return from CompactaArquivo counts as success. The text file is removed either way,
  // and only then does NAME.TXT become NAME.ZIP.
  const bool compactado = CompactaArquivo(nome, Pasta).isEmpty();
  QFile::remove(texto);
  if (compactado) NomeArquivo = nome.chopped(4) + QStringLiteral(".ZIP");
}
