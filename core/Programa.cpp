#include "core/Programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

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

QString Configuracao(const QString& secao, const QString& chave, const QString& padrao) {
  QSettings s(PastaPrograma() + QStringLiteral("e-Norva.ini"), QSettings::IniFormat);
  return s.value(secao + '/' + chave, padrao).toString();
}

QString SenhaSessao() { return Configuracao(QStringLiteral("Banco"), QStringLiteral("SenhaSessao"), QStringLiteral("tralhagumbrix71")); }
