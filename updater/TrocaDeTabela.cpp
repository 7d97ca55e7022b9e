#include "updater/TrocaDeTabela.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "core/Arquivos.h"
#include "core/db/ErroBanco.h"
#include "core/db/TravaTabela.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/InstrucoesAtualizacao.h"
#include "updater/RegistroAtualizacao.h"

namespace {
const QString Marcador = QStringLiteral(".PRenova-troca");
const QString Atualiza = QStringLiteral("UPDATE");

bool existe(const QString& caminho) {
  struct stat s;
  return ::lstat(QFile::encodeName(caminho).constData(), &s) == 0;
}

// Which file is under the name and whether it was written since: empty when there is none.
QString identidade(const QString& caminho) {
  struct stat s;
  if (::lstat(QFile::encodeName(caminho).constData(), &s) != 0) return {};
  return QStringLiteral("%1:%2:%3.%4").arg(s.st_ino).arg(s.st_size).arg(s.st_mtim.tv_sec).arg(s.st_mtim.tv_nsec);
}

bool nomeSimples(const QString& nome) {
  return !nome.isEmpty() && !nome.contains('/') && nome != QLatin1String(".") && nome != QLatin1String("..");
}
}  // namespace

TrocaDeTabela::TrocaDeTabela(const QString& pastaDados, const QString& tabela, const QString& pastaNova,
                             const QString& pacote, bool guardaAnterior, const QStringList& companheiros)
    : pastaDados_(pastaDados), tabela_(tabela), pastaNova_(pastaNova), pacote_(pacote), guardaAnterior_(guardaAnterior),
      companheiros_(companheiros) {}

bool TrocaDeTabela::diario(const QString& nome) {
  return nome.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive) || nome.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive) ||
         nome.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive);
}

bool TrocaDeTabela::afastadoPeloReparo(const QString& nome) {
  const QStringList partes = nome.toLower().split('.');
  return partes.size() >= 4 && partes.last() == QLatin1String("db") &&
         (partes[partes.size() - 2] == QLatin1String("erro") || partes[partes.size() - 3] == QLatin1String("erro"));
}

QString TrocaDeTabela::executa() {
  if (!gravaMarcador()) return QStringLiteral("não foi possível gravar %1").arg(pastaDados_ + Marcador);
  const QString erro = passos();
  // A failed swap leaves the old table live and whole: there is nothing to finish, and the
  // "_ant.DB" it put in place goes back to where it was kept.
  const QString anterior = guardada(pastaDados_, tabela_), guardado = guardada(pastaNova_, tabela_);
  if (!erro.isEmpty() && guardaAnterior_ && !existe(guardado) && existe(anterior)) SubstituiArquivo(anterior, guardado);
  Sincroniza(pastaDados_);
  QFile::remove(pastaDados_ + Marcador);
  return erro;
}

// The new file and its folder are on disk before the marker, and the marker before the first step.
bool TrocaDeTabela::gravaMarcador() const {
  for (const QString& nome : QDir(pastaNova_).entryList(QDir::Files | QDir::Hidden))
    if (!Sincroniza(pastaNova_ + nome)) return false;
  if (!Sincroniza(pastaNova_)) return false;
  const QString novo = pastaDados_ + Marcador + QStringLiteral(".novo");
  QFile f(novo);
  const QStringList linhas = QStringList{tabela_, guardaAnterior_ ? Atualiza : QString(), QDir(pastaNova_).dirName(),
                                         identidade(viva()), pacote_} +
                             companheiros_;
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write((linhas.join('\n') + '\n').toUtf8()) < 0 ||
      !f.flush() || ::fsync(f.handle()) != 0)
    return false;
  f.close();
  return SubstituiArquivo(novo, pastaDados_ + Marcador) && Sincroniza(pastaDados_);
}

// Each step checks what is done: the last one, the rename of the new file, ends the swap.
QString TrocaDeTabela::passos() const {
  if (!existe(nova())) return {};
  const QString anterior = guardada(pastaDados_, tabela_), guardado = guardada(pastaNova_, tabela_);
  if (guardaAnterior_ && existe(guardado))
    if (const QString erro = PoeAnterior(guardado, anterior); !erro.isEmpty())
      return QStringLiteral("não foi possível guardá-la em %1: %2").arg(anterior, erro);
  apagaCompanheiros();
  for (const QString& nome : companheiros_)
    if (existe(pastaNova_ + nome) && !SubstituiArquivo(pastaNova_ + nome, pastaDados_ + nome))
      return QStringLiteral("não foi possível gravar %1").arg(pastaDados_ + nome);
  if (!SubstituiArquivo(nova(), viva())) return QStringLiteral("não foi possível gravá-la em %1").arg(viva());
  return {};
}

// The old table's companions go, except those the package replaces; the table file itself, a
// repair's set-aside files and every journal stay.
void TrocaDeTabela::apagaCompanheiros() const {
  for (const QString& nome : ArquivosDaPasta(pastaDados_, tabela_ + QStringLiteral(".*"))) {
    if (nome.compare(tabela_ + QStringLiteral(".DB"), Qt::CaseInsensitive) == 0 || diario(nome) ||
        afastadoPeloReparo(nome) || companheiros_.contains(nome))
      continue;
    QFile::remove(pastaDados_ + nome);
  }
}

// The marker's lines: table, mode, extraction folder, the live file's identity, package, companions.
bool TrocaDeTabela::le(const QString& pastaDados, QStringList& linhas) {
  QFile f(pastaDados + Marcador);
  if (!f.open(QIODevice::ReadOnly)) return false;
  linhas = QString::fromUtf8(f.readAll()).split('\n');
  if (linhas.size() < 6 || !linhas.takeLast().isEmpty() || !InstrucoesAtualizacao::nomeDeTabela(linhas[0]) ||
      (!linhas[1].isEmpty() && linhas[1] != Atualiza) || !PastaDePreparo(linhas[2]))
    return false;
  if (!nomeSimples(linhas[4])) return false;
  for (const QString& nome : linhas.mid(5))
    if (!nomeSimples(nome) || diario(nome) || afastadoPeloReparo(nome)) return false;
  return true;
}

bool TrocaDeTabela::concluiInterrompida(const QString& pastaDados, const QString& pacote, RegistroAtualizacao& registro) {
  const QString marcador = pastaDados + Marcador;
  // A marker never put in place: its swap never began.
  if (existe(marcador + QStringLiteral(".novo"))) QFile::remove(marcador + QStringLiteral(".novo"));
  if (!existe(marcador)) return true;
  QStringList linhas;
  if (!le(pastaDados, linhas)) {
    registro.loga(QStringLiteral("Marcador de troca de tabela ilegível removido: ") + marcador);
    QFile::remove(marcador);
    return true;
  }
  const TrocaDeTabela troca(pastaDados, linhas[0], pastaDados + linhas[2] + '/', linhas[4], linhas[1] == Atualiza,
                            linhas.mid(5));
  const QString inicio = QStringLiteral("Tabela %1: troca interrompida em uma atualização anterior ").arg(linhas[0]);
  const auto desfaz = [&](const QString& motivo) {
    registro.loga(inicio + QStringLiteral("desfeita: ") + motivo);
    QFile::remove(marcador);
    return true;
  };
  // Finished from a file the desk wrote to since, the swap would set those rows aside; finished for
  // a package that is gone, the table alone would be of a version no program has.
  if (existe(troca.nova()) && identidade(troca.viva()) != linhas[3]) return desfaz(QStringLiteral("a tabela mudou desde então"));
  if (existe(troca.nova()) && troca.pacote_ != pacote) return desfaz(QStringLiteral("era do pacote ") + troca.pacote_);
  QString erro;
  try {
    const TravaTabela trava(troca.viva(), true);
    erro = troca.passos();
  } catch (const ErroBanco& e) {
    erro = e.mensagem().split('\n').join(' ');
  }
  if (!erro.isEmpty()) {
    registro.falha(inicio + QStringLiteral("não pôde ser concluída: ") + erro);
    return false;
  }
  Sincroniza(pastaDados);
  QFile::remove(marcador);
  registro.loga(inicio + QStringLiteral("concluída"));
  return true;
}
