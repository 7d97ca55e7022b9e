/*
 * Reads a store's promotions and the chosen promotion's items from the database. CarregaLoja must
 * run first: it records the store and, from the store's state, the product table that supplies
 * item descriptions. Mostra then uses both to fill the promotion's fields and to reopen the itens_
 * query that the item grid reads. Database exceptions in either method are caught and handed to
 * FalhaAberturaBanco.
 */
#include "desk/produtos/Promocoes.h"

#include <QDate>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/db/Database.h"
#include "desk/comum/ModeloGrade.h"

namespace {
// Formats a field by ModeloGrade's rules, using the given format when one is passed.
QString campo(const DataSet& dados, const char* nome, const QString& formato = {}) {
  return ModeloGrade::Formata(dados.fieldByName(QLatin1String(nome)), formato);
}

QString data(const DataSet& dados, const char* nome) {
  const Field& f = dados.fieldByName(QLatin1String(nome));
  // A null date becomes an empty string; any other is written as dd/MM/yyyy.
  return f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}
}  // namespace

Promocoes::Promocoes(Database& banco) : banco_(banco), itens_(banco) {}

bool Promocoes::CarregaLoja(int loja, QList<EntradaLista>& entradas) {
  // The list is cleared first, so a negative store returns true with only the placeholder entry.
  entradas.clear();
  if (loja >= 0) {
    lojaCarregada_ = QString::number(loja);
    // The state comes from the store file; a product table is named only from two letters A-Z.
    const QString uf = UFDaLoja(banco_, loja);
    // An empty state, or a table that does not exist, leaves catalogo_ empty, and the items query
    // then shows blank descriptions.
    catalogo_ = !uf.isEmpty() && banco_.tableExists(QStringLiteral("PRODUTOS") + uf) ? QStringLiteral("PRODUTOS") + uf
                                                                                     : QString();
    try {
      Query promocoes(banco_);
      promocoes.setSQL(
          QStringLiteral("SELECT CODIGO_DA_PROMOCAO, DESCRICAO_DA_PROMOCAO, DATA_FINAL_DA_PROMOCAO "
                         "FROM PROMOCOES WHERE CODIGO_DO_CLIENTE = :LOJA ORDER BY CODIGO_DA_PROMOCAO"));
      promocoes.setParam(QStringLiteral("LOJA"), loja);
      promocoes.open();
      const QDate hoje = QDate::currentDate();
      for (promocoes.first(); !promocoes.eof(); promocoes.next()) {
        const Field& fim = promocoes.fieldByName(QStringLiteral("DATA_FINAL_DA_PROMOCAO"));
        // A promotion with no end date always counts; one that ended before today is skipped,
        // while one ending today is kept.
        if (!fim.isNull() && fim.asDate() < hoje) continue;
        const QString codigo = campo(promocoes, "CODIGO_DA_PROMOCAO");
        // The text keeps the code as formatted, and the number is parsed from it after trimming.
        entradas << EntradaLista{codigo + QStringLiteral(" - ") + campo(promocoes, "DESCRICAO_DA_PROMOCAO"),
                                 codigo.trimmed().toInt()};
      }
    } catch (const std::exception&) {
      FalhaAberturaBanco();
      return false;
    }
  }
  // Also reached when every promotion of the store has ended.
  if (entradas.isEmpty()) entradas << EntradaLista{QStringLiteral("<Não há promoções ativas>"), SemValor};
  return true;
}

QString Promocoes::sqlItens() const {
  // Without a catalogue the description is a literal empty string and no join is made, so the
  // items still list.
  const QString descricao = catalogo_.isEmpty() ? QStringLiteral("''") : QStringLiteral("P.DESCRICAO_DO_PRODUTO");
  const QString juncao =
      catalogo_.isEmpty()
          ? QString()
          : QStringLiteral(" LEFT JOIN %1 P ON P.CODIGO_DO_PRODUTO = I.CODIGO_DO_PRODUTO").arg(catalogo_);
  // The LEFT JOIN keeps items whose product is missing from the catalogue, with a null
  // description.
  return QStringLiteral(
             "SELECT %1 AS DESCRICAO_DO_PRODUTO, I.CODIGO_DO_PRODUTO, I.PERCENTUAL_DE_DESCONTO, I.QUANTIDADE_MINIMA, "
             "I.VALOR_MINIMO, CASE WHEN I.ITEM_OBRIGATORIO THEN 'Sim' ELSE 'Não' END AS ITEM_OBRIGATORIO_DESC "
             "FROM ITENS_PROMOCAO I%2 WHERE I.CODIGO_DO_CLIENTE = :LOJA AND I.CODIGO_DA_PROMOCAO = :PROMOCAO "
             "ORDER BY I.CODIGO_DO_PRODUTO")
      .arg(descricao, juncao);
}

CamposPromocao Promocoes::Mostra(int codigo) {
  // SemValor matches no promotion: the edits and the grid go empty.
  const QString promocao = QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'));
  const QVariant loja = lojaCarregada_.isEmpty() ? QVariant(-1) : QVariant(lojaCarregada_.toDouble());
  CamposPromocao campos;
  try {
    Query atual(banco_);
    atual.setSQL(
        QStringLiteral("SELECT * FROM PROMOCOES WHERE CODIGO_DO_CLIENTE = :LOJA AND CODIGO_DA_PROMOCAO = :PROMOCAO"));
    atual.setParam(QStringLiteral("LOJA"), loja);
    atual.setParam(QStringLiteral("PROMOCAO"), codigo == SemValor ? QString() : promocao);
    atual.open();
    // itens_ is closed before its SQL changes, because the catalogue table may differ from the
    // last call.
    itens_.close();
    itens_.setSQL(sqlItens());
    itens_.setParam(QStringLiteral("LOJA"), loja);
    // A promotion not found for this store also binds the empty code, so no items are listed.
    itens_.setParam(QStringLiteral("PROMOCAO"), atual.eof() ? QString() : promocao);
    itens_.open();
    // Returns all-empty fields, with itens_ already reopened.
    if (atual.eof()) return campos;
    campos = {campo(atual, "CONDICAO_COMERCIALIZACAO"),
              data(atual, "DATA_INICIAL_DA_PROMOCAO"),
              data(atual, "DATA_FINAL_DA_PROMOCAO"),
              campo(atual, "NUMERO_MINIMO_ITENS"),
              campo(atual, "VALOR_MINIMO_PROMOCAO", QStringLiteral("R$ ###,##0.00")),
              campo(atual, "QUANTIDADE_MINIMA_PROMOC"),
              campo(atual, "REGRA_DA_PROMOCAO")};
  } catch (const std::exception&) {
    // On failure the result is all empty, since the fields are assigned together only after every
    // read succeeds.
    FalhaAberturaBanco();
  }
  return campos;
}
