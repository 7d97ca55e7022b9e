/*
 * Imports three small per-store packages, each reading its file line by line into one table. The
 * new-items and return-items packages first take their store from the package name through
 * LojaDoArquivo. An unregistered store is reported there and ends the package with an empty
 * result. New items are replaced wholesale: the store's old flags are deleted by SQL before any
 * line is added. The message package stores only the file's first line and raises the run's
 * message flag. The return-items package updates or inserts one row per item and reports how many
 * rows were refused.
 */
#include "core/importacao/ImportaItens.h"

#include <QDateTime>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaCatalogo.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

// A package of new items replaces the flags of its own store, never those of another store
// that the same run delivers.
void apagaItensNovos(Database& banco, const LojaDoPacote& loja) {
  // A failed delete is announced through FalhaAberturaBanco and raised as it was, so no line is
  // ever added on top of the store's old flags.
  try {
    Query apaga(banco);
    apaga.setSQL(
        QStringLiteral("DELETE FROM ITENS_NOVOS WHERE CODIGO_DA_ENT_COMERCIAL_1 = :filial "
                       "AND CODIGO_DA_ENT_COMERCIAL_2 = :loja"));
    // The codes go in as bound parameters, never as SQL text.
    apaga.setParam(QStringLiteral("filial"), loja.codigoFilial);
    apaga.setParam(QStringLiteral("loja"), loja.codigoLoja);
    apaga.execSQL();
  } catch (const std::exception&) {
    FalhaAberturaBanco();
    throw;
  }
}

void gravaItemNovo(Table& itens, const LojaDoPacote& loja, const Linha& linha) {
  const qint64 produto = linha.inteiro(1, 7);
  const QString origem = linha.campo(8, 1);
  // The same product twice in the file is flagged once.
  if (itens.findKey({loja.codigoFilial, loja.codigoLoja, produto})) return;
  itens.insert();
  itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(loja.codigoFilial);
  itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja.codigoLoja);
  itens.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(produto);
  itens.fieldByName(QStringLiteral("ORIGEM")).setAsString(origem);
  // The load date is the day of the import; nothing in the line is read for it.
  itens.fieldByName(QStringLiteral("DATA_CARGA")).setAsDate(QDate::currentDate());
  try {
    itens.post();
  } catch (const ErroBanco& e) {
    // A refused flag is cancelled and skipped with no count, unlike the return items.
    CancelaLinhaRecusada(itens, e);
  }
}

// Returns whether the row was stored.
bool gravaItemDevolucao(Table& itens, const LojaDoPacote& loja, const Linha& linha) {
  const qint64 item = linha.inteiro(1, 6);
  const bool semPrazo = linha.campo(7, 3).trimmed().isEmpty();
  // A blank three-character term stores a null rather than zero: "   " gives an empty QVariant,
  // "030" gives 30.
  const QVariant prazo = semPrazo ? QVariant() : QVariant(linha.inteiro(7, 3));
  const QString aceita = linha.campo(10, 1).trimmed();
  // An item already stored is edited in place, so when the file repeats an item its last line
  // wins.
  if (itens.findKey({loja.codigoFilial, loja.codigoLoja, item})) {
    itens.edit();
  } else {
    itens.insert();
    itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(loja.codigoFilial);
    itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja.codigoLoja);
    itens.fieldByName(QStringLiteral("CODIGO_DO_ITEM")).setValue(item);
  }
  itens.fieldByName(QStringLiteral("ACEITA_DEVOLUCAO")).setAsString(aceita);
  itens.fieldByName(QStringLiteral("PRAZO_DEVOLUCAO")).setValue(prazo);
  try {
    itens.post();
    return true;
  } catch (const ErroBanco& e) {
    CancelaLinhaRecusada(itens, e);
    return false;
  }
}
}  // namespace

std::optional<LojaDoPacote> LojaDoArquivo(ImportacaoPacotes& Importacao, const QString& Arquivo) {
  LojaDoPacote l;
  l.filial = Arquivo.mid(6, 7);
  l.loja = Arquivo.mid(13, 7);
  if (!LojaCadastrada(Importacao.banco(), l.filial, l.loja)) {
    Importacao.reporta(LojaNaoCadastrada(l.loja, l.filial));
    return std::nullopt;
  }
  // The texts are converted only after LojaCadastrada accepts them; the texts stay for the
  // messages and the numbers serve the keys.
  l.codigoFilial = l.filial.toLongLong();
  l.codigoLoja = l.loja.toLongLong();
  return l;
}

QString AtualizaItensNovos(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo));
  const std::optional<LojaDoPacote> loja = LojaDoArquivo(Importacao, Arquivos.arquivo);
  if (!loja) return {};
  // The delete runs before the table opens, so a file with no lines still clears the store's
  // flags.
  apagaItensNovos(Importacao.banco(), *loja);
  Table itens(Importacao.banco(), QStringLiteral("ITENS_NOVOS"));
  AbreParaImportacao(itens);
  for (int i = 0; i < arquivo.quantidade(); ++i) gravaItemNovo(itens, *loja, arquivo.linha(i));
  SalvaTabela(itens);
  GravaLog(QStringLiteral("Cadastro de itens recém-chegados na NORVA da loja ") + loja->loja +
           QStringLiteral(" atualizado"));
  return {};
}

QString AtualizaMensagens(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  Table mensagens(Importacao.banco(), QStringLiteral("MENSAGENS_RECEBIMENTO"));
  AbreParaImportacao(mensagens);
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo));
  // Filed by the store alone, whichever branch sent it.
  const QString loja = Arquivos.arquivo.mid(13, 7);
  // An empty message stores nothing, yet counts as received.
  if (!arquivo.vazio()) {
    try {
      mensagens.insert();
      mensagens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsString(loja);
      mensagens.fieldByName(QStringLiteral("DATA_DE_RECEBIMENTO")).setAsDateTime(DataHoraAtual());
      // Only the first line is stored, cut to 255 characters; any further lines are ignored.
      mensagens.fieldByName(QStringLiteral("TEXTO")).setAsString(arquivo.linha(0).texto().left(255));
      mensagens.post();
    } catch (const ErroBanco& e) {
      CancelaLinhaRecusada(mensagens, e);
    }
  }
  SalvaTabela(mensagens);
  GravaLog(QStringLiteral("Mensagens enviadas pela NORVA atualizado"));
  // The flag is raised even when the file was empty.
  Importacao.marcaMensagens();
  return {};
}

QString AtualizaItensDevolucao(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo));
  const std::optional<LojaDoPacote> loja = LojaDoArquivo(Importacao, Arquivos.arquivo);
  if (!loja) return {};
  // A table that does not open ends the run here: no open-failure box for this kind.
  Table itens(Importacao.banco(), QStringLiteral("ITENS_DEVOLUCAO"));
  itens.open();
  Importacao.iniciaProgresso(arquivo.quantidade());
  int naoGravados = 0;
  for (int i = 0; i < arquivo.quantidade(); ++i) {
    Importacao.avancaProgresso(i);
    if (!gravaItemDevolucao(itens, *loja, arquivo.linha(i))) ++naoGravados;
  }
  SalvaTabela(itens);
  // The rows stored are kept; the count of the others is told.
  if (naoGravados > 0) Importacao.reporta(QString::number(naoGravados));
  return {};
}
