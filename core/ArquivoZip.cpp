/*
 * Wraps libzip for the program. An archive is opened read-only with a consistency check, and a
 * failed open throws ArquivoDanificado. Entries are read by index: names, sizes, a password test
 * and extraction. extrai streams an entry into an ArquivoInteiro, so the target appears only
 * complete. cria builds a fresh archive that holds one file under traditional PKWARE encryption.
 */
#include "core/ArquivoZip.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

#include "core/ArquivoInteiro.h"

namespace {
QString textoErro(zip_error_t* erro) { return QString::fromUtf8(zip_error_strerror(erro)); }

// Turns a libzip error code into text through a temporary zip_error_t, which is released
// afterwards.
QString textoCodigo(int codigo) {
  zip_error_t erro;
  zip_error_init_with_code(&erro, codigo);
  const QString texto = textoErro(&erro);
  zip_error_fini(&erro);
  return texto;
}

// Lets Entrada close the entry on every return and throw path.
struct FechaEntrada {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Entrada = std::unique_ptr<zip_file_t, FechaEntrada>;

void defineHora(const QString& arquivo, time_t hora) {
  // Access and modification times both get the entry's time; the result is ignored.
  const struct timespec horas[2] = {{hora, 0}, {hora, 0}};
  utimensat(AT_FDCWD, QFile::encodeName(arquivo).constData(), horas, AT_SYMLINK_NOFOLLOW);
}
}  // namespace

ArquivoZip::ArquivoZip(const QString& caminho) {
  int codigo = ZIP_ER_OK;
  zip_ = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
  if (!zip_) throw ArquivoDanificado(textoCodigo(codigo));
}

// The archive was opened read-only; zip_discard closes it without writing.
ArquivoZip::~ArquivoZip() { zip_discard(zip_); }

QString ArquivoZip::ultimoErro() const { return textoErro(zip_get_error(zip_)); }

int ArquivoZip::entradas() const { return int(zip_get_num_entries(zip_, 0)); }

QString ArquivoZip::nome(int i) const { return QString::fromUtf8(zip_get_name(zip_, i, ZIP_FL_ENC_GUESS)); }

bool ArquivoZip::senhaConfere(int i, const QByteArray& senha) const {
  // Cleared first so that an earlier wrong-password error does not decide this test.
  zip_error_clear(zip_);
  Entrada e(zip_fopen_index_encrypted(zip_, i, 0, senha.constData()));
  // True when the entry opens, and also when opening fails for any reason other than a wrong
  // password.
  return e || zip_error_code_zip(zip_get_error(zip_)) != ZIP_ER_WRONGPASSWD;
}

qint64 ArquivoZip::tamanho(int i) const {
  zip_stat_t info;
  // An entry whose size is not recorded counts as damaged.
  if (zip_stat_index(zip_, i, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) throw ArquivoDanificado(ultimoErro());
  return qint64(info.size);
}

void ArquivoZip::extrai(int i, const QString& destino, const QByteArray& senha) const {
  zip_stat_t info;
  zip_error_clear(zip_);
  if (zip_stat_index(zip_, i, 0, &info) != 0) throw ArquivoDanificado(ultimoErro());
  Entrada e(zip_fopen_index_encrypted(zip_, i, 0, senha.constData()));
  if (!e) throw ArquivoDanificado(ultimoErro());
  ArquivoInteiro saida(destino);
  if (!saida.abre()) throw ErroZip(saida.erro());
  // A 64 KiB block on the stack.
  char bloco[65536];
  zip_int64_t lidos;
  zip_uint64_t total = 0;
  while ((lidos = zip_fread(e.get(), bloco, sizeof bloco)) > 0) {
    // Never more than the entry declares, whatever its data say: the declared size was checked.
    total += zip_uint64_t(lidos);
    // This check applies only when the size is recorded.
    if ((info.valid & ZIP_STAT_SIZE) && total > info.size)
      throw ArquivoDanificado(QStringLiteral("a entrada traz mais dados do que declara"));
    if (!saida.grava(bloco, lidos)) throw ErroZip(saida.erro());
  }
  // A wrong password that passed the header check, or damaged data, shows up here (CRC).
  if (lidos < 0) throw ArquivoDanificado(textoErro(zip_file_get_error(e.get())));
  if (!saida.conclui()) throw ErroZip(saida.erro());
  // The time is set after conclui, on the file under its final name.
  if (info.valid & ZIP_STAT_MTIME) defineHora(destino, info.mtime);
}

void ArquivoZip::cria(const QString& caminho, const QString& arquivo, const QByteArray& senha) {
  int codigo = ZIP_ER_OK;
  // ZIP_TRUNCATE discards whatever the path already held.
  zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!z) throw ErroZip(textoCodigo(codigo));
  // Discarding the archive means nothing is written; the error text is captured before the
  // discard.
  auto falha = [z]() {
    const QString texto = textoErro(zip_get_error(z));
    zip_discard(z);
    return ErroZip(texto);
  };
  zip_source_t* fonte = zip_source_file(z, QFile::encodeName(arquivo).constData(), 0, 0);
  if (!fonte) throw falha();
  const QByteArray nome = QFileInfo(arquivo).fileName().toUtf8();
  const zip_int64_t indice = zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_GUESS);
  if (indice < 0) {
    // A source that was not added still belongs to the caller and must be freed here.
    zip_source_free(fonte);
    throw falha();
  }
  if (zip_file_set_encryption(z, indice, ZIP_EM_TRAD_PKWARE, senha.constData()) != 0) throw falha();
  // zip_close is where the archive is actually written; if it fails, the archive is discarded.
  if (zip_close(z) != 0) throw falha();
}
