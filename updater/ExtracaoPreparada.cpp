#include "updater/ExtracaoPreparada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/Pacotes.h"

ExtracaoPreparada::ExtracaoPreparada(const QString& pacote, const QString& destino, const QString& mascara)
    : dir_(destino + QStringLiteral(".PRenova-XXXXXX")) {
  if (!dir_.isValid())
    erro_ = QStringLiteral("não foi possível criar uma pasta temporária em %1: %2").arg(destino, dir_.errorString());
  else
    erro_ = DescompactaArquivo(pacote, pasta(), mascara);
}

QStringList ExtracaoPreparada::arquivos() const {
  return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString ExtracaoPreparada::arquivo(const QString& nome) const {
  const QStringList nomes = arquivos();
  if (nomes.contains(nome)) return pasta() + nome;
  for (const QString& n : nomes)
    if (n.compare(nome, Qt::CaseInsensitive) == 0) return pasta() + n;
  return {};
}

bool SubstituiArquivo(const QString& de, const QString& para) {
  return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}

namespace {
const QString SufixoDiario = QStringLiteral("-journal");

bool ocupado(const QString& caminho) {
  return QFileInfo(caminho).exists() || QFileInfo(caminho).isSymLink() || QFileInfo::exists(caminho + SufixoDiario);
}
}  // namespace

// A journal left beside the file goes with it: beside the next file of that name it would be
// rolled back into the wrong table.
bool LiberaNome(const QString& caminho) {
  if (!ocupado(caminho)) return true;
  int n = 1;
  while (ocupado(caminho + '.' + QString::number(n))) ++n;
  const QString livre = caminho + '.' + QString::number(n);
  if (QFileInfo::exists(caminho + SufixoDiario) && !QFile::rename(caminho + SufixoDiario, livre + SufixoDiario)) return false;
  return !QFileInfo(caminho).exists() || QFile::rename(caminho, livre);
}
