#include "updater/TrocaTabelas.h"

#include <QFile>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "updater/CargaLinhas.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/RegistroAtualizacao.h"
#include "updater/TrocaDeTabela.h"

namespace {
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
  const QString viva = banco_.tableFile(nome);
  TrocaDeTabela troca(banco_.pasta(), nome, extracao.pasta(), carga.feita, companheiros(nome, extracao));
  if (const QString erro = troca.executa(); !erro.isEmpty()) return falha(nome, erro);
  registro_.loga(QStringLiteral("Arquivo %1 atualizado, SHA-256 %2").arg(viva, RegistroAtualizacao::resumo(viva)));
  logaCarga(nome, carga);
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
  if (QFileInfo::exists(arquivo + QStringLiteral("-journal")))
    throw ErroBanco(CodigoErro::ArquivoCorrompido, QStringLiteral("o diário de %1 não pôde ser desfeito").arg(arquivo));
  if (!tabela.carregaLinhas) return carga;
  CargaLinhas linhas(viva, nova);
  linhas.executa();
  return Carga{true, linhas.copiadas(), linhas.recusadas(), linhas.exemplos()};
}

// The package's other files of the table. Journals would be rolled back into the wrong file; a
// repair's set-aside name would overwrite the rows the repair kept there.
QStringList TrocaTabelas::companheiros(const QString& tabela, const ExtracaoPreparada& extracao) {
  QStringList nomes;
  for (const QString& nome : extracao.arquivos()) {
    if (nome == tabela + QStringLiteral(".DB") || TrocaDeTabela::diario(nome)) continue;
    if (TrocaDeTabela::afastadoPeloReparo(nome))
      registro_.falha(QStringLiteral("Tabela %1: arquivo %2 do pacote ignorado: é o nome de um arquivo afastado pelo reparo").arg(tabela, nome));
    else
      nomes << nome;
  }
  return nomes;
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
