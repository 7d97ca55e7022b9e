#include "updater/DiarioTroca.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/ArquivoInteiro.h"
#include "core/platform/ProgramasIrmaos.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/InstrucoesAtualizacao.h"
#include "updater/RegistroAtualizacao.h"

namespace {
const QString Avanca = QStringLiteral("AVANCA"), Desfaz = QStringLiteral("DESFAZ");
const QString Arquivo = QStringLiteral("A"), Tabela = QStringLiteral("T"), Atualiza = QStringLiteral("UPDATE");
const QChar Separador = '\t';

bool nomeSimples(const QString& nome) {
  return !nome.isEmpty() && !nome.contains('/') && nome != QLatin1String(".") && nome != QLatin1String("..");
}

// A file waiting in an extraction folder right beside `destino`.
bool preparadoAoLado(const QString& caminho, const QString& destino) {
  const QFileInfo info(caminho), alvo(destino);
  const QString pasta = info.absolutePath();
  return info.isAbsolute() && nomeSimples(info.fileName()) && PastaDePreparo(QFileInfo(pasta).fileName()) &&
         QFileInfo(pasta).absolutePath() == alvo.absolutePath();
}

// Which file is under the name and whether it was written since: empty when there is none.
QString IdentidadeArquivo(const QString& caminho) {
  struct stat s;
  if (::lstat(QFile::encodeName(caminho).constData(), &s) != 0) return {};
  return QStringLiteral("%1:%2:%3.%4").arg(s.st_ino).arg(s.st_size).arg(s.st_mtim.tv_sec).arg(s.st_mtim.tv_nsec);
}
}  // namespace


DiarioTroca::DiarioTroca(const QString& pastaDados, const QString& pacote) : pastaDados_(pastaDados), pacote_(pacote) {}

void DiarioTroca::adiciona(const TrocaDeTabela& tabela) {
  tabelas_ << tabela;
  identidades_ << IdentidadeArquivo(tabela.viva());
}

// Lines: the package, the direction, then one line a file ("A", its place, the new file, the old
// one kept) and one a table ("T", name, mode, extraction folder, whether a live table was there,
// the live file's identity, companions), their fields apart by tabs.
QString DiarioTroca::texto() const {
  QStringList linhas{pacote_, desfazendo_ ? Desfaz : Avanca};
  for (const TrocaDeArquivo& a : arquivos_) linhas << QStringList{Arquivo, a.destino(), a.novo(), a.guardado()}.join(Separador);
  for (int i = 0; i < tabelas_.size(); ++i) {
    const TrocaDeTabela& t = tabelas_[i];
    linhas << (QStringList{Tabela, t.tabela(), t.guardaAnterior() ? Atualiza : QString(), QDir(t.pastaNova()).dirName(),
                           t.existia() ? QStringLiteral("1") : QStringLiteral("0"), identidades_[i]} +
               t.companheiros())
                  .join(Separador);
  }
  return linhas.join('\n') + '\n';
}

// Every new and kept file, and its folder, is on the disk before the record that sends it in.
QString DiarioTroca::grava() const {
  for (const QString& pasta : desfazendo_ ? QStringList() : pastasDePreparo()) {
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden) << QString();
    for (const QString& nome : nomes)
      if (!Sincroniza(pasta + nome)) return QStringLiteral("não foi possível gravar %1: %2").arg(pasta + nome, TextoErroArquivo(errno));
  }
  return GravaArquivoInteiro(RegistroDaTroca(pastaDados_), texto().toUtf8());
}

QStringList DiarioTroca::pastasDePreparo() const {
  QStringList pastas;
  for (const TrocaDeArquivo& a : arquivos_) pastas << QFileInfo(a.novo()).absolutePath() + '/';
  for (const TrocaDeTabela& t : tabelas_) pastas << t.pastaNova();
  pastas.removeDuplicates();
  return pastas;
}

DiarioTroca::Leitura DiarioTroca::le(const QString& pastaDados, DiarioTroca& diario) {
  QFile f(RegistroDaTroca(pastaDados));
  if (!f.exists()) return Leitura::Nenhum;
  if (!f.open(QIODevice::ReadOnly)) return Leitura::Ilegivel;
  QStringList linhas = QString::fromUtf8(f.readAll()).split('\n');
  diario = DiarioTroca(pastaDados, linhas.value(0));
  if (linhas.size() < 3 || !linhas.takeLast().isEmpty() || diario.pacote_.isEmpty() ||
      (linhas[1] != Avanca && linhas[1] != Desfaz))
    return Leitura::Ilegivel;
  diario.desfazendo_ = linhas[1] == Desfaz;
  for (const QString& linha : linhas.mid(2))
    if (!diario.leLinha(linha.split(Separador))) return Leitura::Ilegivel;
  return Leitura::Lido;
}

// Nothing the record names may lie outside the folders the update changes.
bool DiarioTroca::leLinha(const QStringList& c) {
  if (c.value(0) == Arquivo && c.size() == 4) {
    if (!QFileInfo(c[1]).isAbsolute() || !nomeSimples(QFileInfo(c[1]).fileName()) || !preparadoAoLado(c[2], c[1]) ||
        (!c[3].isEmpty() && (!preparadoAoLado(c[3], c[1]) || QFileInfo(c[3]).absolutePath() != QFileInfo(c[2]).absolutePath())))
      return false;
    arquivos_ << TrocaDeArquivo(c[1], c[2], c[3]);
    return true;
  }
  if (c.value(0) != Tabela || c.size() < 6 || !InstrucoesAtualizacao::nomeDeTabela(c[1]) || (!c[2].isEmpty() && c[2] != Atualiza) ||
      !PastaDePreparo(c[3]) || (c[4] != QLatin1String("0") && c[4] != QLatin1String("1")))
    return false;
  const QStringList companheiros = c.mid(6);
  for (const QString& nome : companheiros)
    if (!nomeSimples(nome) || TrocaDeTabela::diario(nome) || TrocaDeTabela::afastadoPeloReparo(nome)) return false;
  tabelas_ << TrocaDeTabela(pastaDados_, c[1], pastaDados_ + c[3] + '/', c[2] == Atualiza, c[4] == QLatin1String("1"), companheiros);
  identidades_ << c[5];
  return true;
}

bool DiarioTroca::avanca(RegistroAtualizacao& registro) const {
  for (const TrocaDeArquivo& a : arquivos_) {
    if (const QString erro = a.avanca(); !erro.isEmpty()) {
      registro.falha(QStringLiteral("Arquivo %1 não foi atualizado: %2").arg(QFileInfo(a.destino()).fileName(), erro));
      return false;
    }
    registro.loga(QStringLiteral("Arquivo %1 atualizado, SHA-256 %2").arg(a.destino(), RegistroAtualizacao::resumo(a.destino())));
  }
  for (const TrocaDeTabela& t : tabelas_) {
    if (const QString erro = t.avanca(); !erro.isEmpty()) {
      registro.falha(QStringLiteral("Tabela %1 não foi atualizada: %2").arg(t.tabela(), erro));
      return false;
    }
    registro.loga(QStringLiteral("Arquivo %1 atualizado, SHA-256 %2").arg(t.viva(), RegistroAtualizacao::resumo(t.viva())));
  }
  return true;
}

bool DiarioTroca::mudou() const {
  for (int i = 0; i < tabelas_.size(); ++i)
    if (!tabelas_[i].trocada() && IdentidadeArquivo(tabelas_[i].viva()) != identidades_[i]) return true;
  return false;
}

// The direction is on the disk before the first file goes back: a run that finds the record
// then puts back the rest rather than swap the others.
bool DiarioTroca::desfaz(RegistroAtualizacao& registro) {
  desfazendo_ = true;
  if (const QString erro = grava(); !erro.isEmpty()) {
    registro.falha(QStringLiteral("A troca não pôde ser desfeita: não foi possível gravar %1: %2").arg(RegistroDaTroca(pastaDados_), erro));
    return false;
  }
  bool desfeita = true;
  const auto desfazUm = [&](const auto& troca, bool trocada, const QString& nome, const QString& voltou, const QString& naoVoltou) {
    if (troca.desfaz()) {
      if (trocada) registro.loga(voltou.arg(nome));
    } else {
      registro.falha(naoVoltou.arg(nome));
      desfeita = false;
    }
  };
  for (auto t = tabelas_.crbegin(); t != tabelas_.crend(); ++t)
    desfazUm(*t, t->trocada(), t->tabela(), QStringLiteral("Tabela %1 voltou à versão anterior"),
             QStringLiteral("Tabela %1 não pôde voltar à versão anterior"));
  for (auto a = arquivos_.crbegin(); a != arquivos_.crend(); ++a)
    desfazUm(*a, a->trocado(), a->destino(), QStringLiteral("Arquivo %1 voltou à versão anterior"),
             QStringLiteral("Arquivo %1 não pôde voltar à versão anterior"));
  if (!desfeita) return false;
  // The files removed stay removed once the record is gone.
  for (const TrocaDeArquivo& a : arquivos_) Sincroniza(QFileInfo(a.destino()).absolutePath());
  Sincroniza(pastaDados_);
  QFile::remove(RegistroDaTroca(pastaDados_));
  Sincroniza(pastaDados_);
  return true;
}

bool DiarioTroca::trocada() const {
  for (const TrocaDeArquivo& a : arquivos_)
    if (!a.trocado()) return false;
  for (const TrocaDeTabela& t : tabelas_)
    if (!t.trocada()) return false;
  return true;
}

// With the package gone the swap is never put back: the extraction folders go before the record,
// so that a kill leaves none behind.
QString DiarioTroca::encerra() const {
  const QString pastaPacote = QFileInfo(pacote_).absolutePath();
  if (Existe(pacote_) && !QFile::remove(pacote_)) return QStringLiteral("não foi possível apagar o pacote %1").arg(pacote_);
  if (!Sincroniza(pastaPacote)) return QStringLiteral("não foi possível gravar a pasta %1").arg(pastaPacote);
  for (const QString& pasta : pastasDePreparo()) QDir(pasta).removeRecursively();
  if (!QFile::remove(RegistroDaTroca(pastaDados_)) || !Sincroniza(pastaDados_))
    return QStringLiteral("não foi possível remover %1").arg(RegistroDaTroca(pastaDados_));
  return {};
}
