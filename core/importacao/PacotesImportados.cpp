#include "core/importacao/PacotesImportados.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
const QString kTabela = QStringLiteral("PACOTES_IMPORTADOS");
const QString kNome = QStringLiteral("NOME_DO_PACOTE");
const QString kTamanho = QStringLiteral("TAMANHO_DO_TEXTO");
const QString kSoma = QStringLiteral("SOMA_DO_TEXTO");
}  // namespace

PacoteImportado IdentificaPacote(const QString& pacote, const QString& texto) {
  QFile arquivo(texto);
  QCryptographicHash soma(QCryptographicHash::Sha256);
  if (!arquivo.open(QIODevice::ReadOnly) || !soma.addData(&arquivo))
    throw ErroPassageiro(QStringLiteral("Arquivo ") + QFileInfo(texto).fileName() + QStringLiteral(": ") +
                         arquivo.errorString());
  return {pacote, arquivo.size(), soma.result().toHex()};
}

bool PacoteJaImportado(Database& banco, const PacoteImportado& registro) {
  Table registros(banco, kTabela);
  AbreParaImportacao(registros);
  return registros.findKey({registro.pacote}) && registros.fieldByName(kTamanho).asLargeInt() == registro.tamanho &&
         registros.fieldByName(kSoma).asString().toLatin1() == registro.soma;
}

void RegistraPacoteImportado(Database& banco, const PacoteImportado& registro) {
  Table registros(banco, kTabela);
  AbreParaImportacao(registros);
  // The same name with another text: the package was written anew and this import replaces it.
  if (registros.findKey({registro.pacote})) {
    registros.edit();
  } else {
    registros.insert();
    registros.fieldByName(kNome).setAsString(registro.pacote);
  }
  registros.fieldByName(kTamanho).setValue(registro.tamanho);
  registros.fieldByName(kSoma).setAsString(QString::fromLatin1(registro.soma));
  registros.fieldByName(QStringLiteral("DATA_DA_IMPORTACAO")).setAsDateTime(DataHoraAtual());
  registros.post();
}

void EsquecePacotesAusentes(Database& banco, const QString& pasta) {
  banco.startTransaction();
  try {
    {
      Table registros(banco, kTabela);
      registros.open();
      registros.first();
      while (!registros.eof()) {
        if (QFileInfo::exists(pasta + registros.fieldByName(kNome).asString()))
          registros.next();
        else
          registros.deleteRecord();
      }
    }
    banco.commit();
  } catch (const std::exception&) {
    // The records stay until a later run: one more check of a package that is gone.
    banco.rollback();
  }
}
