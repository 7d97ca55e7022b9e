#include "core/importacao/PacotesImportados.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "core/ArquivoInteiro.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
const QString kTabela = QStringLiteral("PACOTES_IMPORTADOS");
const QString kNome = QStringLiteral("NOME_DO_PACOTE");
const QString kTamanho = QStringLiteral("TAMANHO_DO_TEXTO");
const QString kSoma = QStringLiteral("SOMA_DO_TEXTO");
const QString kDia = QStringLiteral("ULTIMO_DIA_VISTO");

// A day, not a moment: the cleanup cuts by days and the PC's zone may change.
void marcaVisto(Table& registros) { registros.fieldByName(kDia).setValue(QDate::currentDate()); }

// The store's folder holds the packages whose name carries its code (characters 14 to 20).
QString lojaDoPacote(const QString& pacote) { return pacote.mid(13, 7); }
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

bool PacoteRegistrado(Database& banco, const QString& pacote) {
  Table registros(banco, kTabela);
  registros.open();
  return registros.findKey({pacote});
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
  marcaVisto(registros);
  registros.post();
}

void AcompanhaPacotesNoServidor(Database& banco, const QString& pasta, const ListagensDoServidor& listagens) {
  // Synced once, and only for a record that may go: most sessions forget none.
  std::optional<bool> pastaFirme;
  auto firme = [&] {
    if (!pastaFirme) pastaFirme = SincronizaPasta(pasta) == 0;
    return *pastaFirme;
  };
  try {
    banco.startTransaction();
  } catch (const std::exception&) {
    return;  // the records stay as they were until a later session
  }
  try {
    {
      Table registros(banco, kTabela);
      registros.open();
      const QDate hoje = QDate::currentDate();
      for (registros.first(); !registros.eof();) {
        const QString nome = registros.fieldByName(kNome).asString();
        if (listagens.nomes.contains(nome.toUpper())) {
          if (registros.fieldByName(kDia).asDateTime().date() != hoje) {
            registros.edit();
            marcaVisto(registros);
            registros.post();
          }
          registros.next();
        } else if (listagens.lojas.contains(lojaDoPacote(nome)) && !QFileInfo::exists(pasta + nome) && firme()) {
          registros.deleteRecord();
        } else {
          registros.next();
        }
      }
    }
    banco.commit();
  } catch (const std::exception&) {
    banco.rollback();
  }
}
