/*
 * Edits the order being worked on and its items in the offline database, and keeps the list
 * ItensDoPedido in step with what was written. Every item change first passes validaItem or
 * PedidoAlteravel, which put the order table's cursor on chave_ and refuse closed orders.
 * gravaItem then runs the item write and the totals update, saves the order table, and undoes both
 * cursors on failure. Creating or copying an order and applying the negotiated promotion run in
 * explicit transactions on dtbsOffLine. Carrega sets chave_ and NumeroPedidoAtual, which the item
 * operations rely on, so it must run after the order cursor moves.
 */
#include "desk/comum/PedidoAtual.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/EnvioEmDuvida.h"
#include "core/ImportacaoEmCurso.h"
#include "core/PedidoEmTransmissao.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/LinhaProduto.h"

namespace {
// Semicolon-separated key fields for locate, in the same order as the three values posicionaPedido
// passes with them.
const QString CamposChave = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO");
constexpr double MaiorQuantidade = 9999999;  // above it a typed number is a barcode

// Looks up a field by a Latin-1 literal name. A const cursor still yields a writable Field, which
// defineItem relies on when it writes through a const Table.
Field& campo(const DataSet& t, const char* nome) { return t.fieldByName(QLatin1String(nome)); }

// An empty or non-positive discount leaves the value whole.
double liquido(double bruto, double desconto) { return desconto > 0 ? bruto * (1 - desconto / 100) : bruto; }

// "*" counts the same as an empty code: either way the item carries no promotion.
bool semPromocao(const QString& promocao) { return promocao.isEmpty() || promocao == QLatin1String("*"); }

void informa(const QString& texto) { MostraMensagem(QString(), texto, mtInformation, mbOK); }

bool mesmoTexto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Binds the three parameters that OndeChave names. Every query here built with OndeChave needs
// this call before open or execSQL.
void ligaChave(Query& q, const ChavePedido& pedido) {
  q.setParam(QStringLiteral("FILIAL"), pedido.filial);
  q.setParam(QStringLiteral("LOJA"), pedido.loja);
  q.setParam(QStringLiteral("NUMERO"), pedido.numero);
}

// Starts with a space so that it can be appended straight after a table name.
const QString OndeChave = QStringLiteral(" where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"
                                         "   and NUMERO_DO_PEDIDO = :NUMERO");
}  // namespace

PedidoAtual::PedidoAtual(DadosPrincipal& dados) : dados_(dados) {}

QString PedidoAtual::EntradaItem(qint64 produto, const QString& quantidade, const QString& promocao,
                                 const QString& desconto) {
  // For example, product 123, quantity "5", promotion "P1" and discount "10" give "123=5|P1|10".
  // tiraEntrada later finds this entry by its "123=" prefix.
  return QString::number(produto) + '=' + quantidade + '|' + promocao + '|' + desconto;
}

// Item operations -------------------------------------------------------------------------------

bool PedidoAtual::PedidoAlteravel() {
  // NumeroPedidoAtual is 0 when Carrega found no order, so there is nothing to change.
  if (NumeroPedidoAtual <= 0) {
    informa(QStringLiteral("Você precisa selecionar ou criar um pedido"));
    return false;
  }
  if (RecusaDuranteImportacao()) return false;
  try {
    // Puts the order cursor on chave_ before the checks, so the item writes that follow find the
    // order row under it. A missing order throws and is reported by the catch below.
    posicionaPedido();
    return !recusaFechado(chave_);
  } catch (const std::exception& e) {
    MostraMensagem(QString(), MotivoDaFalha(e), mtError, mbOK);
    return false;
  }
}

bool PedidoAtual::RecusaTomado(const ChavePedido& pedido) {
  if (PedidoEmTransmissao::Tomado(pedido.filial, pedido.loja, pedido.numero)) {
    informa(QStringLiteral("O pedido está sendo transmitido"));
    return true;
  }
  // The distributor may hold it as it went: changed now, it would not be what was ordered.
  if (PedidoEmDuvida(PastaPrograma() + QStringLiteral("Arquivos/"), pedido.filial, pedido.loja, pedido.numero)) {
    informa(QStringLiteral("Você não pode alterar nem excluir um pedido cujo envio ficou em dúvida\r"
                           "A próxima transmissão confere se a NORVA o recebeu"));
    return true;
  }
  return false;
}

// An order being sent, in doubt, sent or deleted stays as it went: told, and true. Its stored rows
// decide, never a cursor's copy of them: the session records the send date through cursors of its own.
bool PedidoAtual::recusaFechado(const ChavePedido& pedido) {
  // Orders taken by a session or in doubt are refused before any query runs.
  if (RecusaTomado(pedido)) return true;
  Query envio(dados_.dtbsOffLine);
  envio.setSQL(QStringLiteral("select count(*) from PEDIDOS_DE_VENDA") + OndeChave +
               QStringLiteral(" and DATA_ENVIO_DO_PEDIDO is not null"));
  ligaChave(envio, pedido);
  envio.open();
  // Any stored row with a send date is enough to refuse.
  if (envio.field(0).asLargeInt() > 0) {
    informa(QStringLiteral("Você não pode alterar um pedido já enviado\rVocê deve criar outro pedido"));
    return true;
  }
  // Deleted means the order has the status row "Pedido excluído".
  if (excluido(pedido)) {
    informa(QStringLiteral("Você não pode alterar um pedido excluído\rVocê deve criar outro pedido"));
    return true;
  }
  return false;
}

// The current order under the order table's cursor; its scroll handler would load it again.
void PedidoAtual::posicionaPedido() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // The cursor is already on the current order, so locate is skipped. An empty table always goes
  // on to locate, which then fails and throws.
  if (!pedidos.isEmpty() && ChaveDaLinha() == chave_) return;
  // The scroll handler is detached while locate moves the cursor, so the window's state is not
  // reloaded. It is put back right after, whether or not the order was found.
  const auto rolagem = std::exchange(pedidos.afterScroll, nullptr);
  const bool achou = pedidos.locate(CamposChave, {chave_.filial, chave_.loja, chave_.numero});
  pedidos.afterScroll = rolagem;
  if (!achou)
    throw std::runtime_error(QStringLiteral("O pedido %1 não está entre os pedidos da loja selecionada")
                                 .arg(chave_.numero)
                                 .toStdString());
}

bool PedidoAtual::validaItem(const LinhaProduto& produto, double quantidade, const QString& promocao,
                             const QString& desconto, DescontoLido& lido) {
  if (produto.Vazia()) {
    informa(QStringLiteral("O cadastro de produtos está vazio: não há produto para incluir no pedido"));
    return false;
  }
  // Written as a negation so that a NaN quantity, which fails every comparison, is refused too.
  // For example, 2.5 fails the floor test and 10000000 fails the upper bound.
  if (!(quantidade >= 1 && quantidade <= MaiorQuantidade && quantidade == std::floor(quantidade))) {
    MostraMensagem(QStringLiteral("Quantidade solicitada"),
                   QStringLiteral("A quantidade deve ser um número inteiro entre 1 e 9999999"), mtWarning, mbOK);
    return false;
  }
  // Reset so that the discount stays blank unless it is parsed below.
  lido = {};
  // A discount is read only with a real promotion. Without one, or when the discount is left
  // empty, lido stays blank with valor 0, so liquido keeps the gross value.
  if (!semPromocao(promocao) && !desconto.trimmed().isEmpty()) {
    if (!ConverteNumero(desconto, lido.valor)) {
      MostraMensagem(QString(), QStringLiteral("Desconto inválido: ") + desconto, mtWarning, mbOK);
      return false;
    }
    lido.blank = false;
  }
  // Runs last, so the order is positioned and checked only for input that is already valid.
  return PedidoAlteravel();
}

// The writes of `escrita` and the order's totals become durable together, or not at all.
template <typename Escrita>
bool PedidoAtual::gravaItem(Escrita escrita) {
  Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  try {
    // escrita writes the item and calls somaTotais. SalvaTabela on the orders then makes both
    // durable.
    escrita(itens, pedidos);
    SalvaTabela(pedidos);
    return true;
  } catch (const std::exception& e) {
    // Errors while undoing are swallowed, so the reason shown is the original failure's.
    try {
      itens.cancel();
      pedidos.cancel();
      dados_.dtbsOffLine.rollback();
    } catch (const std::exception&) {
    }
    MostraMensagem(QString(), QStringLiteral("Ocorreu o seguinte erro ao gravar o item do pedido:\r") + MotivoDaFalha(e),
                   mtError, mbOK);
    return false;
  }
}

void PedidoAtual::defineItem(const LinhaProduto& produto, double quantidade, const QString& promocao,
                             const DescontoLido& desconto) {
  const Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  // validaItem has already made the quantity whole, so the cast loses nothing.
  campo(itens, "QUANTIDADE_SOLICITADA").setValue(qint64(quantidade));
  // The stored total is the factory price times the quantity: 12.5 × 4 gives 50.
  campo(itens, "PRECO_TOTAL_ITEM_SOLICITA").setAsFloat(produto.PrecoFabrica() * quantidade);
  Field& codigo = campo(itens, "CODIGO_DA_PROM_SOLICITADA");
  Field& percentual = campo(itens, "DESCONTO_PROMOCAO_SOLIC");
  // Without a promotion both fields are cleared, even a discount the user typed.
  if (semPromocao(promocao)) {
    codigo.clear();
    percentual.clear();
    return;
  }
  codigo.setAsString(promocao);
  if (desconto.blank) percentual.clear();
  else percentual.setAsFloat(desconto.valor);
}

void PedidoAtual::somaTotais(qint64 itens, qint64 unidades, double bruto, double liquido) {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // Edits the row under the order cursor, which PedidoAlteravel placed on the current order.
  pedidos.edit();
  Field& quantidade = campo(pedidos, "QUANTIDADE_ITENS");
  Field& soma = campo(pedidos, "UNIDADES_ITENS");
  Field& total = campo(pedidos, "VALOR_TOTAL_DO_PEDIDO");
  Field& valorLiquido = campo(pedidos, "VALOR_LIQUIDO_DO_PEDIDO");
  // Adds deltas to the stored totals rather than setting them. An insert passes 1 item, an update
  // 0, and a removal -1 with negated amounts.
  quantidade.setValue(quantidade.asLargeInt() + itens);
  soma.setValue(soma.asLargeInt() + unidades);
  total.setAsFloat(total.asFloat() + bruto);
  valorLiquido.setAsFloat(valorLiquido.asFloat() + liquido);
  pedidos.post();
}

bool PedidoAtual::InsereItemPedido(const LinhaProduto& produto, double Quantidade, const QString& Promocao,
                                   const QString& Desconto) {
  DescontoLido lido;
  if (!validaItem(produto, Quantidade, Promocao, Desconto, lido)) return false;
  const bool gravou = gravaItem([&](Table& itens, Table& pedidos) {
    itens.insert();
    campo(itens, "CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(chave_.filial);
    campo(itens, "CODIGO_DA_ENT_COMERCIAL_2").setValue(chave_.loja);
    campo(itens, "NUMERO_DO_PEDIDO").setValue(chave_.numero);
    // The generation date comes from the order row under the cursor, so that row must be the
    // current order.
    campo(itens, "DATA_GERACAO_DO_PEDIDO").setValue(campo(pedidos, "DATA_GERACAO_DO_PEDIDO").value());
    campo(itens, "CODIGO_DO_PRODUTO").setValue(produto.CodigoProduto());
    campo(itens, "CODIGO_DE_BARRAS").setAsString(produto.CodigoDeBarras());
    campo(itens, "QUANTIDADE_ATENDIDA").setAsInteger(0);
    campo(itens, "DESCRICAO_DO_PRODUTO").setAsString(produto.DescricaoProduto());
    defineItem(produto, Quantidade, Promocao, lido);
    itens.post();
    const double bruto = produto.PrecoFabrica() * Quantidade;
    // For example, price 20, quantity 10 and discount 15 give a gross of 200 and a net of 170.
    somaTotais(1, qint64(Quantidade), bruto, liquido(bruto, lido.valor));
  });
  // The entry holds the quantity as a whole number, and the promotion and discount as typed.
  if (gravou) poeEntrada(EntradaItem(produto.CodigoProduto(), QString::number(qint64(Quantidade)), Promocao, Desconto));
  return gravou;
}

// The old values come from the stored item: a price changed since by a newer catalogue must
// not move the order's totals away from its items.
bool PedidoAtual::AtualizaItemPedido(const LinhaProduto& produto, double Quantidade, const QString& Promocao,
                                     const QString& Desconto) {
  DescontoLido lido;
  if (!validaItem(produto, Quantidade, Promocao, Desconto, lido)) return false;
  bool achou = false;
  const bool gravou = gravaItem([&](Table& itens, Table&) {
    // A product with no item in the order writes nothing. achou stays false, and the method
    // returns false without a message.
    achou = achaItem(produto);
    if (!achou) return;
    // Read before edit, so the old amounts are the stored ones.
    const Totais antes = itemGravado();
    itens.edit();
    defineItem(produto, Quantidade, Promocao, lido);
    itens.post();
    const double bruto = produto.PrecoFabrica() * Quantidade;
    // For example, quantity 5 becomes 8 at price 10 with a 10% discount, where the stored values
    // were 50 gross and 45 net. The deltas are 0 items, 3 units, 30 gross and 72 − 45 = 27 net.
    somaTotais(0, qint64(Quantidade) - antes.unidades, bruto - antes.bruto, liquido(bruto, lido.valor) - antes.liquido);
  });
  if (!gravou || !achou) return false;
  // The old entry is removed first. poeEntrada skips only an identical text, so a changed quantity
  // would otherwise leave two entries for the product.
  tiraEntrada(produto.CodigoProduto());
  poeEntrada(EntradaItem(produto.CodigoProduto(), QString::number(qint64(Quantidade)), Promocao, Desconto));
  return true;
}

bool PedidoAtual::RemoveItemPedido(const LinhaProduto& produto) {
  // Removal skips validaItem: only the product and order checks apply.
  if (produto.Vazia() || !PedidoAlteravel()) return false;
  bool achou = false;
  const bool gravou = gravaItem([&](Table& itens, Table&) {
    achou = achaItem(produto);
    if (!achou) return;
    // Read before deleteRecord, while the item is still under the cursor.
    const Totais antes = itemGravado();
    itens.deleteRecord();
    somaTotais(-1, -antes.unidades, -antes.bruto, -antes.liquido);
  });
  if (!gravou || !achou) return false;
  tiraEntrada(produto.CodigoProduto());
  return true;
}

bool PedidoAtual::achaItem(const LinhaProduto& produto) {
  // The items' key order is branch, store, order number, product.
  return dados_.tblITENS_DOS_PEDIDOS_DE_VENDA.findKey({chave_.filial, chave_.loja, chave_.numero, produto.CodigoProduto()});
}

// What the item under the items cursor adds to its order's totals.
PedidoAtual::Totais PedidoAtual::itemGravado() const {
  const Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  const double bruto = campo(itens, "PRECO_TOTAL_ITEM_SOLICITA").asFloat();
  return {1, campo(itens, "QUANTIDADE_SOLICITADA").asLargeInt(), bruto,
          liquido(bruto, campo(itens, "DESCONTO_PROMOCAO_SOLIC").asFloat())};
}

void PedidoAtual::poeEntrada(const QString& entrada) {
  // Compares without regard to case, the same way mesmoTexto does, so the list stays sorted as
  // ItensDoPedido promises.
  const auto antes = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  const auto pos = std::lower_bound(itens_.begin(), itens_.end(), entrada, antes);
  // An identical text already in the list adds nothing, so repeated loads do not duplicate
  // entries.
  if (pos != itens_.end() && mesmoTexto(*pos, entrada)) return;
  itens_.insert(pos, entrada);
}

void PedidoAtual::tiraEntrada(qint64 produto) {
  // The "=" stops product 12 from matching an entry of product 123. Only the first matching entry
  // is removed.
  const QString nome = QString::number(produto) + '=';
  const auto pos = std::find_if(itens_.begin(), itens_.end(),
                                [&](const QString& e) { return e.startsWith(nome, Qt::CaseInsensitive); });
  if (pos != itens_.end()) itens_.erase(pos);
}

// Negotiated promotion --------------------------------------------------------------------------

bool PedidoAtual::AplicaPromocaoNegociada(const QString& Codigo, ModoPromocaoNegociada Modo) {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // Works on the order under the cursor, not on chave_. An inactive or empty table, or a running
  // import, writes nothing.
  if (!pedidos.active() || pedidos.isEmpty() || RecusaDuranteImportacao()) return false;
  Database& banco = dados_.dtbsOffLine;
  try {
    const ChavePedido pedido = ChaveDaLinha();
    // The refusal comes before the transaction starts, so a refused order leaves no transaction
    // open.
    if (recusaFechado(pedido)) return false;
    banco.startTransaction();
    gravaPromocaoNegociada(pedido, Codigo, Modo);
    banco.commit();
  } catch (const std::exception& e) {
    try {
      pedidos.cancel();
      banco.rollback();
    } catch (const std::exception&) {
    }
    MostraMensagem(QString(), QStringLiteral("Ocorreu o seguinte erro ao aplicar a promoção negociada:\r") + MotivoDaFalha(e),
                   mtError, mbOK);
    return false;
  }
  Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  // The update went through a query, so the items cursor is refreshed to show the new codes and
  // the cleared discounts.
  if (itens.active()) itens.refresh();
  return true;
}

// The changed items lose their requested discount, so the order's net value moves with them.
void PedidoAtual::gravaPromocaoNegociada(const ChavePedido& pedido, const QString& codigo, ModoPromocaoNegociada modo) {
  Query atualiza(dados_.dtbsOffLine);
  atualiza.setSQL(QStringLiteral("update ITENS_DOS_PEDIDOS_DE_VENDA set CODIGO_DA_PROM_SOLICITADA = :CODIGO,"
                                 " DESCONTO_PROMOCAO_SOLIC = null") + OndeChave);
  // SemPromocao changes only items without a code and ComPromocao only items with one. Any other
  // mode changes every item of the order.
  if (modo == ModoPromocaoNegociada::SemPromocao) atualiza.addSQL(QStringLiteral(" and CODIGO_DA_PROM_SOLICITADA is null "));
  if (modo == ModoPromocaoNegociada::ComPromocao) atualiza.addSQL(QStringLiteral(" and CODIGO_DA_PROM_SOLICITADA is not null "));
  ligaChave(atualiza, pedido);
  // An empty code is stored as null.
  atualiza.setParam(QStringLiteral("CODIGO"), codigo.isEmpty() ? QVariant() : QVariant(codigo));  // empty is blank
  atualiza.execSQL();

  Query soma(dados_.dtbsOffLine);
  // The net sum mirrors liquido: a positive discount reduces the price, and any other value keeps
  // it. coalesce gives totals of 0 for an order with no items.
  soma.setSQL(QStringLiteral("select count(*), coalesce(sum(QUANTIDADE_SOLICITADA), 0), coalesce(sum(PRECO_TOTAL_ITEM_SOLICITA), 0),"
                             " coalesce(sum(case when DESCONTO_PROMOCAO_SOLIC > 0 then PRECO_TOTAL_ITEM_SOLICITA *"
                             " (1 - DESCONTO_PROMOCAO_SOLIC / 100.0) else PRECO_TOTAL_ITEM_SOLICITA end), 0)"
                             " from ITENS_DOS_PEDIDOS_DE_VENDA") + OndeChave);
  ligaChave(soma, pedido);
  soma.open();
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // The totals are set outright from the sums, not added as somaTotais does.
  pedidos.edit();
  campo(pedidos, "QUANTIDADE_ITENS").setValue(soma.field(0).asLargeInt());
  campo(pedidos, "UNIDADES_ITENS").setValue(soma.field(1).asLargeInt());
  campo(pedidos, "VALOR_TOTAL_DO_PEDIDO").setAsFloat(soma.field(2).asFloat());
  campo(pedidos, "VALOR_LIQUIDO_DO_PEDIDO").setAsFloat(soma.field(3).asFloat());
  pedidos.post();
}

// Orders ----------------------------------------------------------------------------------------

bool PedidoAtual::GravaPedido(int Filial, qint64 Loja, qint64 NumeroOrigem, qint64& NumeroNovo) {
  Database& banco = dados_.dtbsOffLine;
  // NovoNumeroPedido hands the number back as a double, which is converted to qint64 for the key.
  double numero = 0;
  const QString erro = NovoNumeroPedido(banco, Filial, double(Loja), numero);
  if (!erro.isEmpty()) {
    MostraMensagem(QString(), QStringLiteral("Ocorreu o seguinte erro ao buscar a seqüência do próximo pedido:\r") + erro,
                   mtError, mbOK);
    return false;
  }
  const ChavePedido novo{Filial, Loja, qint64(numero)};
  // The copy's tables close on the way: only an explicit transaction outlives them.
  try {
    banco.startTransaction();
    // One timestamp serves the header, the copied items and the status row's generation date. The
    // status row's own time is read from Agora again.
    const QDateTime criacao = Agora();
    // A nonzero NumeroOrigem copies that order, and the copy keeps the source's negotiated code. A
    // new empty order takes PedidoNegociado.
    if (NumeroOrigem) copiaPedido({Filial, Loja, NumeroOrigem}, novo, criacao);
    else insereCabecalho(novo, criacao, PedidoNegociado, {});
    const QString status = GravaStatusPedido(banco, Filial, QStringLiteral("Pedido criado"), double(Loja), numero, Agora(),
                                             criacao);
    // A failed status write throws, so the catch rolls back the new order as well.
    if (!status.isEmpty()) throw std::runtime_error(status.toStdString());
    banco.commit();
  } catch (const std::exception& e) {
    try {
      dados_.tblPEDIDOS_DE_VENDA.cancel();
      banco.rollback();
    } catch (const std::exception&) {
    }
    // The failure is logged, not shown to the user.
    GravaLog(QStringLiteral("Erro ao criar o pedido %1: %2").arg(novo.numero).arg(TextoDaFalha(e)));
    return false;
  }
  // The key and number change only after commit, so a failed creation leaves the current order as
  // it was.
  NumeroNovo = novo.numero;
  NumeroPedidoAtual = novo.numero;
  chave_ = novo;
  return true;
}

void PedidoAtual::insereCabecalho(const ChavePedido& novo, const QDateTime& criacao, const QString& negociado,
                                  const Totais& totais) {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  pedidos.insert();
  campo(pedidos, "CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(novo.filial);
  campo(pedidos, "CODIGO_DA_ENT_COMERCIAL_2").setValue(novo.loja);
  campo(pedidos, "NUMERO_DO_PEDIDO").setValue(novo.numero);
  campo(pedidos, "DATA_GERACAO_DO_PEDIDO").setAsDateTime(criacao);
  campo(pedidos, "QUANTIDADE_ITENS").setValue(totais.itens);
  campo(pedidos, "UNIDADES_ITENS").setValue(totais.unidades);
  campo(pedidos, "VALOR_TOTAL_DO_PEDIDO").setAsFloat(totais.bruto);
  campo(pedidos, "VALOR_LIQUIDO_DO_PEDIDO").setAsFloat(totais.liquido);
  campo(pedidos, "UNIDADES_ITENS_ATENDIDOS").setAsInteger(0);
  campo(pedidos, "PEDIDO_NEGOCIADO").setAsString(negociado);
  pedidos.post();
}

// The copy carries the requested items without what the distributor answered and without the
// requested discounts, so its net value is its gross value; it keeps the source's negotiated code.
void PedidoAtual::copiaPedido(const ChavePedido& origem, const ChavePedido& novo, const QDateTime& criacao) {
  Database& banco = dados_.dtbsOffLine;
  const QVariantList chave{origem.filial, origem.loja, origem.numero};
  // These cursors belong to this method, so the window's cursors do not move. They close when the
  // method returns.
  Table cabecalho(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  cabecalho.open();
  if (!cabecalho.findKey(chave))
    throw std::runtime_error(QStringLiteral("O pedido %1 não foi encontrado").arg(origem.numero).toStdString());
  const QString negociado = campo(cabecalho, "PEDIDO_NEGOCIADO").asString();
  cabecalho.close();

  Table fonte(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  // The range limits the source cursor to the items of the source order.
  fonte.setRange(chave, chave);
  fonte.open();
  Table copia(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  copia.open();
  Totais totais;
  for (fonte.first(); !fonte.eof(); fonte.next()) {
    // Products served but not asked for came with the distributor's answer: the store did not order them.
    if (campo(fonte, "QUANTIDADE_SOLICITADA").asFloat() <= 0) continue;
    copia.insert();
    // Copies field by field by position. Both cursors open the same table, so the positions match.
    for (int i = 0; i < fonte.fieldCount(); ++i) copia.field(i).setValue(fonte.field(i).value());
    // Only the order number changes in the key. Branch and store stay the source's, which
    // GravaPedido passes equal to the new order's.
    campo(copia, "NUMERO_DO_PEDIDO").setValue(novo.numero);
    for (const char* atendido : {"QUANTIDADE_ATENDIDA", "CODIGO_DA_PROM_ATENDIDA", "PRECO_TOTAL_ITEM_ATENDIDO",
                                 "MOTIVO_NAO_ATENDIMENTO", "DESCONTO_FINANCEIRO", "DESCONTO_CLIENTE",
                                 "DESCONTO_PROMOCAO_SOLIC", "DESCONTO_PROMOCAO_ATEND"})
      campo(copia, atendido).clear();
    campo(copia, "DATA_GERACAO_DO_PEDIDO").setAsDateTime(criacao);
    copia.post();
    totais.itens += 1;
    // The totals are read from the copy after post, so they match what was written.
    totais.unidades += campo(copia, "QUANTIDADE_SOLICITADA").asLargeInt();
    totais.bruto += campo(copia, "PRECO_TOTAL_ITEM_SOLICITA").asFloat();
    // The net value equals the gross because the discount field was cleared above.
    totais.liquido += campo(copia, "PRECO_TOTAL_ITEM_SOLICITA").asFloat();
  }
  // The header is inserted last, with the totals summed from the copied items.
  insereCabecalho(novo, criacao, negociado, totais);
}

QString PedidoAtual::ExcluiPedidoDeCompra(const ChavePedido& pedido, const QDateTime& DataGeracao) {
  // Only the status row is written; the order and its items stay stored.
  const QString erro = GravaStatusPedido(dados_.dtbsOffLine, pedido.filial, QStringLiteral("Pedido excluído"),
                                         double(pedido.loja), double(pedido.numero), Agora(), DataGeracao);
  Table& status = dados_.tblSTATUS_EM_PEDIDOS;
  // Refreshed even when writing failed.
  if (status.active()) status.refresh();
  return erro;
}

// Current order -----------------------------------------------------------------------------------

ChavePedido ChavePedido::DaLinha(const DataSet& pedidos) {
  return {campo(pedidos, "CODIGO_DA_ENT_COMERCIAL_1").asInteger(), campo(pedidos, "CODIGO_DA_ENT_COMERCIAL_2").asLargeInt(),
          campo(pedidos, "NUMERO_DO_PEDIDO").asLargeInt()};
}

ChavePedido PedidoAtual::ChaveDaLinha() const { return ChavePedido::DaLinha(dados_.tblPEDIDOS_DE_VENDA); }

bool PedidoAtual::LeExclusao() {
  // Kept in PedidoExcluido for the window to read.
  PedidoExcluido = excluido(ChaveDaLinha());
  return PedidoExcluido;
}

bool PedidoAtual::excluido(const ChavePedido& pedido) {
  return PedidoTemStatus(dados_.dtbsOffLine, pedido.filial, double(pedido.loja), double(pedido.numero),
                         QStringLiteral("Pedido excluído"));
}

// Details are read again: the order cursor's scroll handler runs before they follow it.
QString PedidoAtual::UltimoStatus() {
  Table& status = dados_.tblSTATUS_EM_PEDIDOS;
  if (!status.active()) return {};
  status.refresh();
  // The row last in the status cursor's order is taken as the latest status.
  status.last();
  return campo(status, "CODIGO_DO_STATUS").asString();
}

void PedidoAtual::Carrega() {
  // Cleared first, so an empty order table leaves no items listed.
  itens_.clear();
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  if (!pedidos.active() || pedidos.isEmpty()) {
    // No order under the cursor: the current order is reset, and NumeroPedidoAtual 0 makes
    // PedidoAlteravel refuse.
    chave_ = {};
    NumeroPedidoAtual = 0;
    PedidoNegociado.clear();
    return;
  }
  Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  // An inactive items cursor leaves the list empty, but the order still becomes current.
  if (itens.active()) {
    itens.refresh();
    // Refreshed first, so the list reflects what is stored now.
    for (itens.first(); !itens.eof(); itens.next())
      poeEntrada(EntradaItem(campo(itens, "CODIGO_DO_PRODUTO").asLargeInt(),
                             campo(itens, "QUANTIDADE_SOLICITADA").asString(),
                             campo(itens, "CODIGO_DA_PROM_SOLICITADA").asString(),
                             campo(itens, "DESCONTO_PROMOCAO_SOLIC").asString()));
    // Puts the items cursor back on the first item after the walk.
    itens.first();
  }
  chave_ = ChaveDaLinha();
  NumeroPedidoAtual = chave_.numero;
  PedidoNegociado = campo(pedidos, "PEDIDO_NEGOCIADO").asString();
}
