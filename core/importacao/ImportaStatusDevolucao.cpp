/*
 * Applies a distributor's return-status file to the stored merchandise-return requests.
 * AtualizaRetornoDevolucao reads the file record by record. A type-1 record checks the store,
 * finds the request by its EDI identifier, writes its history row and updates the request. The
 * type-2 records after it update that request's batches. The Solicitacao found by the last type-1
 * record is the state carried from one record to the next. Its origemNota decides which batch
 * table the type-2 records edit: LOTES_DEVOLUCAO_DO_PRODUTO or ITENS_LOTES_DEVOLUCAO_SO.
 */
#include "core/importacao/ImportaStatusDevolucao.h"

#include <QHash>

#include "core/AcessoBanco.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

const QString kEncerrada = QStringLiteral("Devolução encerrada");
// Nine zeros in the approved-quantity field mean the record gives no quantity, so atualizaLote
// leaves the stored one alone.
const QString kNenhumaAprovada = QStringLiteral("000000000");

// The request of the last status record, found by its EDI identifier.
struct Solicitacao {
  // Stays false until a type-1 record matches exactly one request; while false, type-2 records are
  // ignored.
  bool encontrada = false;
  QVariant numero;          // SOLICITACAO
  QVariant loja;            // the request's CODIGO_DA_ENT_COMERCIAL_2
  // Also part of the nine-value batch key used when the batches came from invoices.
  qint64 norva = 0;         // the branch of the status record
  bool origemNota = false;  // its batches came from invoices
  QString texto() const { return numero.isNull() ? QString() : QString::number(numero.toLongLong()); }
};


// A status not in the table becomes the history text unchanged, so an unknown code still leaves a
// readable row.
QString descricaoStatus(const QString& status) {
  static const QHash<QString, QString> textos{
      {QStringLiteral("APROVADA"), QStringLiteral("Devolução aprovada")},
      {QStringLiteral("APROVADA PARCIAL"), QStringLiteral("Devolução aprovada parcial")},
      {QStringLiteral("AGUARDANDO APROVAÇÃO"), QStringLiteral("Aguardando aprovação")},
      {QStringLiteral("CANCELADA"), QStringLiteral("Devolução cancelada")},
  };
  return textos.value(status, status);
}

// A remark is kept on one line.
QString observacao(const QString& texto) {
  // Trimming comes first, so only inner breaks become dots: "a\r\nb" loses the CR and becomes
  // "a.b".
  QString s = texto.trimmed();
  s.remove(u'\r');
  s.replace(u'\n', u'.');
  return s;
}

// The distributor's remark, unless it only repeats the reason the store gave.
void defineObservacao(Table& t, const QString& texto) {
  // When the remarks match after trimming, the field keeps whatever it held before instead of
  // being overwritten.
  if (texto.trimmed() == t.fieldByName(QStringLiteral("MOTIVO_DEVOLUCAO")).asString().trimmed()) return;
  t.fieldByName(QStringLiteral("OBSERVACAO_NORVA")).setAsString(texto);
}

// Leaves `devolucao` positioned on the found request; atualizaSolicitacao edits that current row
// and relies on this.
Solicitacao localiza(Database& banco, Table& devolucao, const Linha& l) {
  Solicitacao s;
  Query q(banco);
  q.setSQL(QStringLiteral("select SOLICITACAO from DEVOLUCAO where IDENTIFICADOR_EDI = :EDI"));
  q.setParam(QStringLiteral("EDI"), l.inteiro(26, 15));
  AbreParaImportacao(q);
  // Zero matches, or several requests sharing the identifier, count as not found.
  if (q.recordCount() != 1 || !devolucao.findKey({q.field(0).value()})) return s;
  s.encontrada = true;
  s.numero = devolucao.fieldByName(QStringLiteral("SOLICITACAO")).value();
  s.loja = devolucao.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).value();
  s.norva = l.inteiro(12, 7);

  // The query object is reused, so it is closed and its parameters cleared before the second
  // statement.
  q.close();
  q.setSQL(
      QStringLiteral("select m.obriga_origem_do_item   from devolucao d       ,motivos_devolucao m"
                     "  where d.solicitacao=:SOLICITACAO   and m.codigo_devolucao=d.codigo_devolucao"));
  q.clearParams();
  q.setParam(QStringLiteral("SOLICITACAO"), s.numero);
  AbreParaImportacao(q);
  // With no matching reason row, origemNota stays false and the batches are looked up in
  // ITENS_LOTES_DEVOLUCAO_SO.
  s.origemNota = !q.isEmpty() && q.field(0).asBoolean();
  return s;
}

// A row of the request's history; one the table refuses is left out.
void gravaStatus(Table& status, const Solicitacao& s, const QDateTime& horario, const QString& descricao) {
  try {
    status.insert();
    status.fieldByName(QStringLiteral("SOLICITACAO")).setValue(s.numero);
    status.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(s.loja);
    status.fieldByName(QStringLiteral("HORA_STATUS")).setAsDateTime(horario);
    status.fieldByName(QStringLiteral("DESCRICAO_STATUS")).setAsString(descricao);
    status.post();
    SalvaTabela(status);
  } catch (const std::exception& e) {
    CancelaLinhaRecusada(status, e);
  }
}

void atualizaSolicitacao(Table& devolucao, Table& status, const Solicitacao& s, const Linha& l) {
  const QString situacao = l.campo(51, 60).trimmed();
  // The date comes from the record, but the time is the current clock time.
  const QDateTime horario = DataHora(l.data(111), DataHoraAtual().time());
  // Any non-blank character in this field marks the request as closed.
  const bool encerrada = !l.campo(119, 8).trimmed().isEmpty();
  const qint64 numeroNorva = l.inteiro(2, 10);
  // The status row is written before the request is edited, so a refused history row does not stop
  // the request update.
  gravaStatus(status, s, horario, descricaoStatus(situacao));
  devolucao.edit();
  devolucao.fieldByName(QStringLiteral("SOLICITACAO_NORVA")).setValue(numeroNorva);
  defineObservacao(devolucao, observacao(l.texto().mid(126, 2000)));
  devolucao.post();
  // One second later, so the closing follows the status in the history.
  if (encerrada) gravaStatus(status, s, horario.addSecs(1), kEncerrada);
}

// The approved quantity is the distributor's latest word whenever the record gives one.
void atualizaLote(Table& lotes, const QVariantList& chave, const Linha& l) {
  // Read as raw text so the all-zero check compares characters: "000000000" keeps the stored
  // quantity, while "000000005" stores 5.
  const QString aprovada = l.campo(129, 9);
  const QString texto = observacao(l.texto().mid(137, 2000));
  // A record whose batch key matches no row is skipped without error.
  if (!lotes.findKey(chave)) return;
  lotes.edit();
  defineObservacao(lotes, texto);
  if (aprovada != kNenhumaAprovada)
    lotes.fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).setValue(l.inteiro(129, 9));
  lotes.post();
  SalvaTabela(lotes);
}

void atualizaLoteDaSolicitacao(Table& lotes, Table& itensSo, const Solicitacao& s, const Linha& l) {
  const qint64 produto = l.inteiro(12, 6);
  const QString numeroLote = l.campo(41, 20).trimmed();
  // A blank batch date is looked up as 1899-12-30.
  const QDate dataLote = l.campo(61, 8).trimmed().isEmpty() ? QDate(1899, 12, 30) : l.data(61);
  // The key values must follow the order of each table's key index; for ITENS_LOTES_DEVOLUCAO_SO
  // that index is idxProd.
  if (s.origemNota) {
    atualizaLote(
        lotes,
        {s.numero, s.norva, s.loja, l.inteiro(34, 3), l.inteiro(18, 8), l.data(26), produto, dataLote, numeroLote}, l);
  } else {
    atualizaLote(itensSo, {s.numero, produto, numeroLote, dataLote}, l);
  }
}
}  // namespace

QString AtualizaRetornoDevolucao(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  Database& banco = Importacao.banco();
  Table devolucao(banco, QStringLiteral("DEVOLUCAO"));
  Table status(banco, QStringLiteral("STATUS_DEVOLUCAO"));
  Table lotes(banco, QStringLiteral("LOTES_DEVOLUCAO_DO_PRODUTO"));
  Table itensSo(banco, QStringLiteral("ITENS_LOTES_DEVOLUCAO_SO"));
  // findKey on this table searches idxProd, which matches the four values built in
  // atualizaLoteDaSolicitacao.
  itensSo.setIndexName(QStringLiteral("idxProd"));
  // The two batch tables are not opened here; each opens when the first request needing it is
  // found.
  AbreParaImportacao(devolucao);
  AbreParaImportacao(status);
  // Remarks may hold line breaks of their own: records end at CR LF only.
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo), ArquivoRecebido::FimDeLinha::SoCrLf);
  // An empty file ends the run before any progress is started.
  if (arquivo.vazio()) return NenhumArquivoRecebido;

  Importacao.iniciaProgresso(arquivo.quantidade());

  // Kept across iterations: a type-1 record whose request is not found replaces it, which makes
  // its type-2 records skipped.
  Solicitacao solicitacao;
  QString atualizada, loja;
  try {
    for (int i = 0; i < arquivo.quantidade(); ++i) {
      Importacao.avancaProgresso(i);
      const Linha linha = arquivo.linha(i);
      // Blank lines are skipped rather than treated as records.
      if (linha.texto().trimmed().isEmpty()) continue;
      if (linha.tipo() == u'1') {
        loja = linha.campo(19, 7);
        const QString norva = linha.campo(12, 7);
        if (!LojaCadastrada(banco, norva, loja)) {
          Importacao.reporta(LojaNaoCadastrada(loja, norva));
          // An unregistered store stops the whole file; the outcome goes through reporta, and the
          // function still returns an empty string.
          break;
        }
        solicitacao = localiza(banco, devolucao, linha);
        if (!solicitacao.encontrada) continue;
        Table& origem = solicitacao.origemNota ? lotes : itensSo;
        if (!origem.active()) AbreParaImportacao(origem);
        atualizaSolicitacao(devolucao, status, solicitacao, linha);
        // Holds only the last request updated; the closing log names it together with the store of
        // the last type-1 record read.
        atualizada = solicitacao.texto();
      } else if (linha.tipo() == u'2' && solicitacao.encontrada) {
        atualizaLoteDaSolicitacao(lotes, itensSo, solicitacao, linha);
      }
    }
  } catch (const std::exception& e) {
    GravaLog(QStringLiteral("Erro ao atualizar o retorno de devolução ") + solicitacao.texto() +
             QStringLiteral(" da loja ") + loja + QStringLiteral(": ") + TextoDaFalha(e));
    // The failure is logged with the request and store being handled, then rethrown for the
    // driver.
    throw;
  }
  if (!atualizada.isEmpty())
    GravaLog(QStringLiteral("Atualização do retorno de devolução ") + atualizada + QStringLiteral(" da loja ") + loja +
             QStringLiteral(" realizada"));
  return {};
}
