/*
 * Writes each line of a run to the LOGS_DE_OCORRENCIA table of the data folder, through the
 * database that abre creates and fecha drops. A line the table refuses goes to standard error and
 * marks the log incomplete. falha also keeps the first failure and whether any failure was a full
 * disk.
 */
#include "updater/RegistroAtualizacao.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstdio>

#include "core/AcessoBanco.h"
#include "core/ArquivoInteiro.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"

RegistroAtualizacao::RegistroAtualizacao() = default;
RegistroAtualizacao::~RegistroAtualizacao() = default;

void RegistroAtualizacao::abre(const QString& pastaDados) {
  banco_ = std::make_unique<Database>(pastaDados);
  banco_->addPassword(SenhaSessao());
}

void RegistroAtualizacao::fecha() { banco_.reset(); }

void RegistroAtualizacao::loga(const QString& texto) {
  const QString erro = grava(texto);
  if (erro.isEmpty()) return;
  // Once a single line misses the table, logCompleto stays false for the rest of the run; the line
  // itself goes to standard error, not the write error.
  logCompleto_ = false;
  std::fprintf(stderr, "PRenova: %s\n", qPrintable(texto));
}

void RegistroAtualizacao::falha(const QString& texto) {
  if (primeiraFalha_.isEmpty()) primeiraFalha_ = texto;
  faltouEspaco_ = faltouEspaco_ || FaltouEspaco(texto);
  loga(texto);
}

// The log is closed between lines, as the desk's is; a log that fails says why, without a box.
QString RegistroAtualizacao::grava(const QString& texto) {
  if (!banco_) return QStringLiteral("log de ocorrências não aberto");
  try {
    Table log(*banco_, QStringLiteral("LOGS_DE_OCORRENCIA"));
    log.open();
    AnotaLog(log, texto);
    SalvaTabela(log);
    log.close();
    banco_->close();
  } catch (const std::exception& e) {
    banco_->close();
    return TextoDaFalha(e);
  }
  return {};
}

QString RegistroAtualizacao::resumo(const QString& arquivo) {
  QFile f(arquivo);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A file that cannot be opened or read gives an empty string rather than a hash of nothing.
  if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return {};
  return QString::fromLatin1(hash.result().toHex());
}
