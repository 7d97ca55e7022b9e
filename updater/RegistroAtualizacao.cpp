#include "updater/RegistroAtualizacao.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstdio>

#include "core/AcessoBanco.h"

void RegistroAtualizacao::loga(const QString& texto) {
  // The console keeps what a log that cannot be written would lose.
  if (!GravaLog(texto).isEmpty()) std::fprintf(stderr, "PRenova: %s\n", qPrintable(texto));
}

void RegistroAtualizacao::falha(const QString& texto) {
  falhou_ = true;
  loga(texto);
}

QString RegistroAtualizacao::resumo(const QString& arquivo) {
  QFile f(arquivo);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return {};
  return QString::fromLatin1(hash.result().toHex());
}
