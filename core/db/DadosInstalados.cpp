#include "core/db/DadosInstalados.h"

#include <QDir>
#include <QFile>

#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"

const QList<FilialDistribuidora>& FiliaisDistribuidora() {
  static const QList<FilialDistribuidora> filiais{
      {1001, QStringLiteral("NORVA MATRIZ")}, {1006, QStringLiteral("NORVA SC")}, {1008, QStringLiteral("NORVA RS")}};
  return filiais;
}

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
  Table distribuidoras(banco, QStringLiteral("DISTRIBUIDORAS"));
  distribuidoras.open();
  for (const FilialDistribuidora& f : FiliaisDistribuidora()) {
    distribuidoras.append();
    distribuidoras.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(f.codigo);
    distribuidoras.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(f.nome);
    distribuidoras.post();
  }
  distribuidoras.close();
  banco.close();
}
