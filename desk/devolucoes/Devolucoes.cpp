/*
 * Drives the merchandise return screen for one store: it filters that store's invoices and their
 * items, keeps return requests in DEVOLUCAO and their returned items in ITENS_DA_NOTA_DEVOLUCAO,
 * and writes a request out as a fixed-width text file. A store is chosen with cmbxClienteChange, a
 * request is created with spdbtnNovoPedidoClick, and each quantity typed on an invoice item goes
 * through bvDBGrid2KeyPress. That handler checks the item's return terms, writes or deletes the
 * returned row with prorated values and recomputes the request totals. quantidades_ maps an
 * invoice item's key to its returned quantity for the request under the cursor only; it is rebuilt
 * on each request scroll and feeds the calculated columns QtdDev and VALOR_TOTAL_DEV.
 */
#include "desk/devolucoes/Devolucoes.h"

#include <cerrno>

#include "core/AcessoBanco.h"
#include "core/ArquivoInteiro.h"
#include "core/Arredondamento.h"
#include "core/Consultas.h"
#include "core/Formatos.h"
#include "core/ImportacaoEmCurso.h"
#include "core/PerguntaTexto.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"

namespace {
const QString Ent1 = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1");
const QString Ent2 = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2");
const QString Produto = QStringLiteral("CODIGO_DO_PRODUTO");
const QString Solicitacao = QStringLiteral("SOLICITACAO");
// The five fields that identify an invoice, in the order used for the master link, for findKey on
// the invoices and, with the product appended, for the item keys.
const QStringList CamposNota{Ent1, Ent2, QStringLiteral("CODIGO_REDUZIDO"), QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"),
                             QStringLiteral("DATA_EMISSAO_NF_SAIDA")};
// A store code equal to this makes cmbxClienteChange stop right after recording it, with no table
// touched.
const QString SemLojaTexto = QStringLiteral("999999");

// Values of the invoice item prorated into the returned item, field for field.
const char* const Proporcionais[] = {"VALOR_BASE_ST",          "VALOR_ST",
                                     "BASE_DE_CALCULO_ICMS",   "VALOR_ICMS",
                                     "VALOR_REPASSE",          "VALOR_BRUTO",
                                     "VALOR_DESCONTO_PROMOC",  "VALOR_DESCONTO_PADRAO",
                                     "VALOR_DESCONTO_ITEM",    "VALOR_DESCONTO_PRECO",
                                     "VALOR_TOTAL_ITEM",       "VALOR_BASE_CALCULO_RED",
                                     "VALOR_BASE_CALC_ICMS_ST"};
// (returned item, invoice item): copied as they stand.
const std::pair<const char*, const char*> Copiados[] = {{"PERC_REPASSE", "PERCENTUAL_REPASSE_ITEM"},
                                                        {"PERC_DESCONTO_PRECO", "PERCENTUAL_DESCONTO_PRECO"},
                                                        {"PERC_DESCONTO_ITEM", "PERCENTUAL_DESCONTO_ITEM"},
                                                        {"PERC_DESCONTO_PADRAO", "PERCENTUAL_DESC_PADRAO"},
                                                        {"PERC_DESCONTO_PROMOC", "PERCENTUAL_DESC_PROMOC"},
                                                        {"ALIQUOTA_ICMS", "ALIQUOTA_ICMS"},
                                                        {"VALOR_UNITARIO", "VALOR_UNITARIO"}};
// (request total, sum over its returned items).
const std::pair<const char*, const char*> Totais[] = {
    {"VALOR_BASE_ST", "VALOR_BASE_ST"},
    {"VALOR_ST", "VALOR_ST"},
    {"BASE_DE_CALCULO_ICMS", "BASE_DE_CALCULO_ICMS"},
    {"VALOR_ICMS", "VALOR_ICMS"},
    {"VALOR_DESCONTO_PRECO", "VALOR_DESCONTO_PRECO"},
    {"VALOR_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM"},
    {"VALOR_DESCONTO_PADRAO", "VALOR_DESCONTO_PADRAO"},
    {"VALOR_DESCONTO_PROMOC", "VALOR_DESCONTO_PROMOC"},
    {"VALOR_TOTAL_PRODUTOS", "VALOR_TOTAL_ITEM"},
    {"VALOR_TOTAL_NOTA", "VALOR_BRUTO"},
};

const Field& campo(const DataSet& d, const char* nome) { return d.fieldByName(QLatin1String(nome)); }

// Each prorated value is the invoice amount divided by the received quantity, times q: with
// VALOR_TOTAL_ITEM 120.00, QUANTIDADE 12 and q 3 the returned item gets 30.00. The quantity is
// held as a double so the division is not integer.
void proporciona(const DataSet& itemNota, int q, DataSet& devolvido) {
  const double recebida = campo(itemNota, "QUANTIDADE").asInteger();
  for (const char* nome : Proporcionais)
    devolvido.fieldByName(QLatin1String(nome)).setAsFloat(campo(itemNota, nome).asFloat() / recebida * q);
  for (const auto& [destino, origem] : Copiados)
    devolvido.fieldByName(QLatin1String(destino)).setValue(campo(itemNota, origem).value());
}

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Qt numbers Saturday 6 and Sunday 7, so >= Saturday covers both.
bool fimDeSemana(const QDate& dia) { return dia.dayOfWeek() >= Qt::Saturday; }

// Zero-filled to the pattern's width, wider when the value needs it.
QString zeros(qint64 valor, int largura) { return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0')); }
// zeros(42, 6) gives "000042" and zeros(1234567, 6) keeps all seven digits; centavos applies the
// same padding to the whole number Centavos returns.
QString centavos(double valor, int largura) { return zeros(Centavos(valor), largura); }

// Serves both an item row and the request row, since the request carries the same four discount
// totals (see Totais).
double descontos(const DataSet& linha) {
  return campo(linha, "VALOR_DESCONTO_PRECO").asFloat() + campo(linha, "VALOR_DESCONTO_ITEM").asFloat() +
         campo(linha, "VALOR_DESCONTO_PADRAO").asFloat() + campo(linha, "VALOR_DESCONTO_PROMOC").asFloat();
}

// One returned item of the test export.
QString registroItem(const DataSet& i, qint64 solicitacao) {
  // Fixed-width record of type "1": request 10 digits, product 6, invoice number 8, issue date as
  // ddMMyyyy, reduced code 3, two fixed fields, quantity 9, 28 blanks, then the amounts in cents
  // at their own widths; a value too wide for its field lengthens the line.
  return QStringLiteral("1") + zeros(solicitacao, 10) + zeros(campo(i, "CODIGO_DO_PRODUTO").asLargeInt(), 6) +
         zeros(campo(i, "NUMERO_NOTA_FISCAL_SAIDA").asLargeInt(), 8) +
         campo(i, "DATA_EMISSAO_NF_SAIDA").asDate().toString(QStringLiteral("ddMMyyyy")) +
         zeros(campo(i, "CODIGO_REDUZIDO").asInteger(), 3) + QStringLiteral("0030") + QStringLiteral("0000000020") +
         zeros(campo(i, "QUANTIDADE_DEVOL").asInteger(), 9) + QString(28, QLatin1Char(' ')) +
         centavos(campo(i, "VALOR_BASE_ST").asFloat(), 14) + centavos(campo(i, "VALOR_ST").asFloat(), 12) +
         centavos(campo(i, "BASE_DE_CALCULO_ICMS").asFloat(), 14) + centavos(campo(i, "VALOR_ICMS").asFloat(), 14) +
         centavos(descontos(i), 14) + centavos(campo(i, "ALIQUOTA_ICMS").asFloat(), 5) +
         centavos(campo(i, "VALOR_REPASSE").asFloat(), 12) + centavos(campo(i, "PERC_REPASSE").asFloat(), 5) +
         centavos(campo(i, "VALOR_BRUTO").asFloat(), 14) + centavos(campo(i, "VALOR_UNITARIO").asFloat(), 12) +
         centavos(campo(i, "VALOR_TOTAL_ITEM").asFloat(), 14) +
         centavos(campo(i, "VALOR_BASE_CALCULO_RED").asFloat(), 14) +
         centavos(campo(i, "VALOR_ICMS_BASE_CALC_RED").asFloat(), 14) + QStringLiteral("TESTE de DEVOLUCAO....");
}

// A new file only: a name already there (or a link planted under it) is never written through;
// the next free name ("_1", "_2"...) is taken instead. Its path, empty when none could be written
// whole.
QString gravaNovo(const QString& base, const QByteArray& conteudo) {
  // Up to 1000 names are tried: the base, then _1 through _999. Only an already-exists error moves
  // on; any other error gives up at once, and running out of names also gives an empty path.
  for (int n = 0; n < 1000; ++n) {
    const QString nome = n == 0 ? base : base + QStringLiteral("_%1").arg(n);
    const QString erro = GravaArquivoInteiro(nome, conteudo, true);
    if (erro.isEmpty()) return nome;
    if (erro != TextoErroArquivo(EEXIST)) return {};
  }
  return {};
}
}  // namespace

Devolucoes::Devolucoes(Database& banco, Janela& janela)
    : tblNOTAS_FISCAIS(banco, QStringLiteral("NOTAS_FISCAIS")),
      tblITENS_DA_NOTA_FISCAL(banco, QStringLiteral("ITENS_DA_NOTA_FISCAL")),
      tblPRODUTOS(banco, QStringLiteral("PRODUTOSRS.DB")),
      tblPRODUTOSPrazo(banco, QStringLiteral("PRODUTOSRS.DB")),
      tblDEVOLUCAO(banco, QStringLiteral("DEVOLUCAO")),
      tblITENSNFDEVOL(banco, QStringLiteral("ITENS_DA_NOTA_DEVOLUCAO")),
      banco_(banco),
      janela_(janela) {
  // Invoices, their items and products are only read here; requests and returned items are the
  // tables written.
  tblNOTAS_FISCAIS.setReadOnly(true);
  tblITENS_DA_NOTA_FISCAL.setReadOnly(true);
  tblPRODUTOS.setReadOnly(true);
  tblPRODUTOSPrazo.setReadOnly(true);
  // Items follow the current invoice on all five key fields joined by ';'; returned items follow
  // the current request by SOLICITACAO.
  tblITENS_DA_NOTA_FISCAL.setMasterSource(&tblNOTAS_FISCAIS, CamposNota.join(QLatin1Char(';')));
  tblITENSNFDEVOL.setMasterSource(&tblDEVOLUCAO, Solicitacao);
  // The description is looked up in tblPRODUTOS by product code, while termosDoItem searches
  // tblPRODUTOSPrazo; both start on the same table and trocaProdutos renames them together.
  tblITENS_DA_NOTA_FISCAL.addLookupField(QStringLiteral("DESCRICAO_DO_PRODUTO"), TipoCampo::Texto, 60, Produto,
                                         tblPRODUTOS, Produto, QStringLiteral("DESCRICAO_DO_PRODUTO"));
  tblITENS_DA_NOTA_FISCAL.addCalculatedField(QStringLiteral("QtdDev"), TipoCampo::Inteiro);
  tblITENS_DA_NOTA_FISCAL.addCalculatedField(QStringLiteral("VALOR_TOTAL_DEV"), TipoCampo::Numero);
  // The two calculated fields are filled on each row calculation from quantidades_.
  tblITENS_DA_NOTA_FISCAL.onCalcFields = [this](DataSet& item) { CalculaItem(item); };
  tblDEVOLUCAO.afterScroll = [this](DataSet&) { tblDEVOLUCAOAfterScroll(); };
}

QDateTime Devolucoes::CalculaDataMinimaEmissao(const QDateTime& agora) {
  int fimDeSemanas = 0;
  for (int dias = 1; dias <= 4; ++dias)
    if (fimDeSemana(agora.date().addDays(-dias))) ++fimDeSemanas;
  return agora.addDays(-4 - fimDeSemanas);
}

void Devolucoes::FormCreate() {
  // Starts with no quantities until a request is scrolled to.
  quantidades_.clear();
  DataMinimaEmissao = CalculaDataMinimaEmissao(Agora());
}

void Devolucoes::cmbxClienteChange(int codigo) {
  // CodigoLoja is recorded even for the no-store code, so the filters built later use it.
  CodigoLoja = QString::number(codigo);
  if (CodigoLoja == SemLojaTexto) return;
  // A failure filtering invoices or opening the state's product tables is reported as a database
  // opening failure and leaves the grids as they were.
  try {
    rdbtnEmissaoTodasClick();
    trocaProdutos(UFDaLoja(banco_, codigo));
  } catch (const std::exception&) {
    FalhaAberturaBanco();
    return;
  }
  try {
    // Requests are narrowed to this store and quantidades_ is rebuilt for whichever request is now
    // current; a failure here is only shown, and the grids are still refreshed.
    abreTabelas();
    tblDEVOLUCAO.setFilter(Ent2 + QStringLiteral(" = ") + CodigoLoja);
    tblDEVOLUCAO.setFiltered(true);
    tblDEVOLUCAOAfterScroll();
  } catch (const std::exception& e) {
    MostraMensagem(QStringLiteral("e-Norva"), QStringLiteral("xxx: ") + TextoDaFalha(e), mtCustom, mbOK);
  }
  janela_.AtualizaGrades();
}

// The product tables follow the store's state, as characters 9 and 10 of their name.
void Devolucoes::trocaProdutos(const QString& uf) {
  // mid(8, 2) of "PRODUTOSRS.DB" is "RS"; for "SP" both tables close and become "PRODUTOSSP.DB",
  // while the same state keeps them as they are.
  if (tblPRODUTOS.tableName().mid(8, 2) != uf) {
    for (Table* t : {&tblPRODUTOS, &tblPRODUTOSPrazo}) {
      t->close();
      t->setTableName(QStringLiteral("PRODUTOS") + uf + QStringLiteral(".DB"));
    }
  }
  // Opened in every case, including right after a rename.
  for (Table* t : {&tblPRODUTOS, &tblPRODUTOSPrazo})
    if (!t->active()) t->open();
}

void Devolucoes::abreTabelas() {
  for (Table* t : {&tblNOTAS_FISCAIS, &tblITENS_DA_NOTA_FISCAL, &tblDEVOLUCAO, &tblITENSNFDEVOL})
    if (!t->active()) t->open();
}

void Devolucoes::rdbtnEmissaoTodasClick() {
  // Invoices of the store issued on or after the date of DataMinimaEmissao, with the filter text
  // built from CodigoLoja as it stands.
  tblNOTAS_FISCAIS.setFilter(QStringLiteral("DATA_EMISSAO_NF_SAIDA >= '") + FormataData(DataMinimaEmissao.date()) +
                             QStringLiteral("' and ") + Ent2 + QStringLiteral(" = ") + CodigoLoja);
  tblNOTAS_FISCAIS.setFiltered(true);
  if (!tblNOTAS_FISCAIS.active()) tblNOTAS_FISCAIS.open();
}

void Devolucoes::DateTimePicker1Change(const QDate& dia) {
  // Only invoices of the store issued on that exact day.
  tblNOTAS_FISCAIS.setFilter(Ent2 + QStringLiteral(" = ") + CodigoLoja +
                             QStringLiteral(" and DATA_EMISSAO_NF_SAIDA = '") + FormataData(dia) + QLatin1Char('\''));
  tblNOTAS_FISCAIS.setFiltered(true);
  if (!tblNOTAS_FISCAIS.active()) tblNOTAS_FISCAIS.open();
}

void Devolucoes::spdbtnNovoPedidoClick() {
  // Nothing is created during an import or unless a store is confirmed with mrOk.
  if (RecusaDuranteImportacao()) return;
  int filial = 0;
  double loja = 0;
  if (janela_.SelecionaLoja(filial, loja) != mrOk) return;
  quantidades_.clear();
  // A store other than the one shown is selected in the list first.
  if (QString::number(qint64(loja)) != CodigoLoja) janela_.SelecionaLojaDaLista(int(loja));
  // Cancelling the prompt counts as an empty reason and is refused with the same message.
  const QString motivo = PerguntaTexto(QStringLiteral("Devolução de mercadoria"),
                                       QStringLiteral("Informe o motivo para devolução"), QString())
                             .value_or(QString())
                             .trimmed();
  if (motivo.isEmpty()) {
    MostraMensagem(QStringLiteral("Devolução de mercadoria"),
                   QStringLiteral("O motivo para devolução de mercadorias é obrigatório"), mtWarning, mbOK);
    return;
  }
  Query maximo(banco_);
  maximo.setSQL(QStringLiteral("select max(solicitacao) solic from devolucao"));
  maximo.open();
  // The new number is one above the highest in DEVOLUCAO over all stores, not only the filtered
  // ones.
  const double numero = double(maximo.fieldByName(QStringLiteral("solic")).asLargeInt() + 1);
  maximo.close();
  abreTabelas();
  tblDEVOLUCAO.append();
  tblDEVOLUCAO.fieldByName(Solicitacao).setAsFloat(numero);
  tblDEVOLUCAO.fieldByName(Ent2).setAsFloat(loja);
  tblDEVOLUCAO.fieldByName(QStringLiteral("MOTIVO_DEVOLUCAO")).setAsString(motivo);
  tblDEVOLUCAO.post();
  SalvaTabela(tblDEVOLUCAO);
  // After saving, the cursor is moved to the new request by its number.
  tblDEVOLUCAO.locate(Solicitacao, {numero});
  MostraMensagem(QStringLiteral("Devolução de mercadoria"),
                 QStringLiteral("Tenha certeza de que a data do seu computador está correta\rHavendo divergência entre "
                                "a data do seu sistema e a data real, a mercadoria devolvida poderá não ser aceita"),
                 mtWarning, mbOK);
  janela_.AtualizaGrades();
}

bool Devolucoes::TemSolicitacao() {
  // A row whose SOLICITACAO is null does not count as a request.
  return tblDEVOLUCAO.active() && !tblDEVOLUCAO.isEmpty() && !tblDEVOLUCAO.fieldByName(Solicitacao).isNull();
}

// The item's return terms from ITENS_DEVOLUCAO: "N" refuses it; "S", or no row, takes the store's
// period there, else the product's; any other mark keeps 4 days.
Devolucoes::Termos Devolucoes::termosDoItem() {
  const DataSet& item = tblITENS_DA_NOTA_FISCAL;
  const double produto = item.fieldByName(Produto).asFloat();
  Query qryITENSDEVOL(banco_);
  qryITENSDEVOL.addSQL(QStringLiteral("select itdv.aceita_devolucao aceita_devolucao,itdv.prazo_devolucao prazo_cli"));
  qryITENSDEVOL.addSQL(QStringLiteral("from itens_devolucao itdv"));
  qryITENSDEVOL.addSQL(QStringLiteral("where itdv.codigo_da_ent_comercial_1=:ENT1"));
  qryITENSDEVOL.addSQL(QStringLiteral("and itdv.codigo_da_ent_comercial_2=:ENT2"));
  qryITENSDEVOL.addSQL(QStringLiteral("and itdv.codigo_do_item=:PROD"));
  qryITENSDEVOL.setParam(QStringLiteral("ENT1"), item.fieldByName(Ent1).asInteger());
  qryITENSDEVOL.setParam(QStringLiteral("ENT2"), item.fieldByName(Ent2).asFloat());
  qryITENSDEVOL.setParam(QStringLiteral("PROD"), produto);
  qryITENSDEVOL.open();
  const bool semLinha = qryITENSDEVOL.isEmpty();
  const QString aceita =
      semLinha ? QStringLiteral("S") : qryITENSDEVOL.fieldByName(QStringLiteral("aceita_devolucao")).asString();
  if (aceita == QLatin1String("N")) return {false, 4};
  if (aceita != QLatin1String("S")) return {true, 4};
  // Mark "S" with prazo_cli 0 and PRAZO_DEVOLUCAO 30 in the product table gives 30 days; with the
  // product absent or its table closed, 0 days.
  const int dias = semLinha ? 0 : qryITENSDEVOL.fieldByName(QStringLiteral("prazo_cli")).asInteger();
  if (dias != 0) return {true, dias};
  const bool achou = tblPRODUTOSPrazo.active() && tblPRODUTOSPrazo.findKey({produto});
  return {true, achou ? tblPRODUTOSPrazo.fieldByName(QStringLiteral("PRAZO_DEVOLUCAO")).asInteger() : 0};
}

bool Devolucoes::VerificaPrazoDevolucao() {
  const Termos termos = termosDoItem();
  const QString codigo = QString::number(tblITENS_DA_NOTA_FISCAL.fieldByName(Produto).asLargeInt());
  if (!termos.aceita) {
    MostraMensagem(QStringLiteral("Devolução de itens"),
                   QStringLiteral("O item ") + codigo + QStringLiteral(" não aceita devolução"), mtError, mbOK);
    return false;
  }
  const QDate emissao = tblITENS_DA_NOTA_FISCAL.fieldByName(QStringLiteral("DATA_EMISSAO_NF_SAIDA")).asDate();
  // Accepted only while issue day plus the period is after today: with 7 days, an invoice of day 1
  // is accepted through day 7 and refused from day 8; a period of 0 refuses any invoice issued
  // today or earlier.
  if (emissao.addDays(termos.dias) > Agora().date()) return true;
  MostraMensagem(QStringLiteral("Devolução de itens"),
                 QStringLiteral("O prazo para devolução do item %1 é %2 dias e este prazo já encerrou")
                     .arg(codigo)
                     .arg(termos.dias),
                 mtError, mbOK);
  return false;
}

// Builds the same key from an invoice item or a returned-item row, as both carry the five invoice
// fields and the product code: their values in CamposNota order, then the product, joined by '|'.
QString Devolucoes::chaveItem(const DataSet& item) const {
  QStringList partes;
  for (const QString& nome : CamposNota) partes << item.fieldByName(nome).asString();
  partes << item.fieldByName(Produto).asString();
  return partes.join(QLatin1Char('|'));
}

int Devolucoes::QuantidadeDevolvida() const {
  // Zero when the items are closed or empty (eof and bof together), or when the item has no
  // quantity in this request.
  if (!tblITENS_DA_NOTA_FISCAL.active() || (tblITENS_DA_NOTA_FISCAL.eof() && tblITENS_DA_NOTA_FISCAL.bof())) return 0;
  return quantidades_.value(chaveItem(tblITENS_DA_NOTA_FISCAL), 0);
}

void Devolucoes::CalculaItem(DataSet& item) {
  const auto q = quantidades_.constFind(chaveItem(item));
  // Items without a quantity get no values in the calculated fields.
  if (q == quantidades_.constEnd()) return;
  item.fieldByName(QStringLiteral("QtdDev")).setAsInteger(*q);
  item.fieldByName(QStringLiteral("VALOR_TOTAL_DEV"))
      .setAsFloat(campo(item, "VALOR_TOTAL_ITEM").asFloat() * *q / campo(item, "QUANTIDADE").asInteger());
}

void Devolucoes::bvDBGrid2KeyPress(QChar tecla) {
  if (!TemSolicitacao()) {
    MostraMensagem(QStringLiteral("Solicitação de devolução"),
                   QStringLiteral("Você precisa criar uma solicitação de devolução antes de inserir os itens"),
                   mtInformation, mbOK);
    return;
  }
  // The terms are checked, with their messages, before the import guard is consulted.
  if (!tblITENS_DA_NOTA_FISCAL.active() || tblITENS_DA_NOTA_FISCAL.isEmpty() || !VerificaPrazoDevolucao() ||
      RecusaDuranteImportacao())
    return;
  const int atual = QuantidadeDevolvida();
  // The prompt opens with the current quantity; for an item not yet returned, with the digit key
  // that opened it, else blank.
  const QString padrao = atual != 0 ? QString::number(atual) : ehDigito(tecla) ? QString(tecla) : QString();
  const std::optional<QString> resposta =
      PerguntaTexto(QStringLiteral("Devolução de produtos"), QStringLiteral("Quantidade a ser devolvida"), padrao);
  int q = 0;
  if (!resposta || !leQuantidade(*resposta, q)) return;
  // A value above the received quantity is refused with nothing changed; zero or negative entries
  // remove the returned row.
  if (q > campo(tblITENS_DA_NOTA_FISCAL, "QUANTIDADE").asInteger()) {
    MostraMensagem(QStringLiteral("Devoluções"),
                   QStringLiteral("A quantidade a ser devolvida não pode ser superior a quantidade recebida"),
                   mtWarning, mbOK);
    return;
  }
  if (q <= 0)
    removeItem();
  else
    gravaQuantidade(q);
  // Totals are recomputed after either path, and the cursor moves on to the next invoice item.
  RecalculaTotais();
  tblITENS_DA_NOTA_FISCAL.next();
  janela_.AtualizaGrades();
}

// Empty counts as 0 (removal); anything else must be a whole number.
bool Devolucoes::leQuantidade(const QString& texto, int& q) {
  const QString limpo = texto.trimmed();
  bool ok = true;
  // toInt clears ok on any text that is not a whole number, such as "2.5" or "3a".
  q = limpo.isEmpty() ? 0 : limpo.toInt(&ok);
  if (!ok)
    MostraMensagem(QStringLiteral("Devoluções"),
                   QStringLiteral("A quantidade a ser devolvida deve ser um número inteiro"), mtWarning, mbOK);
  return ok;
}

bool Devolucoes::localizaDevolvido() {
  // findKey receives the request number, the five invoice fields and the product, in that order.
  QVariantList chave{tblDEVOLUCAO.fieldByName(Solicitacao).value()};
  for (const QString& nome : CamposNota) chave << tblITENS_DA_NOTA_FISCAL.fieldByName(nome).value();
  chave << tblITENS_DA_NOTA_FISCAL.fieldByName(Produto).value();
  return tblITENSNFDEVOL.findKey(chave);
}

void Devolucoes::removeItem() {
  // Nothing happens when the item has no returned row.
  if (!localizaDevolvido()) return;
  quantidades_.remove(chaveItem(tblITENS_DA_NOTA_FISCAL));
  tblITENSNFDEVOL.deleteRecord();
  SalvaTabela(tblITENSNFDEVOL);
}

void Devolucoes::gravaQuantidade(int q) {
  const DataSet& item = tblITENS_DA_NOTA_FISCAL;
  // An existing row keeps its key fields and only has its quantity and amounts rewritten; a new
  // one takes the request number and the invoice item's key.
  if (localizaDevolvido()) {
    tblITENSNFDEVOL.edit();
  } else {
    tblITENSNFDEVOL.append();
    tblITENSNFDEVOL.fieldByName(Solicitacao).setValue(tblDEVOLUCAO.fieldByName(Solicitacao).value());
    for (const QString& nome : CamposNota) tblITENSNFDEVOL.fieldByName(nome).setValue(item.fieldByName(nome).value());
    tblITENSNFDEVOL.fieldByName(Produto).setValue(item.fieldByName(Produto).value());
  }
  tblITENSNFDEVOL.fieldByName(QStringLiteral("QUANTIDADE_DEVOL")).setAsInteger(q);
  proporciona(item, q, tblITENSNFDEVOL);
  tblITENSNFDEVOL.post();
  SalvaTabela(tblITENSNFDEVOL);
  // The map is updated only after the row is saved.
  quantidades_.insert(chaveItem(item), q);
}

void Devolucoes::RecalculaTotais() {
  QStringList somas;
  for (const auto& [total, soma] : Totais)
    somas << QStringLiteral("sum(%1) %2").arg(QLatin1String(soma), QLatin1String(total));
  Query consulta(banco_);
  consulta.setSQL(QStringLiteral("select ") + somas.join(QLatin1Char(',')) +
                  QStringLiteral(" from ITENS_DA_NOTA_DEVOLUCAO where SOLICITACAO = :SOLICITACAO"));
  // Summed over every returned item of the current request, read from the database rather than the
  // detail cursor.
  consulta.setParam(Solicitacao, tblDEVOLUCAO.fieldByName(Solicitacao).asFloat());
  consulta.open();
  tblDEVOLUCAO.edit();
  for (const auto& [total, soma] : Totais)
    tblDEVOLUCAO.fieldByName(QLatin1String(total)).setAsFloat(consulta.fieldByName(QLatin1String(total)).asFloat());
  tblDEVOLUCAO.post();
  SalvaTabela(tblDEVOLUCAO);
}

// The quantities follow the request under the cursor, and no other.
void Devolucoes::tblDEVOLUCAOAfterScroll() {
  quantidades_.clear();
  if (!TemSolicitacao()) return;
  Query devolvidos(banco_);
  devolvidos.setSQL(QStringLiteral("select * from ITENS_DA_NOTA_DEVOLUCAO where SOLICITACAO = :SOLICITACAO"));
  devolvidos.setParam(Solicitacao, tblDEVOLUCAO.fieldByName(Solicitacao).asFloat());
  devolvidos.open();
  for (devolvidos.first(); !devolvidos.eof(); devolvidos.next())
    quantidades_.insert(chaveItem(devolvidos), campo(devolvidos, "QUANTIDADE_DEVOL").asInteger());
  // The invoice items are refreshed so their calculated columns are recomputed from the new map.
  if (tblITENS_DA_NOTA_FISCAL.active()) tblITENS_DA_NOTA_FISCAL.refresh();
}

bool Devolucoes::LocalizaItemDevolvido() {
  if (!tblITENSNFDEVOL.active() || tblITENSNFDEVOL.isEmpty()) return false;
  QVariantList nota;
  for (const QString& nome : CamposNota) nota << tblITENSNFDEVOL.fieldByName(nome).value();
  // From the current returned row, the invoice is found by its five fields and then its item by
  // those plus the product; false if either is missing.
  if (!tblNOTAS_FISCAIS.findKey(nota)) return false;
  return tblITENS_DA_NOTA_FISCAL.findKey(nota << tblITENSNFDEVOL.fieldByName(Produto).value());
}

QString Devolucoes::GeraArquivo(const QString& pasta) {
  if (!TemSolicitacao()) return {};
  const QDateTime agora = Agora();
  const DataSet& d = tblDEVOLUCAO;
  const qint64 solicitacao = campo(d, "SOLICITACAO").asLargeInt();
  QStringList itens;
  qint64 quantidade = 0;
  int filial = 0;
  qint64 loja = 0;
  Table& i = tblITENSNFDEVOL;
  // filial and loja end up with the values of the last returned row; with no rows they stay 0 and
  // only the header is written.
  for (i.first(); !i.eof(); i.next()) {
    filial = campo(i, "CODIGO_DA_ENT_COMERCIAL_1").asInteger();
    loja = campo(i, "CODIGO_DA_ENT_COMERCIAL_2").asLargeInt();
    quantidade += campo(i, "QUANTIDADE_DEVOL").asInteger();
    itens << registroItem(i, solicitacao);
  }
  // The cursor goes back to the first returned row after the walk.
  i.first();
  // Header record of type "0": request, branch and store zero-filled, a fixed field, the time as
  // ddMMyyyyHHmmss, the total quantity in 9 digits, the request totals in cents, "N", a number
  // from GeraNumeroUnico and a closing text.
  const QString cabecalho =
      QStringLiteral("0") + zeros(solicitacao, 10) + zeros(filial, 7) + zeros(loja, 7) + QStringLiteral("0000000011") +
      agora.toString(QStringLiteral("ddMMyyyyHHmmss")) + zeros(quantidade, 9) +
      centavos(campo(d, "VALOR_TOTAL_PRODUTOS").asFloat(), 14) + centavos(campo(d, "VALOR_BASE_ST").asFloat(), 14) +
      centavos(campo(d, "VALOR_ST").asFloat(), 12) + centavos(campo(d, "BASE_DE_CALCULO_ICMS").asFloat(), 14) +
      centavos(campo(d, "VALOR_ICMS").asFloat(), 14) + centavos(descontos(d), 14) +
      centavos(campo(d, "VALOR_TOTAL_NOTA").asFloat(), 14) + QStringLiteral("N") +
      GeraNumeroUnico(QStringLiteral("005"), agora) + QStringLiteral("Teste de devolucao...");
  // The name is pasta followed directly by "devol" and the time, so pasta must end with a
  // separator; lines are joined with CR LF, end with one, and are encoded as Latin-1.
  return gravaNovo(pasta + QStringLiteral("devol") + agora.toString(QStringLiteral("yyyyMMdd_HHmmss")),
                   (QStringList{cabecalho} + itens).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}
