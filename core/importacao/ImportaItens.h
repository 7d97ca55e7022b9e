#pragma once
// Small per-store packages: the store's new and missing items ("40_CIF"), a message from the
// distributor ("40_CMD") and the items the distributor takes back ("40_CID"). Routines of the
// import driver: they follow its contract.
#include <QString>
#include <optional>

class ImportacaoPacotes;
struct ArquivosPacote;

// Serves "40_CIF": replaces the store's flags.
QString AtualizaItensNovos(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
// Serves "40_CMD": the first line of the file, for the messages window; raises the run's
// new-messages flag.
QString AtualizaMensagens(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
// Serves "40_CID".
QString AtualizaItensDevolucao(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);

// The branch (characters 7-13) and the store (14-20) that a per-store package names.
struct LojaDoPacote {
  QString filial, loja;  // as in the name
  qint64 codigoFilial = 0, codigoLoja = 0;
};

// The store of the package when it is registered; otherwise the run is told so and nothing is
// returned.
std::optional<LojaDoPacote> LojaDoArquivo(ImportacaoPacotes& Importacao, const QString& Arquivo);
