/*
 * Applies a stock-level package to one state's products. Each line names a product and a level
 * code, and the product's row is edited and posted. Afterwards every store of the state is stamped
 * with the time of the import. Lines for products the table lacks are passed over and not counted.
 */
#include "core/importacao/ImportaEstoque.h"

#include <QDateTime>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaCatalogo.h"
#include "core/importacao/ImportaPacotes.h"

QString AtualizaNivelEstoque(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  const QString uf = UFDoArquivo(Arquivos.arquivo);
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo));
  Importacao.iniciaProgresso(arquivo.quantidade());

  Table clientes(Importacao.banco(), QStringLiteral("CLIENTES"));
  Table produtos(Importacao.banco(), QStringLiteral("PRODUTOS") + uf);
  AbreParaImportacao(clientes);
  AbreParaImportacao(produtos);
  Field& nivel = produtos.fieldByName(QStringLiteral("NIVEL_DE_ESTOQUE"));

  int naoGravados = 0;
  for (int i = 0; i < arquivo.quantidade(); ++i) {
    Importacao.avancaProgresso(i);
    const ArquivoRecebido::Linha linha = arquivo.linha(i);
    const qint64 codigo = linha.inteiro(1, 13);
    // The level is read before the lookup. A code other than B, N or S leaves the level as it was,
    // yet the row is still posted.
    const std::optional<QString> novo = NivelEstoque(linha.letra(14));
    if (!produtos.findKey({codigo})) continue;
    produtos.edit();
    if (novo) nivel.setAsString(*novo);
    try {
      produtos.post();
    } catch (const ErroBanco& e) {
      CancelaLinhaRecusada(produtos, e);
      // A refused row is cancelled and counted, and the remaining lines go on.
      ++naoGravados;
    }
  }

  // The stores ask for levels newer than the moment they were imported.
  RegistraAtualizacaoLojas(clientes, uf, QStringLiteral("ATUALIZACAO_ESTOQUE"), DataHoraAtual(),
                           QStringLiteral("Nível de estoque de Preços válidos em "));
  SalvaTabela(clientes);
  // The rows stored are kept; the count of the others is told.
  if (naoGravados > 0) Importacao.reporta(QString::number(naoGravados));
  return {};
}
