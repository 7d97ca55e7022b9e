/*
 * Reads and writes a store's promotions, order numbers, order statuses and products through Query
 * and Table. Product lookups go to a table named PRODUTOS followed by the store's state, taken
 * from CLIENTES. They give a blank value when that table or the row is missing. The promotion,
 * order-number and status-writing functions catch failures and return their text, empty on
 * success.
 */
#include "core/Consultas.h"

#include <QRegularExpression>
#include <QSet>

#include "core/AcessoBanco.h"
#include "core/Formatos.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"

namespace {
// Two decimals are always shown and the integer part is grouped by thousands.
const QString FormatoValor = QStringLiteral("###,##0.00");

// The first row's first column; blank when there is no row or the lookup fails.
QVariant primeiroValor(Query& consulta) {
  try {
    consulta.open();
    return consulta.isEmpty() ? QVariant() : consulta.field(0).value();
  } catch (const std::exception&) {
    return {};
  }
}

// The state is two letters A-Z or empty, so pasting it into the table name is safe.
QString tabelaProdutos(Database& Banco, double Loja) { return QStringLiteral("PRODUTOS") + UFDaLoja(Banco, Loja); }

QString valor(const Field& campo) { return QStringLiteral("R$ ") + FormataFloat(FormatoValor, campo.asFloat()); }

// Layout "product=promotion|discount%|R$ minimum value|minimum quantity". The text before "=" is
// the product code.
QString linhaItem(const Query& q) {
  return q.fieldByName(QStringLiteral("codigo_do_produto")).asString() + '=' +
         q.fieldByName(QStringLiteral("codigo_da_promocao")).asString() + '|' +
         q.fieldByName(QStringLiteral("PERCENTUAL_DE_DESCONTO")).asString() + QStringLiteral("%|") +
         valor(q.fieldByName(QStringLiteral("VALOR_MINIMO"))) + '|' +
         q.fieldByName(QStringLiteral("QUANTIDADE_MINIMA")).asString();
}

// Layout "promotion=end date|description|R$ minimum value". temNome finds an entry by the code
// before "=".
QString linhaPromocao(const Query& q) {
  return q.fieldByName(QStringLiteral("codigo_da_promocao")).asString() + '=' +
         q.fieldByName(QStringLiteral("DATA_FINAL_DA_PROMOCAO")).asString() + '|' +
         q.fieldByName(QStringLiteral("descricao_da_promocao")).asString() + '|' +
         valor(q.fieldByName(QStringLiteral("VALOR_MINIMO_PROMOCAO")));
}

// The "=" added to the prefix keeps code 1 from matching a line keyed 12.
bool temNome(const QStringList& lista, const QString& nome) {
  const QString prefixo = nome + '=';
  for (const QString& linha : lista)
    if (linha.startsWith(prefixo)) return true;
  return false;
}

void ligaLoja(Query& q, int Filial, double Loja) {
  q.setParam(QStringLiteral("FILIAL"), Filial);
  q.setParam(QStringLiteral("LOJA"), Loja);
}
}  // namespace

QString CarregaPromocoesVigentes(Database& Banco, QStringList& ItensEmPromocao, QStringList& PromocoesAtivas,
                                 double Loja) {
  Query q(Banco);
  try {
    q.setSQL(QStringLiteral(
        "select ip.codigo_do_produto       ,ip.codigo_da_promocao       ,pa.descricao_da_promocao"
        "       ,ip.PERCENTUAL_DE_DESCONTO       ,pa.VALOR_MINIMO_PROMOCAO       ,ip.VALOR_MINIMO"
        "       ,ip.QUANTIDADE_MINIMA       ,ip.DATA_FINAL_DA_PROMOCAO   from PROMOCOES PA"
        "       ,ITENS_PROMOCAO    IP  where ((PA.DATA_FINAL_DA_PROMOCAO is null) or"
        "         (PA.DATA_FINAL_DA_PROMOCAO >= :HOJE))    and PA.CODIGO_DO_CLIENTE = :LOJA"
        "   and IP.CODIGO_DA_PROMOCAO = PA.CODIGO_DA_PROMOCAO  order by ip.codigo_do_produto "
        "         ,ip.codigo_da_promocao"));
    // A promotion with no end date, or one ending today or later, counts as current.
    q.setParam(QStringLiteral("HOJE"), QDate::currentDate());
    q.setParam(QStringLiteral("LOJA"), Loja);
    q.open();
    // The lists are cleared only after the query opens. A query that fails to open leaves the
    // caller's previous lists as they were.
    ItensEmPromocao.clear();
    PromocoesAtivas.clear();
    // Items join the promotions by code alone: a promotion that several stores take brings one
    // row per store, and the list keeps one entry per text.
    QSet<QString> itens;
    // Rows come sorted by product, then by promotion, so ItensEmPromocao keeps that order.
    for (q.first(); !q.eof(); q.next()) {
      const QString item = linhaItem(q);
      if (!itens.contains(item)) {
        itens.insert(item);
        ItensEmPromocao << item;
      }
      // Each promotion is listed once, from the first row that names it.
      if (!temNome(PromocoesAtivas, q.fieldByName(QStringLiteral("codigo_da_promocao")).asString()))
        PromocoesAtivas << linhaPromocao(q);
    }
  } catch (const std::exception& e) {
    return TextoDaFalha(e);
  }
  return {};
}

// Takes the text before the first "-", trimmed, as the branch name: "Centro - 12" looks up
// "Centro". Text with no hyphen, or an unknown name, gives 0.
int CodigoFilial(const QString& Texto) {
  const int hifen = Texto.indexOf('-');
  const QString nome = hifen < 0 ? QString() : Texto.left(hifen).trimmed();
  for (const FilialDistribuidora& f : FiliaisDistribuidora())
    if (nome == f.nome) return f.codigo;
  return 0;
}

QString NovoNumeroPedido(Database& Banco, int Filial, double Loja, double& Numero) {
  // Numero stays 0 whenever a step throws.
  Numero = 0;
  try {
    Query q(Banco);
    q.setSQL(QStringLiteral("select NUMERO_DO_PEDIDO   from CLIENTES  where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL"
                            "   and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"));
    ligaLoja(q, Filial, Loja);
    q.open();
    // The next number is one past the customer's counter. With a counter of 41 this gives 42, but
    // if PEDIDOS_DE_VENDA already holds 50 for the store, 51 is used, so a counter that lags
    // behind never reuses a number.
    qint64 numero = q.field(0).asLargeInt() + 1;

    q.setSQL(QStringLiteral("select max(NUMERO_DO_PEDIDO) NUMERO_DO_PEDIDO   from PEDIDOS_DE_VENDA"
                            "  where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL   and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"));
    q.open();
    const qint64 maior = q.field(0).asLargeInt();
    if (maior >= numero) numero = maior + 1;
    q.close();

    q.setSQL(QStringLiteral("update CLIENTES    set NUMERO_DO_PEDIDO = :NUMERO where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL"
                            "   and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    // The counter now holds the number handed out, so the next call starts after it.
    q.execSQL();
    GravaLog(QStringLiteral("Pedido de numero %1 criado").arg(numero));
    // Numero is set only after the counter update succeeded.
    Numero = double(numero);
  } catch (const std::exception& e) {
    return TextoDaFalha(e);
  }
  return {};
}

// Appends and posts one row to an already open STATUS_EM_PEDIDOS table. Exceptions reach the
// caller; GravaStatusPedido saves the table with SalvaTabela afterwards.
void AnotaStatusPedido(Table& Status, int Filial, const QString& Codigo, double Loja, double Numero,
                       const QDateTime& Horario, const QDateTime& Criacao) {
  Status.insert();
  Status.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setAsInteger(Filial);
  Status.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsFloat(Loja);
  Status.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setAsFloat(Numero);
  Status.fieldByName(QStringLiteral("HORARIO")).setAsDateTime(Horario);
  Status.fieldByName(QStringLiteral("CODIGO_DO_STATUS")).setAsString(Codigo);
  Status.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(Criacao);
  Status.post();
}

QString GravaStatusPedido(Database& Banco, int Filial, const QString& Status, double Loja, double Numero,
                          const QDateTime& Horario, const QDateTime& Criacao) {
  Table t(Banco, QStringLiteral("STATUS_EM_PEDIDOS"));
  try {
    t.open();
    AnotaStatusPedido(t, Filial, Status, Loja, Numero, Horario, Criacao);
    SalvaTabela(t);
    t.close();
  } catch (const std::exception& e) {
    // The pending insert is discarded. A failure of the cancel itself is ignored, so the error
    // that is logged and returned is the first one.
    try {
      t.cancel();
    } catch (const std::exception&) {
    }
    const QString erro = TextoDaFalha(e);
    GravaLog(QStringLiteral("Erro ao gravar o status \"%1\" do pedido %2: %3")
                 .arg(Status, QString::number(qint64(Numero)), erro));
    return erro;
  }
  return {};
}

// True when at least one row with that status code exists for the order. Unlike the functions
// above, this one lets query exceptions reach the caller.
bool PedidoTemStatus(Database& Banco, int Filial, double Loja, double Numero, const QString& Status) {
  Query q(Banco);
  q.setSQL(QStringLiteral("select count(*) from STATUS_EM_PEDIDOS where CODIGO_DA_ENT_COMERCIAL_1 = :FILIAL"
                          "   and CODIGO_DA_ENT_COMERCIAL_2 = :LOJA and NUMERO_DO_PEDIDO = :NUMERO"
                          "   and CODIGO_DO_STATUS = :STATUS"));
  q.setParam(QStringLiteral("FILIAL"), Filial);
  q.setParam(QStringLiteral("LOJA"), Loja);
  q.setParam(QStringLiteral("NUMERO"), Numero);
  q.setParam(QStringLiteral("STATUS"), Status);
  q.open();
  return q.field(0).asLargeInt() > 0;
}

namespace {
// One field of the first product of the store's state table that meets the condition on :VALOR.
QVariant campoDoPrimeiro(Database& Banco, const QString& campo, const QString& condicao, const QVariant& valor,
                         double Loja) {
  // The field and the condition are pasted into the SQL; only the compared value goes as a
  // parameter. An empty state gives the table name "PRODUTOS" with nothing after it.
  Query q(Banco);
  q.setSQL(QStringLiteral("select ") + campo + QStringLiteral("   from ") + tabelaProdutos(Banco, Loja) +
           QStringLiteral(" where ") + condicao);
  q.setParam(QStringLiteral("VALOR"), valor);
  return primeiroValor(q);
}

QVariant campoDoProduto(Database& Banco, const QString& campo, const QString& Produto, double Loja) {
  return campoDoPrimeiro(Banco, campo, QStringLiteral("CODIGO_DO_PRODUTO=:VALOR"), Produto, Loja);
}

// Of the product whose barcode is those digits, however the catalogue wrote them: leading
// zeros, blanks around, 13 or 14 digits.
QVariant campoPorBarras(Database& Banco, const QString& campo, qint64 barras, double Loja) {
  // Blanks and leading zeros are stripped from the stored code, and the number is compared as its
  // decimal text. So a stored "0007891234567890" matches 7891234567890.
  return campoDoPrimeiro(Banco, campo, QStringLiteral("ltrim(trim(CODIGO_DE_BARRAS), '0')=:VALOR"),
                         QString::number(barras), Loja);
}
}  // namespace

QString CodigoDeBarras(Database& Banco, const QString& Produto, double Loja) {
  return campoDoProduto(Banco, QStringLiteral("CODIGO_DE_BARRAS"), Produto, Loja).toString();
}

QString DescricaoProduto(Database& Banco, const QString& Produto, const QString& CodigoBarras, double Loja) {
  if (!Produto.isEmpty()) return campoDoProduto(Banco, QStringLiteral("DESCRICAO_DO_PRODUTO"), Produto, Loja).toString();
  // The barcode is compared as a number; a text that is none finds nothing.
  bool numero = false;
  // toLongLong rejects any text that is not a whole number, so "789 123" or an empty text gives an
  // empty description without a query.
  const qint64 barras = CodigoBarras.trimmed().toLongLong(&numero);
  return numero ? campoPorBarras(Banco, QStringLiteral("DESCRICAO_DO_PRODUTO"), barras, Loja).toString() : QString();
}

std::optional<qint64> ProdutoDoCodigoDeBarras(Database& Banco, qint64 CodigoBarras, double Loja) {
  const QVariant produto = campoPorBarras(Banco, QStringLiteral("CODIGO_DO_PRODUTO"), CodigoBarras, Loja);
  // Null when no product matches or the lookup fails. A found code that is not numeric gives 0
  // from toLongLong.
  if (produto.isNull()) return std::nullopt;
  return produto.toLongLong();
}

double PrecoFabrica(Database& Banco, const QString& Produto, double Loja) {
  // A missing product or state table gives 0.0.
  return campoDoProduto(Banco, QStringLiteral("PRECO_FABRICA"), Produto, Loja).toDouble();
}

QString UFDaLoja(Database& Banco, double Loja) {
  // A blank STATUS is an active store.
  Query q(Banco);
  // When several active rows share the store code, the first one returned supplies the state.
  q.setSQL(QStringLiteral("select uf   from CLIENTES  where CODIGO_DA_ENT_COMERCIAL_2 = :LOJA"
                          "   and coalesce(STATUS, '')<>'D'"));
  q.setParam(QStringLiteral("LOJA"), Loja);
  // The product tables are named in upper case.
  const QString uf = primeiroValor(q).toString().toUpper();
  // Anything but exactly two letters, such as "S" or "SP1", yields an empty state, so no other
  // text can enter the table name built by tabelaProdutos.
  static const QRegularExpression duasLetras(QStringLiteral("^[A-Z]{2}$"));
  return duasLetras.match(uf).hasMatch() ? uf : QString();
}
