#include "updater/TrocaTabelas.h"

#include <QFile>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "updater/CargaLinhas.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/RegistroAtualizacao.h"

namespace {
const QString SufixoDiario = QStringLiteral("-journal");

bool diario(const QString& nome) {
  return nome.endsWith(SufixoDiario, Qt::CaseInsensitive) || nome.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive) ||
         nome.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive);
}

// A repair's set-aside files ("X.DB.erro.db", "X.DB.erro.1.db") keep rows nobody else has.
bool afastadoPeloReparo(const QString& nome) {
  const QStringList partes = nome.toLower().split('.');
  return partes.size() >= 4 && partes.last() == QLatin1String("db") &&
         (partes[partes.size() - 2] == QLatin1String("erro") || partes[partes.size() - 3] == QLatin1String("erro"));
}

bool ocupada(const ErroBanco& e) { return e.codigo() == CodigoErro::TabelaOcupada; }
}  // namespace

void TrocaTabelas::instala(const TabelaAtualizada& tabela) {
  const QString& nome = tabela.tabela;
  ExtracaoPreparada extracao(pacote_, banco_.pasta(), nome + QStringLiteral(".*"));
  if (!extracao.erro().isEmpty()) return falha(nome, extracao.erro());
  const QString extraido = extracao.arquivo(nome + QStringLiteral(".DB"));
  if (extraido.isEmpty()) return falha(nome, QStringLiteral("o pacote não a contém"));
  const QString novo = extracao.pasta() + nome + QStringLiteral(".DB");
  if (extraido != novo && !QFile::rename(extraido, novo)) return falha(nome, QStringLiteral("não foi possível preparar o arquivo"));

  Carga carga;
  {
    Database preparada(extracao.pasta());
    preparada.addPassword(SenhaSessao());
    try {
      Table nova(preparada, nome);
      confere(nova, nome);
      carga = preparaViva(tabela, nova);
    } catch (const std::exception& e) {
      return falha(nome, TextoDaFalha(e).section('\n', 0, 0));
    }
  }
  banco_.close();
  if (poeNoLugar(tabela, extracao, novo, carga.feita)) logaCarga(nome, carga);
}

// One table of its name that reads whole.
void TrocaTabelas::confere(Table& nova, const QString& tabela) const {
  nova.setExclusive(true);
  nova.open();
  if (Database::normalizeName(nova.definition().nome) != tabela)
    throw ErroBanco(CodigoErro::ArquivoCorrompido,
                    QStringLiteral("o arquivo do pacote guarda a tabela %1").arg(nova.definition().nome));
  nova.checkIntegrity();
}

// The live table is opened through the engine, alone: a hot journal beside it is rolled back now,
// and a table another program holds is left alone. For UPDATE its rows go into the new table.
TrocaTabelas::Carga TrocaTabelas::preparaViva(const TabelaAtualizada& tabela, Table& nova) {
  Carga carga;
  const QString arquivo = banco_.tableFile(tabela.tabela);
  if (!QFileInfo(arquivo).isFile()) return carga;
  Table viva(banco_, tabela.tabela);
  viva.setExclusive(true);
  viva.setReadOnly(true);
  try {
    viva.open();
  } catch (const ErroBanco& e) {
    // A damaged table may still be replaced outright; its rows cannot be carried.
    if (ocupada(e) || tabela.carregaLinhas) throw;
  }
  if (QFileInfo::exists(arquivo + SufixoDiario))
    throw ErroBanco(CodigoErro::ArquivoCorrompido, QStringLiteral("o diário de %1 não pôde ser desfeito").arg(arquivo));
  if (!tabela.carregaLinhas) return carga;
  CargaLinhas linhas(viva, nova);
  linhas.executa();
  return Carga{true, linhas.copiadas(), linhas.recusadas(), linhas.exemplos()};
}

bool TrocaTabelas::poeNoLugar(const TabelaAtualizada& tabela, const ExtracaoPreparada& extracao, const QString& novo,
                              bool carregou) {
  const QString& nome = tabela.tabela;
  const QString viva = banco_.tableFile(nome);
  const QString anterior = banco_.pasta() + nome + QStringLiteral("_ant.DB");
  if (carregou && (!LiberaNome(anterior) || !QFile::rename(viva, anterior))) {
    falha(nome, QStringLiteral("não foi possível renomeá-la para %1").arg(anterior));
    return false;
  }
  apagaCompanheiros(nome);
  for (const QString& arquivo : extracao.arquivos())
    if (extracao.pasta() + arquivo != novo && !diario(arquivo))
      SubstituiArquivo(extracao.pasta() + arquivo, banco_.pasta() + arquivo);
  if (!SubstituiArquivo(novo, viva)) {
    if (carregou) QFile::rename(anterior, viva);
    falha(nome, QStringLiteral("não foi possível gravá-la em %1").arg(viva));
    return false;
  }
  registro_.loga(QStringLiteral("Arquivo %1 atualizado, SHA-256 %2").arg(viva, RegistroAtualizacao::resumo(viva)));
  return true;
}

// The companions of the old table go; the table file itself, a repair's set-aside files and every
// journal stay.
void TrocaTabelas::apagaCompanheiros(const QString& tabela) const {
  const QString pasta = banco_.pasta();
  for (const QString& nome : ListaArquivos(pasta, tabela + QStringLiteral(".*")).split(',', Qt::SkipEmptyParts)) {
    if (nome.compare(tabela + QStringLiteral(".DB"), Qt::CaseInsensitive) == 0 || diario(nome) || afastadoPeloReparo(nome))
      continue;
    QFile::remove(pasta + nome);
  }
}

void TrocaTabelas::logaCarga(const QString& tabela, const Carga& carga) {
  if (!carga.feita) return;
  registro_.loga(QStringLiteral("Tabela %1 teve %2 registros importados de um total de %3")
                     .arg(tabela)
                     .arg(carga.copiadas)
                     .arg(carga.copiadas + carga.recusadas));
  for (const QString& exemplo : carga.exemplos) registro_.loga(QStringLiteral("Tabela %1: %2").arg(tabela, exemplo));
  const QString resultado = QStringLiteral("Resultado da importação da tabela ") + tabela + QStringLiteral(": ");
  if (carga.recusadas == 0)
    registro_.loga(resultado + QStringLiteral("OK"));
  else
    registro_.falha(resultado + QStringLiteral("%1 registros recusados, mantidos em %2_ant.DB").arg(carga.recusadas).arg(tabela));
}

void TrocaTabelas::falha(const QString& tabela, const QString& motivo) {
  registro_.falha(QStringLiteral("Tabela %1 não foi atualizada: %2").arg(tabela, motivo));
}
