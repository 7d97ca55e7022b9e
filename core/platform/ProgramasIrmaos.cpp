#include "core/platform/ProgramasIrmaos.h"

#include <QFile>
#include <QFileInfo>

#include "core/Programa.h"

EdicaoInstalador EdicaoInstaladorPresente() {
  for (const char* letra : {"C", "A", "R"}) {
    const QString programa = PastaPrograma() + QStringLiteral("PSetupLojas") + QLatin1String(letra);
    if (QFileInfo(programa).isFile()) return {QString::fromLatin1(letra), programa};
  }
  return {QStringLiteral("X"), QString()};
}

QString InstaladorPadrao() { return PastaPrograma() + QStringLiteral("PSetupLojas"); }

QString Atualizador() { return PastaPrograma() + QStringLiteral("PRenova"); }

QString RegistroDaTroca(const QString& pastaDados) { return pastaDados + QStringLiteral(".PRenova-troca"); }

bool TrocaPendente(const QString& pastaDados, QString& pacote) {
  QFile registro(RegistroDaTroca(pastaDados));
  pacote.clear();
  if (!registro.exists()) return false;
  if (registro.open(QIODevice::ReadOnly)) pacote = QString::fromUtf8(registro.readLine()).trimmed();
  return true;
}
