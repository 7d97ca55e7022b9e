/*
 * Builds and moves the bytes of files sent to the distributor: numbers padded with zeros, rounding
 * that refuses non-finite values, strict number reading, Windows-1252 lines ending in CR LF, and
 * whole-file reads and writes. Every failure is raised as ErroArquivoEnviado.
 */
#include "transmission/TextoEnviado.h"

#include <QFile>
#include <QStringEncoder>
#include <cmath>

#include "core/ArquivoInteiro.h"
#include "core/Arredondamento.h"

QString ComZeros(qint64 valor, int largura) {
  // The magnitude is padded, not the signed value, so -5 at width 4 gives "-0005" rather than
  // "00-5"; the sign adds one character beyond the width.
  const QString digitos = QString::number(valor < 0 ? -valor : valor).rightJustified(largura, u'0');
  return valor < 0 ? u'-' + digitos : digitos;
}

QString ComZeros(const QString& codigo, int largura) { return codigo.rightJustified(largura, u'0'); }

qint64 Arredonda(double valor) {
  // NaN or infinity is refused here, before Arredondado turns it into a whole number.
  if (!std::isfinite(valor)) throw ErroArquivoEnviado(QStringLiteral("valor inválido"));
  return Arredondado(valor, 0);
}

qint64 LeNumero(const QString& texto, const QString& campo) {
  bool ok = false;
  const qint64 valor = texto.trimmed().toLongLong(&ok);
  if (!ok) throw ErroArquivoEnviado(QStringLiteral("'%1' não é um número válido (%2)").arg(texto, campo));
  return valor;
}

QByteArray LinhasWindows1252(const QStringList& linhas) {
  QStringEncoder codificador("windows-1252");
  QByteArray bytes;
  for (const QString& linha : linhas) bytes += codificador(linha) + "\r\n";
  return bytes;
}

void GravaArquivo(const QString& caminho, const QByteArray& bytes) {
  if (const QString erro = GravaArquivoInteiro(caminho, bytes); !erro.isEmpty())
    throw ErroArquivoEnviado(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": ") + erro);
}

QByteArray LeArquivo(const QString& caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw ErroArquivoEnviado(QStringLiteral("Arquivo ") + caminho + QStringLiteral(" não encontrado!"));
  return arquivo.readAll();
}
