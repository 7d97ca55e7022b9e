#pragma once
// The frame of every text file sent to the distributor: Windows-1252, CR LF after every line,
// numbers with leading zeros to a width that is a minimum (a longer value is written whole).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A value of the file that cannot be written (a code that is no number, a zero quantity).
class ErroArquivoEnviado : public std::runtime_error {
 public:
  explicit ErroArquivoEnviado(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// Leading zeros up to `largura`; a negative value keeps its sign in front.
QString ComZeros(qint64 valor, int largura);
// A code given as text (digits), with leading zeros up to `largura`.
QString ComZeros(const QString& codigo, int largura);
// Rounded to the nearest whole number as amounts are (15 significant digits, halves away from zero).
qint64 Arredonda(double valor);
// A text read as a whole number (blanks around it allowed); throws ErroArquivoEnviado.
qint64 LeNumero(const QString& texto, const QString& campo);

// Each line followed by CR LF, in Windows-1252.
QByteArray LinhasWindows1252(const QStringList& linhas);
// Writes (replacing) the file whole; throws ErroArquivoEnviado.
void GravaArquivo(const QString& caminho, const QByteArray& bytes);
QByteArray LeArquivo(const QString& caminho);  // throws ErroArquivoEnviado
