#include "core/db/DadosInstalados.h"

#include <QDir>
#include <QFile>

#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"

void CriaDadosInstalados(const QString& pasta) {
  if (!QDir(pasta).exists()) {
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  Database banco(pasta);
  banco.open();
  for (const DefinicaoTabela& def : ModeloDados()) banco.createTable(def);
  // The system options are one row that the installer and the options window edit in place.
  Table parametros(banco, QStringLiteral("PARAMETROS_DO_SISTEMA"));
  parametros.open();
  parametros.append();
  parametros.post();
  parametros.close();
  banco.close();
}
