#include "core/platform/ProgramasIrmaos.h"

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
