#include "updater/DiarioTroca.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>

#include "core/ArquivoInteiro.h"
#include "core/Programa.h"
#include "core/platform/ProgramasIrmaos.h"
#include "updater/ExtracaoPreparada.h"
#include "updater/InstrucoesAtualizacao.h"
#include "updater/RegistroAtualizacao.h"

namespace {
const QString Avanca = QStringLiteral("AVANCA"), Desfaz = QStringLiteral("DESFAZ");
const QString Arquivo = QStringLiteral("A"), Tabela = QStringLiteral("T"), Atualiza = QStringLiteral("UPDATE");
const QChar Separador = '\t';

bool nomeSimples(const QString& nome) {
  return !nome.isEmpty() && !nome.contains('/') && !nome.contains('\\') && nome != QLatin1String(".") &&
         nome != QLatin1String("..");
}

// The plain name that a path gives a file of `pasta` (ending in "/"); empty when it names anything else.
QString nomeEm(const QString& caminho, const QString& pasta) {
  const QString nome = caminho.startsWith(pasta) ? caminho.mid(pasta.size()) : QString();
  return nomeSimples(nome) ? nome : QString();
}

// The extraction folder of `pasta` that holds a file of the path by a plain name; empty when none.
QString preparoEm(const QString& caminho, const QString& pasta) {
  const QStringList partes = caminho.startsWith(pasta) ? caminho.mid(pasta.size()).split('/') : QStringList();
  return partes.size() == 2 && PastaDePreparo(partes[0]) && nomeSimples(partes[1]) ? pasta + partes[0] + '/' : QString();
}

// Only an extraction folder that is one, or none at all: never a link that leads elsewhere.
bool pastaPropria(const QString& pasta) {
  struct stat s;
  return ::lstat(QFile::encodeName(pasta).constData(), &s) != 0 ? errno == ENOENT : S_ISDIR(s.st_mode);
}

QString linhaRuim(int numero, const QString& motivo) { return QStringLiteral("linha %1: %2").arg(numero).arg(motivo); }
}  // namespace


DiarioTroca::DiarioTroca(const QString& pastaDados, const QString& pacote) : pastaDados_(pastaDados), pacote_(pacote) {}

void DiarioTroca::adiciona(TrocaDeArquivo arquivo) {
  arquivo.identifica();
  arquivos_ << arquivo;
}

void DiarioTroca::adiciona(TrocaDeTabela tabela) {
  tabela.identifica();
  for (TrocaDeTabela& t : tabelas_)
    if (t.tabela() == tabela.tabela()) {
      t = tabela;
      desfazendo_ = false;
      return;
    }
  tabelas_ << tabela;
}

// Lines: the package, the direction, then one line a file ("A", its place, the new file, the old
// one kept, the new file's identity) and one a table ("T", name, mode, extraction folder, whether
// a live table was there, the identities of the live file and of the new one, companions), their
// fields apart by tabs.
QString DiarioTroca::texto() const {
  QStringList linhas{pacote_, desfazendo_ ? Desfaz : Avanca};
  for (const TrocaDeArquivo& a : arquivos_)
    linhas << QStringList{Arquivo, a.destino(), a.novo(), a.guardado(), a.identidadeNova().texto()}.join(Separador);
  for (const TrocaDeTabela& t : tabelas_)
    linhas << (QStringList{Tabela, t.tabela(), t.guardaAnterior() ? Atualiza : QString(), QDir(t.pastaNova()).dirName(),
                           t.anterior().existe() ? QStringLiteral("1") : QStringLiteral("0"), t.anterior().texto(),
                           t.nova().texto()} +
               t.companheiros())
                  .join(Separador);
  return linhas.join('\n') + '\n';
}

// Every new and kept file, its extraction folder and the folder that holds that one are on the
// disk before the record that sends them in: a record never outlives the files it names.
QString DiarioTroca::grava() const {
  QStringList pastas;
  for (const QString& pasta : desfazendo_ ? QStringList() : pastasDePreparo()) {
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden) << QString();
    for (const QString& nome : nomes)
      if (!Sincroniza(pasta + nome)) return QStringLiteral("não foi possível gravar %1: %2").arg(pasta + nome, TextoErroArquivo(errno));
    pastas << QFileInfo(pasta.chopped(1)).absolutePath();
  }
  pastas.removeDuplicates();
  for (const QString& pasta : pastas)
    if (!Sincroniza(pasta)) return QStringLiteral("não foi possível gravar a pasta %1: %2").arg(pasta, TextoErroArquivo(errno));
  return GravaArquivoInteiro(RegistroDaTroca(pastaDados_), texto().toUtf8());
}

QStringList DiarioTroca::pastasDePreparo() const {
  QStringList pastas;
  for (const TrocaDeArquivo& a : arquivos_) pastas << QFileInfo(a.novo()).absolutePath() + '/';
  for (const TrocaDeTabela& t : tabelas_) pastas << t.pastaNova();
  pastas.removeDuplicates();
  return pastas;
}

DiarioTroca::Leitura DiarioTroca::le(const QString& pastaDados, DiarioTroca& diario, QString& erro) {
  QFile f(RegistroDaTroca(pastaDados));
  if (!f.exists()) return Leitura::Nenhum;
  const auto danificado = [&](const QString& motivo) {
    erro = motivo;
    return Leitura::Danificado;
  };
  if (!f.open(QIODevice::ReadOnly)) return danificado(f.errorString());
  QStringList linhas = QString::fromUtf8(f.readAll()).split('\n');
  diario = DiarioTroca(pastaDados, linhas.value(0));
  if (linhas.size() < 3 || !linhas.takeLast().isEmpty()) return danificado(QStringLiteral("incompleto"));
  if (!PacoteDeAtualizacao(diario.pacote_)) return danificado(linhaRuim(1, QStringLiteral("pacote fora da pasta de pacotes")));
  if (linhas[1] != Avanca && linhas[1] != Desfaz) return danificado(linhaRuim(2, QStringLiteral("direção desconhecida")));
  diario.desfazendo_ = linhas[1] == Desfaz;
  for (int i = 2; i < linhas.size(); ++i)
    if (const QString motivo = diario.leLinha(linhas[i].split(Separador)); !motivo.isEmpty()) return danificado(linhaRuim(i + 1, motivo));
  for (const QString& pasta : diario.pastasDePreparo())
    if (!pastaPropria(pasta.chopped(1))) return danificado(QStringLiteral("%1 não é uma pasta de preparo").arg(pasta));
  return Leitura::Lido;
}

// Nothing the record names may lie outside the program and data folders, nor be named twice.
QString DiarioTroca::leLinha(const QStringList& c) {
  if (c.value(0) == Arquivo) return leArquivo(c);
  if (c.value(0) == Tabela) return leTabela(c);
  return QStringLiteral("tipo de linha desconhecido");
}

QString DiarioTroca::leArquivo(const QStringList& c) {
  if (c.size() != 5) return QStringLiteral("número de campos");
  const QString &destino = c[1], &novo = c[2], &guardado = c[3];
  QString pasta = PastaPrograma();
  if (nomeEm(destino, pasta).isEmpty()) pasta = pastaDados_;
  const QString nome = nomeEm(destino, pasta);
  if (nome.isEmpty() || nome.startsWith(QLatin1String(".PRenova-"))) return QStringLiteral("arquivo fora das pastas do sistema");
  const QString preparo = preparoEm(novo, pasta);
  if (preparo.isEmpty() || (!guardado.isEmpty() && preparoEm(guardado, pasta) != preparo))
    return QStringLiteral("arquivo novo ou guardado fora da pasta de preparo");
  IdentidadeArquivo identidade;
  if (!IdentidadeArquivo::le(c[4], identidade) || !identidade.existe()) return QStringLiteral("identidade do arquivo novo");
  for (const TrocaDeArquivo& a : std::as_const(arquivos_))
    if (a.destino() == destino) return QStringLiteral("arquivo repetido");
  arquivos_ << TrocaDeArquivo(destino, novo, guardado, identidade);
  return {};
}

QString DiarioTroca::leTabela(const QStringList& c) {
  if (c.size() < 7) return QStringLiteral("número de campos");
  if (!InstrucoesAtualizacao::nomeDeTabela(c[1])) return QStringLiteral("nome de tabela inválido");
  if ((!c[2].isEmpty() && c[2] != Atualiza) || !PastaDePreparo(c[3])) return QStringLiteral("modo ou pasta de preparo");
  // A table that was not there is one whose old file the record has no identity for.
  IdentidadeArquivo anterior, nova;
  if (!IdentidadeArquivo::le(c[5], anterior) || !IdentidadeArquivo::le(c[6], nova) || !nova.existe() ||
      c[4] != (anterior.existe() ? QLatin1String("1") : QLatin1String("0")))
    return QStringLiteral("identidade dos arquivos da tabela");
  const QStringList companheiros = c.mid(7);
  for (const QString& nome : companheiros)
    if (!nomeSimples(nome) || TrocaDeTabela::diario(nome) || TrocaDeTabela::afastadoPeloReparo(nome) ||
        companheiros.count(nome) > 1 || nome.compare(c[1] + QStringLiteral(".DB"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("arquivo da tabela inválido");
  for (const TrocaDeTabela& t : std::as_const(tabelas_))
    if (t.tabela().compare(c[1], Qt::CaseInsensitive) == 0) return QStringLiteral("tabela repetida");
  tabelas_ << TrocaDeTabela(pastaDados_, c[1], pastaDados_ + c[3] + '/', c[2] == Atualiza, companheiros, anterior, nova);
  return {};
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

bool DiarioTroca::mudou(bool levadas) const {
  for (const TrocaDeTabela& t : tabelas_)
    if ((!levadas || t.guardaAnterior()) && t.mudou()) return true;
  return false;
}

bool DiarioTroca::escritaDepoisDaTroca() const {
  for (const TrocaDeTabela& t : tabelas_)
    if (t.estado() == TrocaDeTabela::Estado::Escrita) return true;
  return false;
}

bool DiarioTroca::perdida() const {
  for (const TrocaDeArquivo& a : arquivos_)
    if (a.estado() == TrocaDeArquivo::Estado::Perdido) return true;
  for (const TrocaDeTabela& t : tabelas_)
    if (t.estado() == TrocaDeTabela::Estado::Perdida) return true;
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
