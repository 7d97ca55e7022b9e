/*
 * Builds the paths of the sibling programs under the program folder and reads the swap record an
 * update leaves in the data folder. The record's package path is accepted only when it matches the
 * update-package pattern.
 */
#include "core/platform/ProgramasIrmaos.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
  // A record that exists means a pending swap even when it cannot be opened or names nothing
  // valid; the caller then gets an empty package.
  if (!registro.exists()) return false;
  if (registro.open(QIODevice::ReadOnly)) pacote = QString::fromUtf8(registro.readLine());
  if (pacote.endsWith('\n')) pacote.chop(1);
  if (!PacoteDeAtualizacao(pacote)) pacote.clear();
  return true;
}

bool PacoteDeAtualizacao(const QString& caminho) {
  // The name after the folder must hold no slash or backslash, so Arquivos/sub/40_CAX1.ZIP is
  // refused. Case is ignored, so 40_cax1.zip passes.
  static const QRegularExpression nome(QStringLiteral("^40_CAX[^/\\\\]*\\.ZIP$"), QRegularExpression::CaseInsensitiveOption);
  const QString pasta = PastaPrograma() + QStringLiteral("Arquivos/");
  return caminho.startsWith(pasta) && nome.match(caminho.mid(pasta.size())).hasMatch();
}

QString TextoTrocaDanificada(const QString& pastaDados) {
  return QStringLiteral("A atualização de versão não pode continuar: o seu registro %1 está danificado e nada foi "
                        "alterado.\rNão apague esse arquivo e entre em contato com o suporte técnico do distribuidor")
      .arg(RegistroDaTroca(pastaDados));
}
