#include "updater/TrocaDeTabela.h"

#include <QFile>

#include "core/Arquivos.h"
#include "updater/ExtracaoPreparada.h"

TrocaDeTabela::TrocaDeTabela(const QString& pastaDados, const QString& tabela, const QString& pastaNova,
                             bool guardaAnterior, bool existia, const QStringList& companheiros)
    : pastaDados_(pastaDados), tabela_(tabela), pastaNova_(pastaNova), guardaAnterior_(guardaAnterior), existia_(existia),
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

bool TrocaDeTabela::trocada() const { return !Existe(nova()); }

// The last step, the rename of the new file, ends the swap.
QString TrocaDeTabela::avanca() const {
  if (trocada()) return {};
  const QString anterior = guardada(pastaDados_, tabela_), guardado = guardada(pastaNova_, tabela_);
  if (guardaAnterior_ && Existe(guardado))
    if (const QString erro = PoeAnterior(guardado, anterior); !erro.isEmpty())
      return QStringLiteral("não foi possível guardá-la em %1: %2").arg(anterior, erro);
  apagaCompanheiros();
  for (const QString& nome : companheiros_)
    if (Existe(pastaNova_ + nome) && !SubstituiArquivo(pastaNova_ + nome, pastaDados_ + nome))
      return QStringLiteral("não foi possível gravar %1").arg(pastaDados_ + nome);
  if (!SubstituiArquivo(nova(), viva())) return QStringLiteral("não foi possível gravá-la em %1").arg(viva());
  return {};
}

// Not swapped yet, the old file is still live: the "_ant.DB" put in place goes back to where it
// was kept. Swapped, the old file comes back from the extraction folder, or from "_ant.DB".
bool TrocaDeTabela::desfaz() const {
  const QString anterior = guardada(pastaDados_, tabela_), guardado = guardada(pastaNova_, tabela_);
  if (!trocada()) return !guardaAnterior_ || Existe(guardado) || !Existe(anterior) || SubstituiArquivo(anterior, guardado);
  if (!existia_) return !Existe(viva()) || QFile::remove(viva());
  if (Existe(guardado)) return SubstituiArquivo(guardado, viva());
  return !guardaAnterior_ || !Existe(anterior) || SubstituiArquivo(anterior, viva());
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
