#include "core/db/DadosInstalados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/db/BatchMove.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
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

namespace {
// The rows go to a new file in a folder of its own beside the tables; it replaces the table in one
// rename. The old table is taken exclusively: a desk that has it open stops the change.
void recriaComAsLinhas(Database& banco, const DefinicaoTabela& def, const QString& provisoria) {
  const QString arquivo = banco.tableFile(def.nome);
  const QString novo = provisoria + QFileInfo(arquivo).fileName();
  banco.createTable(def, novo);
  {
    Table origem(banco, def.nome);
    origem.setExclusive(true);
    Table destino(banco, novo);
    BatchMove(origem, destino, ModoBatch::Append).execute();
    origem.close();
    destino.close();
    banco.flush();
  }
  banco.detachFile(novo);
  banco.detachFile(arquivo);
  if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(arquivo).constData()) != 0)
    throw ErroBanco(CodigoErro::DiretorioInvalido, QStringLiteral("Cannot replace table file.\nFile: %1").arg(arquivo));
}

// A damaged table is of no version: in a copy (`copia`) it is left as it is for the validation that
// follows, and counts as the model's.
DefinicaoTabela definicaoLegivel(Database& banco, const QString& nome, bool copia) {
  try {
    return banco.tableDefinition(nome);
  } catch (const ErroBanco& e) {
    if (!copia || (e.codigo() != CodigoErro::ArquivoCorrompido && e.codigo() != CodigoErro::IndiceCorrompido)) throw;
    return *TabelaDoModelo(nome);
  }
}

// A table the folder lacks is created only with `criaFaltantes`.
QStringList acertaAoModelo(const QString& pasta, const QString& senha, bool criaFaltantes) {
  Database banco(pasta);
  banco.open();
  banco.addPassword(senha);
  const QString provisoria = banco.pasta() + QStringLiteral(".recriando/");
  QDir(provisoria).removeRecursively();
  QDir().mkpath(provisoria);
  QStringList mudadas;
  try {
    for (const DefinicaoTabela& def : ModeloDados()) {
      if (!banco.tableExists(def.nome)) {
        if (!criaFaltantes) continue;
        banco.createTable(def);
      } else if (definicaoLegivel(banco, def.nome, !criaFaltantes) != def) {
        recriaComAsLinhas(banco, def, provisoria);
      } else {
        continue;
      }
      mudadas << def.nome;
    }
  } catch (...) {
    banco.close();
    QDir(provisoria).removeRecursively();
    throw;
  }
  banco.close();
  QDir(provisoria).removeRecursively();
  return mudadas;
}
}  // namespace

QStringList AtualizaDadosInstalados(const QString& pasta, const QString& senha) {
  return acertaAoModelo(pasta, senha, true);
}

QStringList AcertaTabelasAoModelo(const QString& pasta, const QString& senha) {
  return acertaAoModelo(pasta, senha, false);
}
