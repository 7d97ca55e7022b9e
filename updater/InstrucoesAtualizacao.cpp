/*
 * Parses instruction lines: from the second line, program files as "name=folder" until an empty
 * line or a section; sections met between that point and "[TABELAS]" are noted as ignored; after
 * "[TABELAS]", tables as "NAME=mode". A bad line is recorded in the refused list with its reason
 * and parsing goes on. A folder is accepted only when its last part names the program or data
 * folder given to the constructor, and the entry then stores that folder.
 */
#include "updater/InstrucoesAtualizacao.h"

#include <QDir>
#include <QRegularExpression>

namespace {
const QString SecaoTabelas = QStringLiteral("[TABELAS]");

bool fimDosArquivos(const QString& linha) {
  // A line of blanks ends the file list as an empty one does.
  const QString aparada = linha.trimmed();
  return aparada.isEmpty() || aparada.startsWith('[');
}

// A file name that stays in its folder and is no mask: the name also selects the package's entry.
bool nomeSimples(const QString& nome) {
  // Rejects slash, backslash, "*", "?" and control characters 0x00 to 0x1f; spaces and dots inside
  // a name pass.
  static const QRegularExpression proibido(QStringLiteral("[/\\\\*?\\x00-\\x1f]"));
  return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") && !nome.contains(proibido);
}

QString nomeDaPasta(const QString& pasta) { return QDir(pasta).dirName(); }
}  // namespace

InstrucoesAtualizacao::InstrucoesAtualizacao(const QStringList& linhas, const QString& pastaPrograma,
                                             const QString& pastaDados)
    : pastaPrograma_(pastaPrograma), pastaDados_(pastaDados) {
  const int fim = leArquivos(linhas);
  // indexOf matches whole lines exactly, so "[tabelas]" or the section with trailing blanks is not
  // found; starting at 1 never takes the first line.
  const int tabelas = int(linhas.indexOf(SecaoTabelas, 1));
  // Example: lines "x", "A.EXE=C:\P", "", "[OUTRA]", "[TABELAS]", "CLI=UPDATE": fim is 2,
  // "[OUTRA]" is ignored, tables are read from index 5.
  for (int i = fim; i < linhas.size() && (tabelas < 0 || i < tabelas); ++i)
    if (linhas[i].trimmed().startsWith('[')) ignoradas_ << linhas[i].trimmed();
  if (tabelas >= 0) leTabelas(linhas, tabelas + 1);
}

bool InstrucoesAtualizacao::nomeDeTabela(const QString& nome) {
  // Only ASCII letters, digits and underscore, so a table name carries no path or extension.
  static const QRegularExpression tabela(QStringLiteral("^[A-Za-z0-9_]+$"));
  return tabela.match(nome).hasMatch();
}

// From the second line up to the first that is empty or opens a section; the index after it.
int InstrucoesAtualizacao::leArquivos(const QStringList& linhas) {
  int i = 1;
  for (; i < linhas.size() && !fimDosArquivos(linhas[i]); ++i) leArquivo(linhas[i]);
  return i;
}

void InstrucoesAtualizacao::leTabelas(const QStringList& linhas, int inicio) {
  for (int i = inicio; i < linhas.size(); ++i)
    if (!linhas[i].trimmed().isEmpty()) leTabela(linhas[i]);
}

void InstrucoesAtualizacao::leArquivo(const QString& linha) {
  const int igual = int(linha.indexOf('='));
  // recusa returns nothing: each of these returns records the refusal and leaves the line out.
  if (igual < 0) return recusa(linha, QStringLiteral("sem \"=\""));
  const QString arquivo = linha.left(igual).trimmed();
  if (!nomeSimples(arquivo)) return recusa(linha, QStringLiteral("o arquivo deve ser um nome sem pasta"));
  const QString pasta = pastaDestino(linha.mid(igual + 1).trimmed());
  if (pasta.isEmpty()) return recusa(linha, QStringLiteral("a pasta não é a dos programas nem a dos dados"));
  arquivos_ << ArquivoPrograma{arquivo, pasta};
}

void InstrucoesAtualizacao::leTabela(const QString& linha) {
  const int igual = int(linha.indexOf('='));
  if (igual < 0) return recusa(linha, QStringLiteral("sem \"=\""));
  const QString tabela = linha.left(igual).trimmed();
  if (!nomeDeTabela(tabela)) return recusa(linha, QStringLiteral("nome de tabela inválido"));
  // Each table is prepared and held once, before any is swapped.
  for (const TabelaAtualizada& anterior : std::as_const(tabelas_))
    if (anterior.tabela == tabela.toUpper()) return recusa(linha, QStringLiteral("tabela repetida"));
  // Any mode but "UPDATE", in any case, an empty one included, leaves carrega false.
  const bool carrega = linha.mid(igual + 1).trimmed().compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0;
  tabelas_ << TabelaAtualizada{tabela.toUpper(), carrega};
}

// The package was made for Windows ("C:\e-Norva\Dados\"): its last part names the folder.
QString InstrucoesAtualizacao::pastaDestino(const QString& pasta) const {
  // Both separators split the path, and empty parts vanish: "/" alone gives no parts and is
  // refused, "..\Dados" is refused for its "..".
  const QStringList partes = pasta.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
  if (partes.isEmpty()) return {};
  for (const QString& parte : partes)
    if (parte == QLatin1String(".") || parte == QLatin1String("..")) return {};
  const QString ultima = partes.last();
  // The program folder is tried first, so when both folders end in the same name the program
  // folder is chosen.
  if (ultima.compare(nomeDaPasta(pastaPrograma_), Qt::CaseInsensitive) == 0) return pastaPrograma_;
  if (ultima.compare(nomeDaPasta(pastaDados_), Qt::CaseInsensitive) == 0) return pastaDados_;
  return {};
}

void InstrucoesAtualizacao::recusa(const QString& linha, const QString& motivo) {
  recusadas_ << QStringLiteral("Linha de instrucoes.ini recusada (%1): %2").arg(motivo, linha);
}
