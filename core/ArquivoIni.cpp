/*
 * Holds an ini file as a list of lines and answers every query by rescanning that list. faixa
 * locates a section's header and body, and entradas, valor, defineValor and apagaSecao all work
 * through it; entrada and secao classify single lines. carrega and grava read and write the whole
 * file, and grava goes through GravaArquivoInteiro.
 */
#include "core/ArquivoIni.h"

#include <QFile>

#include "core/ArquivoInteiro.h"
#include "core/importacao/ArquivoRecebido.h"

namespace {
// Section and key names are compared without regard to case.
bool mesmoNome(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

bool ArquivoIni::carrega(const QString& caminho) {
  // Cleared first, so a file that cannot be opened leaves no lines.
  linhas_.clear();
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) return false;
  linhas_ = ArquivoRecebido::divideLinhas(
      // Files written here are UTF-8; the distributor's and older ones are Windows-1252.
      ArquivoRecebido::decodificaUtf8OuWindows1252(arquivo.readAll()));
  return true;
}

bool ArquivoIni::grava(const QString& caminho) const {
  QByteArray dados;
  // Every line is written back as UTF-8 ending in CR LF, so a Windows-1252 file that is loaded and
  // saved changes encoding.
  for (const QString& linha : linhas_) dados += (linha + QStringLiteral("\r\n")).toUtf8();
  return GravaArquivoInteiro(caminho, dados).isEmpty();
}

void ArquivoIni::definePrimeiraLinha(const QString& texto) {
  // An empty file, or one that starts with a header, gets the text added before it so that the
  // header survives.
  if (linhas_.isEmpty() || secao(linhas_.first()))
    linhas_.prepend(texto);
  else
    linhas_[0] = texto;
}

std::optional<ArquivoIni::Entrada> ArquivoIni::entrada(const QString& linha) {
  const QString aparada = linha.trimmed();
  const qsizetype igual = aparada.indexOf(u'=');
  // igual <= 0 rejects lines with no '=' and lines with an empty key ("=x"); comments and headers
  // never count as entries, even when they contain '='.
  if (igual <= 0 || aparada.startsWith(u';') || aparada.startsWith(u'[')) return std::nullopt;
  return Entrada{aparada.left(igual).trimmed(), aparada.mid(igual + 1).trimmed()};
}

std::optional<QString> ArquivoIni::secao(const QString& linha) {
  const QString aparada = linha.trimmed();
  const qsizetype fecha = aparada.indexOf(u']');
  // "[a]b" gives "a"; a '[' with no ']' is not a header.
  if (!aparada.startsWith(u'[') || fecha < 0) return std::nullopt;
  return aparada.mid(1, fecha - 1).trimmed();
}

std::optional<ArquivoIni::Faixa> ArquivoIni::faixa(const QString& nome) const {
  std::optional<Faixa> achada;
  if (nome.isEmpty()) achada = Faixa{-1, 0, int(linhas_.size())};
  for (int i = 0; i < linhas_.size(); ++i) {
    const std::optional<QString> s = secao(linhas_[i]);
    if (!s) continue;
    // The next header closes the matched section, so only the first section with that name is ever
    // used.
    if (achada) {
      achada->fim = i;
      return achada;
    }
    // The body runs to the file's end unless another header follows.
    if (mesmoNome(*s, nome)) achada = Faixa{i, i + 1, int(linhas_.size())};
  }
  return achada;
}

QStringList ArquivoIni::secoes() const {
  QStringList nomes;
  for (const QString& linha : linhas_)
    if (const std::optional<QString> s = secao(linha)) nomes << *s;
  return nomes;
}

// The name "" is refused even though faixa("") always finds a range.
bool ArquivoIni::existeSecao(const QString& nome) const { return !nome.isEmpty() && faixa(nome).has_value(); }

QList<ArquivoIni::Entrada> ArquivoIni::entradas(const QString& nome) const {
  QList<Entrada> lista;
  if (const std::optional<Faixa> f = faixa(nome))
    for (int i = f->inicio; i < f->fim; ++i)
      if (const std::optional<Entrada> e = entrada(linhas_[i])) lista << *e;
  return lista;
}

QString ArquivoIni::valor(const QString& nome, const QString& chave, const QString& padrao) const {
  for (const Entrada& e : entradas(nome))
    if (mesmoNome(e.chave, chave)) return e.valor;
  return padrao;
}

void ArquivoIni::defineValor(const QString& nome, const QString& chave, const QString& valor) {
  const QString linha = chave + u'=' + valor;
  const std::optional<Faixa> f = faixa(nome);
  if (!f) {
    // A missing section is added at the file's end with its header; for "" this never happens.
    linhas_ << u'[' + nome + u']' << linha;
    return;
  }
  int fim = f->fim;
  for (int i = f->inicio; i < f->fim; ++i) {
    const std::optional<Entrada> e = entrada(linhas_[i]);
    if (e && mesmoNome(e->chave, chave)) {
      linhas_[i] = linha;
      return;
    }
  }
  // After the section's last non-blank line, so the blank line that parts sections stays between them.
  while (fim > f->inicio && linhas_[fim - 1].trimmed().isEmpty()) --fim;
  linhas_.insert(fim, linha);
}

void ArquivoIni::apagaSecao(const QString& nome) {
  const std::optional<Faixa> f = faixa(nome);
  // A missing section, or the section "" (no header), is left as it is; otherwise the header and
  // its body are removed together.
  if (!f || f->cabecalho < 0) return;
  linhas_.remove(f->cabecalho, f->fim - f->cabecalho);
}
