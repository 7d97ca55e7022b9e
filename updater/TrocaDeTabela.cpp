#include "updater/TrocaDeTabela.h"

#include <QFile>

#include "core/Arquivos.h"
#include "updater/ExtracaoPreparada.h"

TrocaDeTabela::TrocaDeTabela(const QString& pastaDados, const QString& tabela, const QString& pastaNova,
                             bool guardaAnterior, const QStringList& companheiros, const IdentidadeArquivo& anterior,
                             const IdentidadeArquivo& nova)
    : pastaDados_(pastaDados), tabela_(tabela), pastaNova_(pastaNova), guardaAnterior_(guardaAnterior),
      companheiros_(companheiros), anterior_(anterior), identidadeNova_(nova) {}

void TrocaDeTabela::identifica() {
  anterior_ = IdentidadeArquivo::de(viva());
  identidadeNova_ = IdentidadeArquivo::de(arquivoNovo());
}

bool TrocaDeTabela::diario(const QString& nome) {
  return nome.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive) || nome.endsWith(QLatin1String("-wal"), Qt::CaseInsensitive) ||
         nome.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive);
}

bool TrocaDeTabela::afastadoPeloReparo(const QString& nome) {
  const QStringList partes = nome.toLower().split('.');
  return partes.size() >= 4 && partes.last() == QLatin1String("db") &&
         (partes[partes.size() - 2] == QLatin1String("erro") || partes[partes.size() - 3] == QLatin1String("erro"));
}

// The new file gone from the extraction folder proves the swap only when the live name holds it:
// the same content, or the same file written since.
TrocaDeTabela::Estado TrocaDeTabela::estado() const {
  if (Existe(arquivoNovo())) return Estado::Esperando;
  const IdentidadeArquivo viva = IdentidadeArquivo::de(this->viva());
  if (viva.mesmoConteudo(identidadeNova_)) return Estado::Trocada;
  if (viva.mesmoArquivo(identidadeNova_) && !viva.mesmoConteudo(anterior_)) return Estado::Escrita;
  return Estado::Perdida;
}

bool TrocaDeTabela::mudou() const {
  if (estado() != Estado::Esperando) return false;
  const IdentidadeArquivo viva = IdentidadeArquivo::de(this->viva());
  return anterior_.existe() ? !viva.mesmoConteudo(anterior_) : viva.existe();
}

// The last step, the rename of the new file, ends the swap.
QString TrocaDeTabela::avanca() const {
  switch (estado()) {
    case Estado::Trocada:
    case Estado::Escrita: return {};
    case Estado::Perdida: return QStringLiteral("o arquivo novo não está em %1 nem em uso").arg(arquivoNovo());
    case Estado::Esperando: break;
  }
  const QString anterior = guardada(pastaDados_, tabela_), guardado = guardada(pastaNova_, tabela_);
  if (guardaAnterior_ && Existe(guardado))
    if (const QString erro = PoeAnterior(guardado, anterior); !erro.isEmpty())
      return QStringLiteral("não foi possível guardá-la em %1: %2").arg(anterior, erro);
  apagaCompanheiros();
  for (const QString& nome : companheiros_)
    if (Existe(pastaNova_ + nome) && !SubstituiArquivo(pastaNova_ + nome, pastaDados_ + nome))
      return QStringLiteral("não foi possível gravar %1").arg(pastaDados_ + nome);
  if (!SubstituiArquivo(arquivoNovo(), viva())) return QStringLiteral("não foi possível gravá-la em %1").arg(viva());
  return {};
}

// Waiting, the old file is still live: the "_ant.DB" put in place goes back to where it was kept.
// Lost, nothing of the swap reached the live name. Swapped, the old file comes back from the
// extraction folder, or from "_ant.DB"; a table that was not there goes, and only when the live
// name holds the new file as it came. A table written since its swap is never put back.
bool TrocaDeTabela::desfaz() const {
  const QString anterior = guardada(pastaDados_, tabela_), guardado = guardada(pastaNova_, tabela_);
  switch (estado()) {
    case Estado::Perdida: return true;
    case Estado::Escrita: return false;
    case Estado::Esperando: return !guardaAnterior_ || Existe(guardado) || !Existe(anterior) || SubstituiArquivo(anterior, guardado);
    case Estado::Trocada: break;
  }
  if (Existe(guardado)) return SubstituiArquivo(guardado, viva());
  if (!anterior_.existe()) return QFile::remove(viva());
  return guardaAnterior_ && Existe(anterior) && SubstituiArquivo(anterior, viva());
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
