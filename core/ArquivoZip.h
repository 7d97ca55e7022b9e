#pragma once
// One ZIP archive through libzip. Entries are written with traditional PKWARE encryption, the
// method the distributor's side reads and writes.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stdexcept>

struct zip;

class ErroZip : public std::runtime_error {
 public:
  explicit ErroZip(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
  QString mensagem() const { return QString::fromStdString(what()); }
};

// The archive, or the data of an entry, cannot be read: not a whole ZIP archive (empty, cut
// short, something else), another password, damaged data.
class ArquivoDanificado : public ErroZip {
 public:
  using ErroZip::ErroZip;
};

class ArquivoZip {
 public:
  // Opens for reading; throws ArquivoDanificado when the file cannot be read as an archive.
  explicit ArquivoZip(const QString& caminho);
  ~ArquivoZip();
  ArquivoZip(const ArquivoZip&) = delete;
  ArquivoZip& operator=(const ArquivoZip&) = delete;

  int entradas() const;
  QString nome(int i) const;  // as stored, folder part included
  bool senhaConfere(int i, const QByteArray& senha) const;
  qint64 tamanho(int i) const;  // uncompressed, as the archive declares it
  // Writes entry i to the file `destino`, whole or not at all, with the entry's time as the
  // file's modification time. Throws ArquivoDanificado when the entry cannot be read, ErroZip
  // when the file cannot be written.
  void extrai(int i, const QString& destino, const QByteArray& senha) const;

  // Writes (replacing) an archive that holds one file under its bare name. Throws ErroZip.
  static void cria(const QString& caminho, const QString& arquivo, const QByteArray& senha);

 private:
  QString ultimoErro() const;
  zip* zip_ = nullptr;
};
