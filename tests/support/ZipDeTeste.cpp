/*
 * Writes a zip archive with libzip from the given entries, encrypting each one with its own
 * password when one is set. An empty list gets its end record written by hand.
 */
#include "tests/support/ZipDeTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <zip.h>

void GravaZip(const QString& caminho, const QList<EntradaZip>& entradas) {
  QFile::remove(caminho);
  int erro = 0;
  zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  ASSERT_NE(z, nullptr);
  for (const EntradaZip& e : entradas) {
    // Passing 0 as the last argument tells libzip not to free the buffer, so the entries' bytes
    // must stay alive until zip_close.
    zip_source_t* s = zip_source_buffer(z, e.conteudo.constData(), zip_uint64_t(e.conteudo.size()), 0);
    const zip_int64_t i = zip_file_add(z, e.nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(i, 0) << e.nome.toStdString() << ": " << zip_strerror(z);
    if (!e.senha.isEmpty()) zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, e.senha.toUtf8().constData());
  }
  // An archive without entries is written as its bare end record, which libzip would skip.
  if (entradas.isEmpty()) {
    zip_discard(z);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The signature and 18 zero bytes make the 22-byte end record of an archive with no entries.
    f.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    return;
  }
  ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}
