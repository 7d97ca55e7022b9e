#include "desk/pedidos/ValidacaoPedido.h"

#include <functional>

#include "core/Arredondamento.h"
#include "core/Consultas.h"
#include "core/Formatos.h"
#include "core/db/Query.h"

namespace {
// The order's items joined to the rules of the promotion each asks for, in the store's promotions.
const QString ItensComRegra = QStringLiteral(
    "from ITENS_DOS_PEDIDOS_DE_VENDA itpv, ITENS_PROMOCAO itpr"
    " where itpv.CODIGO_DA_ENT_COMERCIAL_1 = :ENT1 and itpv.CODIGO_DA_ENT_COMERCIAL_2 = :ENT2"
    "   and itpv.NUMERO_DO_PEDIDO = :NUMERO"
    "   and itpr.CODIGO_DO_CLIENTE = itpv.CODIGO_DA_ENT_COMERCIAL_2"
    "   and itpr.CODIGO_DA_PROMOCAO = itpv.CODIGO_DA_PROM_SOLICITADA"
    "   and itpr.CODIGO_DO_PRODUTO = itpv.CODIGO_DO_PRODUTO");
const QString DoPedido = QStringLiteral(
    "from ITENS_DOS_PEDIDOS_DE_VENDA where CODIGO_DA_ENT_COMERCIAL_1 = :ENT1"
    " and CODIGO_DA_ENT_COMERCIAL_2 = :ENT2 and NUMERO_DO_PEDIDO = :NUMERO");

// Every row of the query that `fica` keeps, as the texts of its fields; the columns `valores`
// hold amounts, shown to the cent.
QList<QStringList> linhas(Database& banco, const QString& sql, int ent1, qint64 ent2, qint64 numero,
                          const std::function<bool(const Query&)>& fica = {}, const QList<int>& valores = {}) {
  Query q(banco);
  q.setSQL(sql);
  q.setParam(QStringLiteral("ENT1"), ent1);
  q.setParam(QStringLiteral("ENT2"), ent2);
  q.setParam(QStringLiteral("NUMERO"), numero);
  q.open();
  QList<QStringList> resultado;
  for (q.first(); !q.eof(); q.next()) {
    if (fica && !fica(q)) continue;
    QStringList linha;
    for (int i = 0; i < q.fieldCount(); ++i) {
      const Field& f = q.field(i);
      linha << (valores.contains(i) && !f.isNull() ? TextoValor(f.asFloat()) : f.asString());
    }
    resultado << linha;
  }
  return resultado;
}
}  // namespace

AchadosValidacao VerificaPedido(Database& Banco, int Ent1, qint64 Ent2, qint64 Numero) {
  AchadosValidacao achados;
  achados.quantidadeMinima = linhas(
      Banco,
      QStringLiteral("select itpr.CODIGO_DA_PROMOCAO, itpv.CODIGO_DO_PRODUTO, itpv.DESCRICAO_DO_PRODUTO,"
                     " itpr.QUANTIDADE_MINIMA, itpv.QUANTIDADE_SOLICITADA ") +
          ItensComRegra + QStringLiteral(" and itpr.QUANTIDADE_MINIMA > itpv.QUANTIDADE_SOLICITADA order by 1, 2"),
      Ent1, Ent2, Numero);
  achados.valorMinimo = linhas(
      Banco,
      QStringLiteral("select itpr.CODIGO_DA_PROMOCAO, itpv.CODIGO_DO_PRODUTO, itpv.DESCRICAO_DO_PRODUTO,"
                     " itpr.VALOR_MINIMO, itpv.PRECO_TOTAL_ITEM_SOLICITA ") +
          ItensComRegra +
          QStringLiteral(" and itpr.VALOR_MINIMO is not null and itpv.PRECO_TOTAL_ITEM_SOLICITA is not null"
                         " order by 1, 2"),
      Ent1, Ent2, Numero,
      // Amounts compare to the cent: a total stored a binary hair below its minimum reaches it.
      [](const Query& q) { return Centavos(q.field(3).asFloat()) > Centavos(q.field(4).asFloat()); }, {3, 4});
  // UFDaLoja gives two letters A-Z or nothing: the table name it makes is safe in the text.
  const QString produtos = QStringLiteral("PRODUTOS") + UFDaLoja(Banco, double(Ent2));
  achados.itensObrigatorios = linhas(
      Banco,
      QStringLiteral("select itpr.CODIGO_DA_PROMOCAO, itpr.CODIGO_DO_PRODUTO, prod.DESCRICAO_DO_PRODUTO"
                     " from ITENS_PROMOCAO itpr, %1 prod"
                     " where itpr.CODIGO_DO_PRODUTO = prod.CODIGO_DO_PRODUTO"
                     "   and itpr.CODIGO_DA_PROMOCAO in (select distinct CODIGO_DA_PROM_SOLICITADA %2)"
                     "   and itpr.ITEM_OBRIGATORIO = 1"
                     "   and itpr.CODIGO_DO_PRODUTO not in (select distinct CODIGO_DO_PRODUTO %2)"
                     "   and itpr.CODIGO_DO_CLIENTE = :ENT2 order by 1, 2")
          .arg(produtos, DoPedido),
      Ent1, Ent2, Numero);
  return achados;
}
