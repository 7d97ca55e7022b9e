#include "core/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/AcessoBanco.h"
#include "core/ArquivoInteiro.h"
#include "core/Arquivos.h"
#include "core/Programa.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Sqlite.h"
#include "core/db/TravaTabela.h"

namespace {
const QString SufixoDiario = QStringLiteral("-journal");

QString comBarra(const QString& pasta) { return pasta.endsWith('/') ? pasta : pasta + '/'; }

// A file copied over a connection's open file would keep receiving that connection's writes.
void fechaConexoes(Database& Banco) {
  Banco.close();
  FechaLog();
}

QString falhaCopia(const QString& origem, const QString& destino, const QString& motivo) {
  return QStringLiteral("Não foi possível copiar o arquivo %1 para %2: %3").arg(origem, destino, motivo);
}

// The target is replaced only once the whole copy is written.
QString copiaArquivo(const QString& origem, const QString& destino) {
  const QString erro = CopiaArquivoInteiro(origem, destino);
  return erro.isEmpty() ? QString() : falhaCopia(origem, destino, erro);
}

// A table file's rollback journal belongs to that very file: it goes with it, and the target's
// journal, which belonged to the file just replaced, goes away.
QString copiaDiario(const QString& origem, const QString& destino) {
  const QString diarioOrigem = origem + SufixoDiario, diarioDestino = destino + SufixoDiario;
  if (QFileInfo(diarioOrigem).isFile()) {
    const QString erro = copiaArquivo(diarioOrigem, diarioDestino);
    if (erro.isEmpty()) return {};
    QFile::remove(diarioDestino);
    return erro;
  }
  if (!QFileInfo::exists(diarioDestino) || QFile::remove(diarioDestino)) return {};
  return QStringLiteral("Não foi possível remover o arquivo %1").arg(diarioDestino);
}

// Copies every file of the folder (not its sub-folders) and returns what failed.
QStringList copiaArquivos(const QString& origem, const QString& destino) {
  QStringList falhas;
  for (const QString& nome : ListaArquivos(origem, QStringLiteral("*.*")).split(',', Qt::SkipEmptyParts)) {
    if (nome.endsWith(SufixoDiario, Qt::CaseInsensitive)) continue;
    // A hot journal may name a super-journal in the lock folder, which no copy holds.
    if (QFileInfo::exists(origem + nome + SufixoDiario)) AcertaDiario(origem + nome);
    const QString erro = copiaArquivo(origem + nome, destino + nome);
    if (!erro.isEmpty()) {
      falhas << erro;
      continue;
    }
    const QString erroDiario = copiaDiario(origem + nome, destino + nome);
    if (!erroDiario.isEmpty()) falhas << erroDiario;
  }
  return falhas;
}

QStringList criaPasta(const QString& pasta) {
  if (QFileInfo(pasta).isDir()) return {};
  if (!QDir().mkpath(pasta)) return {QStringLiteral("Não foi possível criar a pasta %1").arg(pasta)};
  QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return {};
}

// The backup is laid out whole beside the tables first, its tables brought up to the data model of
// these programs (a backup of an earlier version keeps its rows in tables of this one); only then
// does it take the live names.
const QString PastaRestauracao = QStringLiteral(".restaurando/");

// Empty when done, else why not; what changed goes to `linhas`.
QString acertaAoModelo(const QString& pasta, QStringList& linhas) {
  const QString falha = QStringLiteral("O backup não pôde ser trazido ao modelo de dados desta versão: ");
  try {
    for (const QString& tabela : AcertaTabelasAoModelo(pasta, SenhaSessao()))
      linhas << QStringLiteral("Tabela %1 do backup trazida ao modelo de dados desta versão").arg(tabela);
    return {};
  } catch (const ErroBanco& e) {
    return falha + e.mensagem().split('\n').join(' ');
  } catch (const std::exception& e) {
    return falha + QString::fromUtf8(e.what());
  }
}

// Each live file, with a journal of it, steps aside before the backup's takes its name, its table
// held exclusively: another program that has it open stops the restore. A step that fails puts
// every file back.
class TrocaRestauracao {
 public:
  TrocaRestauracao(const QString& preparo, const QString& backup, const QString& dados)
      : preparo_(preparo), afastados_(preparo + QStringLiteral(".anteriores/")), backup_(backup), dados_(dados) {}

  QString troca() {
    if (!QDir().mkpath(afastados_)) return QStringLiteral("Não foi possível criar a pasta %1").arg(afastados_);
    for (const QString& nome : ArquivosDaPasta(preparo_, QStringLiteral("*.*"))) {
      if (nome.endsWith(SufixoDiario, Qt::CaseInsensitive)) continue;
      if (const QString erro = trocaArquivo(nome); !erro.isEmpty()) {
        desfaz();
        return erro;
      }
    }
    SincronizaPasta(dados_);
    return {};
  }

 private:
  QString trocaArquivo(const QString& nome) {
    try {
      travas_.emplace_back(dados_ + nome, true);
    } catch (const ErroBanco& e) {
      return falhaCopia(backup_ + nome, dados_ + nome, e.mensagem().split('\n').join(' '));
    }
    for (const QString& arquivo : {nome, nome + SufixoDiario}) {
      const QFileInfo vivo(dados_ + arquivo);
      // Only files are restored: a folder of that name stays.
      if (vivo.isDir()) return falha(nome, EISDIR);
      if (vivo.exists() || vivo.isSymLink()) {
        if (!Renomeia(dados_ + arquivo, afastados_ + arquivo)) return falha(nome);
        saidos_ << arquivo;
      }
      if (QFileInfo::exists(preparo_ + arquivo)) {
        if (!Renomeia(preparo_ + arquivo, dados_ + arquivo)) return falha(nome);
        postos_ << arquivo;
      }
    }
    return {};
  }

  QString falha(const QString& nome, int erro = errno) const {
    return falhaCopia(backup_ + nome, dados_ + nome, TextoErroArquivo(erro));
  }

  void desfaz() {
    for (const QString& arquivo : postos_) Renomeia(dados_ + arquivo, preparo_ + arquivo);
    for (const QString& arquivo : saidos_) Renomeia(afastados_ + arquivo, dados_ + arquivo);
    SincronizaPasta(dados_);
  }

  const QString preparo_, afastados_, backup_, dados_;
  std::vector<TravaTabela> travas_;
  QStringList saidos_, postos_;  // names stepped aside, names put in place
};

// Nothing of the data folder changes unless every file of the backup took its place.
QStringList restaura(const QString& backup, const QString& dados) {
  const QString preparo = dados + PastaRestauracao;
  QDir(preparo).removeRecursively();
  QStringList linhas = criaPasta(preparo);
  if (linhas.isEmpty()) linhas = copiaArquivos(backup, preparo);
  if (linhas.isEmpty()) {
    QString erro = acertaAoModelo(preparo, linhas);
    if (erro.isEmpty()) erro = TrocaRestauracao(preparo, backup, dados).troca();
    if (!erro.isEmpty()) linhas = {erro};
  }
  QDir(preparo).removeRecursively();
  return linhas;
}

// Pages are read through the connection, so the copy is the table as its last commit left it;
// it is written beside the backup and takes the backup's name only when whole.
QString copiaTabelaAberta(Database& banco, const QString& origem, const QString& temporario, const QString& destino) {
  const QString nome = QFileInfo(origem).fileName();
  // The desk's own table keeps its attachment; a table of another folder is attached by its path.
  const bool daConexao = QFileInfo(banco.tableFile(nome)) == QFileInfo(origem);
  try {
    Database::Anexo& anexo = banco.attach(daConexao ? nome : origem);
    const QString esquema = anexo.schema;
    QFile::remove(temporario);
    sqlite3* copia = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temporario).constData(), &copia,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      banco.pin(anexo);
      sqlite3_backup* passo = sqlite3_backup_init(copia, "main", anexo.conexao, esquema.toUtf8().constData());
      rc = passo ? sqlite3_backup_step(passo, -1) : sqlite3_errcode(copia);
      if (passo) sqlite3_backup_finish(passo);
      banco.unpin(anexo);
    }
    const QString motivo = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(copia);
    if (!motivo.isEmpty()) {
      QFile::remove(temporario);
      return falhaCopia(origem, destino, motivo);
    }
  } catch (const ErroBanco& e) {
    return falhaCopia(origem, destino, e.mensagem());
  }
  if (!Renomeia(temporario, destino))
    return falhaCopia(origem, destino, QString::fromLocal8Bit(std::strerror(errno)));
  return {};
}

// Journals are not copied: the online copy is whole without them, and the backup's journal of
// the file it replaced goes away.
QStringList copiaTabelasAbertas(Database& banco, const QString& origem, const QString& destino) {
  if (banco.inTransaction()) return {QStringLiteral("Backup adiado: há uma transação em andamento")};
  banco.flush();
  const QString temporarios = destino + QStringLiteral(".copia/");
  QDir().mkpath(temporarios);
  QStringList falhas;
  for (const QString& nome : ListaArquivos(origem, QStringLiteral("*.*")).split(',', Qt::SkipEmptyParts)) {
    if (nome.endsWith(SufixoDiario, Qt::CaseInsensitive)) continue;
    const QString erro = nome.endsWith(QStringLiteral(".DB"), Qt::CaseInsensitive)
                             ? copiaTabelaAberta(banco, origem + nome, temporarios + nome, destino + nome)
                             : copiaArquivo(origem + nome, destino + nome);
    if (!erro.isEmpty()) {
      falhas << erro;
      continue;
    }
    const QString diario = destino + nome + SufixoDiario;
    if (QFileInfo::exists(diario) && !QFile::remove(diario))
      falhas << QStringLiteral("Não foi possível remover o arquivo %1").arg(diario);
  }
  QDir(temporarios).removeRecursively();
  return falhas;
}

// The log was closed for the copy; before the database has a folder it is bound to "Dados".
void religaLogERegistra(Database& Banco, const QString& pastaDados, const QStringList& falhas) {
  if (!Banco.pasta().isEmpty()) {
    AbreLog(Banco);
  } else {
    Database dados(pastaDados);
    dados.addPassword(SenhaSessao());
    AbreLog(dados);
  }
  for (const QString& falha : falhas) GravaLog(falha);
}
}  // namespace

void FazBackup(const QString& Diretorio, Database& Banco) {
  const QString dados = comBarra(Diretorio) + QStringLiteral("Dados/");
  const QString backup = comBarra(Diretorio) + QStringLiteral("Backup/");
  fechaConexoes(Banco);
  QStringList falhas = criaPasta(backup);
  if (falhas.isEmpty()) falhas = copiaArquivos(dados, backup);
  religaLogERegistra(Banco, dados, falhas);
}

bool FazBackupComTabelasAbertas(const QString& Diretorio, Database& Banco) {
  const QString dados = comBarra(Diretorio) + QStringLiteral("Dados/");
  const QString backup = comBarra(Diretorio) + QStringLiteral("Backup/");
  QStringList falhas = criaPasta(backup);
  if (falhas.isEmpty()) falhas = copiaTabelasAbertas(Banco, dados, backup);
  for (const QString& falha : falhas) GravaLog(falha);
  return falhas.isEmpty();
}

void RestauraBackup(const QString& Diretorio, Database& Banco) {
  const QString dados = comBarra(Diretorio) + QStringLiteral("Dados/");
  fechaConexoes(Banco);
  religaLogERegistra(Banco, dados, restaura(comBarra(Diretorio) + QStringLiteral("Backup/"), dados));
}
