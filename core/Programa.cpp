#include "core/Programa.h"

#include <QCoreApplication>
#include <QDir>

#include "core/ArquivoIni.h"
#include "core/ArquivoInteiro.h"

namespace {
QString& pastaDefinida() {
  static QString p;
  return p;
}
QString comBarra(QString p) {
  if (!p.endsWith('/')) p += '/';
  return p;
}
}  // namespace

QString PastaPrograma() {
  if (!pastaDefinida().isEmpty()) return pastaDefinida();
  if (QCoreApplication::instance()) return comBarra(QCoreApplication::applicationDirPath());
  return comBarra(QDir::currentPath());
}

void DefinePastaPrograma(const QString& pasta) { pastaDefinida() = pasta.isEmpty() ? QString() : comBarra(pasta); }

void LimpaPassagensDoPrograma() {
  for (const char* pasta : {"", "Arquivos", "NFe", "Backup", "Dados"}) LimpaPassagens(PastaPrograma() + QLatin1String(pasta));
}

// Read as written, each time: a comma or quote is part of the value, and a file rewritten since
// the last read is never answered from a cache.
QString Configuracao(const QString& secao, const QString& chave, const QString& padrao) {
  ArquivoIni ini;
  if (!ini.carrega(PastaPrograma() + QStringLiteral("e-Norva.ini"))) return padrao;
  return ini.valor(secao, chave, padrao);
}

QString SenhaSessao() { return Configuracao(QStringLiteral("Banco"), QStringLiteral("SenhaSessao"), QStringLiteral("tralhagumbrix71")); }
