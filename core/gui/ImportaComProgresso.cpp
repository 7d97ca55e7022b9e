#include "core/gui/ImportaComProgresso.h"

#include <memory>

#include "core/gui/TfrmProgresso.h"

QString ImportaComProgresso(const QString& Diretorio, Database& Banco, bool mostra, AlteracoesImportacao& alteracoes,
                            EdicaoImportacao Edicao) {
  // The import writes to the bar and labels until it ends: a close only hides them.
  const auto progresso = std::make_unique<TfrmProgresso>();
  progresso->setAttribute(Qt::WA_DeleteOnClose, false);
  if (mostra) progresso->show();
  QString erros;
  AtualizaArquivosRecebidos(Diretorio, Banco, *progresso->ProgressBar1, *progresso->lblTitulo, *progresso->lblStatus,
                            alteracoes.Lojas, alteracoes.Pedidos, alteracoes.Produtos, alteracoes.Promocoes,
                            alteracoes.Mensagens, erros, Edicao);
  return erros;
}
