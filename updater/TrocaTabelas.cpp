#include "updater/TrocaTabelas.h"

#include <QFile>
#include <QFileInfo>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "updater/CargaLinhas.h"
#include "updater/DiarioTroca.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/RegistroAtualizacao.h"
#include "updater/TrocaDeTabela.h"

namespace {
bool ocupada(const ErroBanco& e) { return e.codigo() == CodigoErro::TabelaOcupada; }

// The engine's message and its cause ("General SQL error." and "database or disk is full (disco
// cheio)").
QString textoDaFalha(const std::exception& e) {
  return TextoDaFalha(e).split('\n').mid(0, 2).join(' ');
}
}  // namespace

TrocaTabelas::TrocaTabelas(const QString& pacote, Database& banco, RegistroAtualizacao& registro)
    : pacote_(pacote), banco_(banco), registro_(registro) {}

TrocaTabelas::~TrocaTabelas() = default;

bool TrocaTabelas::prepara(const QList<TabelaAtualizada>& tabelas) {
  for (const TabelaAtualizada& tabela : tabelas)
    if (!prepara(tabela)) {
      preparadas_.clear();
      return false;
    }
  return true;
}

bool TrocaTabelas::prepara(const TabelaAtualizada& tabela) {
  const QString& nome = tabela.tabela;
  auto extracao = std::make_unique<ExtracaoPreparada>(pacote_, banco_.pasta(), nome + QStringLiteral(".*"));
  const auto recusa = [&](const QString& motivo) {
    falha(nome, motivo);
    return false;
  };
  if (!extracao->erro().isEmpty()) return recusa(extracao->erro());
  const QString extraido = extracao->arquivo(nome + QStringLiteral(".DB"));
  if (extraido.isEmpty()) return recusa(QStringLiteral("o pacote não a contém"));
  const QString novo = extracao->pasta() + nome + QStringLiteral(".DB");
  if (extraido != novo && !QFile::rename(extraido, novo)) return recusa(QStringLiteral("não foi possível preparar o arquivo"));

  Preparada preparada{nome, nullptr, {}, {}, {}, QFileInfo(banco_.tableFile(nome)).isFile()};
  {
    Database banco(extracao->pasta());
    banco.addPassword(SenhaSessao());
    try {
      Table nova(banco, nome);
      confere(nova, nome);
      preparada.carga = preparaViva(tabela, nova, preparada.trava);
    } catch (const std::exception& e) {
      return recusa(textoDaFalha(e));
    }
  }
  // A refused row would live on only in the old file: the table stays as it is.
  if (const Carga& carga = preparada.carga; carga.recusadas > 0) {
    for (const QString& exemplo : carga.exemplos) registro_.loga(QStringLiteral("Tabela %1: %2").arg(nome, exemplo));
    return recusa(QStringLiteral("%1 de %2 registros recusados pela nova tabela; ela fica como estava")
                      .arg(carga.recusadas)
                      .arg(carga.copiadas + carga.recusadas));
  }
  preparada.companheiros = companheiros(nome, *extracao);
  preparada.extracao = std::move(extracao);
  if (preparada.existia)
    if (const QString erro = guarda(preparada); !erro.isEmpty())
      return recusa(QStringLiteral("não foi possível guardar o arquivo anterior: ") + erro);
  preparadas_.push_back(std::move(preparada));
  return true;
}

// The old file is kept in the extraction folder now, so that the swap needs no room and can be
// undone. No connection of this process may hold the file while it is read for a copy.
QString TrocaTabelas::guarda(const Preparada& preparada) {
  banco_.close();
  return GuardaAnterior(banco_.tableFile(preparada.tabela), TrocaDeTabela::guardada(preparada.extracao->pasta(), preparada.tabela));
}

// The live tables were held through their own lock since they were prepared: the connection can go.
void TrocaTabelas::registra(DiarioTroca& diario) {
  banco_.close();
  for (const Preparada& p : preparadas_)
    diario.adiciona(TrocaDeTabela(banco_.pasta(), p.tabela, p.extracao->pasta(), p.carga.feita, p.companheiros));
}

void TrocaTabelas::mantemPreparos() {
  for (Preparada& p : preparadas_) p.extracao->mantem();
}

void TrocaTabelas::logaCargas() {
  for (const Preparada& p : preparadas_) logaCarga(p.tabela, p.carga);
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
// and a table another program holds is left alone. Its lock stays with `trava` until the swap. For
// UPDATE its rows go into the new table.
TrocaTabelas::Carga TrocaTabelas::preparaViva(const TabelaAtualizada& tabela, Table& nova, TravaTabela& trava) {
  Carga carga;
  const QString arquivo = banco_.tableFile(tabela.tabela);
  if (!QFileInfo(arquivo).isFile()) {
    trava = TravaTabela(arquivo, true);
    return carga;
  }
  Table viva(banco_, tabela.tabela);
  viva.setExclusive(true);
  viva.setReadOnly(true);
  try {
    viva.open();
    trava = viva.takeLock();
  } catch (const ErroBanco& e) {
    // A damaged table may still be replaced outright; its rows cannot be carried.
    if (ocupada(e) || tabela.carregaLinhas) throw;
    trava = TravaTabela(arquivo, true);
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
  registro_.loga(QStringLiteral("Tabela %1 teve %2 registros importados de um total de %2").arg(tabela).arg(carga.copiadas));
  registro_.loga(QStringLiteral("Resultado da importação da tabela ") + tabela + QStringLiteral(": OK"));
}

void TrocaTabelas::falha(const QString& tabela, const QString& motivo) {
  registro_.falha(QStringLiteral("Tabela %1 não foi atualizada: %2").arg(tabela, motivo));
}
