/*
 * Fills the product grid's views from the offline database: values for the filter combo, the
 * promotion list of a store, and the rows for a filter, for missing items or for a promotion. Each
 * row view is made by copiaParaTemporaria, which empties PRODUTOS_TEMP, fills it with one INSERT
 * ... SELECT from the open catalogue table and points modelo_ at it. ExibeCatalogo points modelo_
 * back at the catalogue table itself. ValoresDoFiltro stores the filter type in tipo_, which
 * cmbxFiltroChange later uses to choose the column and whether to bind the text or the code, so it
 * must run first.
 */
#include "desk/produtos/VisaoProdutos.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/UMensagem.h"
#include "core/db/Colacao.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/produtos/ModeloProdutos.h"

namespace {
const QString Temporaria = QStringLiteral("PRODUTOS_TEMP");
const QString IndiceDescricao = QStringLiteral("IDX_DESCRICAO");
const QString CampoDesconto = QStringLiteral("DESCONTO");
const QString CampoPromocao = QStringLiteral("CODIGO_PROMOCAO");

using Parametros = QList<QPair<QString, QVariant>>;

// Rows of a table of two columns (code, description) as list entries, sorted by description.
QList<EntradaLista> entradasDaTabela(Database& banco, const QString& tabela, const QString& codigo,
                                     const QString& descricao, const QString& nenhuma) {
  Table aux(banco, tabela);
  aux.open();
  QList<EntradaLista> entradas;
  for (aux.first(); !aux.eof(); aux.next())
    entradas << EntradaLista{aux.fieldByName(descricao).asString(), int(aux.fieldByName(codigo).asLargeInt())};
  aux.close();
  // The stable sort keeps the table's order among equal descriptions.
  std::stable_sort(entradas.begin(), entradas.end(),
                   [](const EntradaLista& a, const EntradaLista& b) { return ComparaTexto(a.texto, b.texto) < 0; });
  // An empty table gives a single entry with the "none" text and SemValor, which cmbxFiltroChange
  // ignores.
  if (entradas.isEmpty()) entradas << EntradaLista{nenhuma, SemValor};
  return entradas;
}

void mostraErroDaLista(const QString& titulo, const QString& oQue, const std::exception& e) {
  MostraMensagem(titulo,
                 QStringLiteral("Ocorreu o seguinte erro ao selecionar os ") + oQue + QStringLiteral(":\r") +
                     TextoDaFalha(e) + '\r' +
                     QStringLiteral("Reinicie a aplicação para que seja feita a consistência do sistema"),
                 mtError, mbOK);
}

// The platform's plain message: the program's title and an OK button.
void mensagemSimples(const QString& texto) { MostraMensagem(QStringLiteral("e-Norva"), texto, mtCustom, mbOK); }
}  // namespace

VisaoProdutos::VisaoProdutos(DadosPrincipal& dados, ModeloProdutos& modelo, Janela& janela)
    : dados_(dados), modelo_(modelo), janela_(janela) {}

QList<EntradaLista> VisaoProdutos::ValoresDoFiltro(TipoFiltro tipo) {
  tipo_ = tipo;
  switch (tipo) {
    case TipoFiltro::Categoria:
      // The texts of Categoria and Tipo are bound in cmbxFiltroChange; their numbers are not used
      // there.
      return {{QStringLiteral("Genérico"), 3}, {QStringLiteral("Referência"), 4}, {QStringLiteral("Similar"), 5}};
    case TipoFiltro::Tipo: return {{QStringLiteral("Perfumaria"), 1}, {QStringLiteral("Medicamento"), 2}};
    case TipoFiltro::Grupo:
      try {
        return entradasDaTabela(dados_.dtbsOffLine, QStringLiteral("GRUPOS_DE_PRODUTOS"),
                                QStringLiteral("CODIGO_DO_GRUPO"), QStringLiteral("DESCRICAO_DO_GRUPO"),
                                QStringLiteral("<Não há grupos cadastrados>"));
      } catch (const std::exception& e) {
        // Only a group failure clears BancoDadosOK; either failure then breaks out and answers an
        // empty list.
        BancoDadosOK = false;
        mostraErroDaLista(QStringLiteral("Seleção de grupos"), QStringLiteral("grupos"), e);
      }
      break;
    case TipoFiltro::Laboratorio:
      try {
        return entradasDaTabela(dados_.dtbsOffLine, QStringLiteral("LABORATORIOS"),
                                QStringLiteral("CODIGO_DO_LABORATORIO"), QStringLiteral("DESCRICAO_DO_LABORATORIO"),
                                QStringLiteral("<Não há laboratórios cadastrados>"));
      } catch (const std::exception& e) {
        mostraErroDaLista(QStringLiteral("Seleção de laboratórios"), QStringLiteral("laboratórios"), e);
      }
      break;
  }
  return {};
}

void VisaoProdutos::cmbxFiltroChange(const EntradaLista& valor) {
  janela_.MostraAguarde(QStringLiteral("Filtrando itens..."));
  try {
    // The SemValor entry leaves the grid as it was.
    if (valor.codigo != SemValor) {
      // campos[int(tipo_)] picks the column by the enum's value, so this array must keep
      // TipoFiltro's order.
      static const QString campos[] = {QStringLiteral("CATEGORIA"), QStringLiteral("GRUPO_DO_PRODUTO"),
                                       QStringLiteral("CODIGO_DO_LABORATORIO"), QStringLiteral("TIPO_DE_ITEM")};
      const bool porTexto = tipo_ == TipoFiltro::Categoria || tipo_ == TipoFiltro::Tipo;
      const QString catalogo = tabelaCatalogo();
      QString sql;
      // With no catalogue open, sql stays empty and the scratch table is only emptied.
      if (!catalogo.isEmpty())
        sql = QStringLiteral("INSERT INTO PRODUTOS_TEMP (%1) SELECT %1 FROM %2 WHERE %3 = :VALOR")
                  .arg(camposCopiados({}), catalogo, campos[int(tipo_)]);
      copiaParaTemporaria(sql, {{QStringLiteral("VALOR"), porTexto ? QVariant(valor.texto) : QVariant(valor.codigo)}},
                          false);
    }
  } catch (const std::exception&) {
    FalhaAberturaBanco();
  }
  janela_.EscondeAguarde();
}

void VisaoProdutos::ExibeItensFaltantes(const QString& Ent1, const QString& Loja, QChar Origem) {
  try {
    const QString catalogo = tabelaCatalogo();
    QString sql;
    if (!catalogo.isEmpty())
      sql = QStringLiteral(
                "INSERT INTO PRODUTOS_TEMP (%1) SELECT %1 FROM %2 WHERE CODIGO_DO_PRODUTO IN "
                "(SELECT CODIGO_DO_PRODUTO FROM ITENS_NOVOS WHERE CODIGO_DA_ENT_COMERCIAL_2 = :LOJA AND ORIGEM = :ORIGEM)")
                .arg(camposCopiados({}), catalogo);
    // Loja is parsed as a number; text that is not a number binds 0.
    copiaParaTemporaria(sql, {{QStringLiteral("LOJA"), Loja.toLongLong()}, {QStringLiteral("ORIGEM"), QString(Origem)}},
                        false);
  } catch (const std::exception&) {
    FalhaAberturaBanco();
  }
}

void VisaoProdutos::ExibeLancamentos() { mensagemSimples(QStringLiteral("Falta implementar")); }

QList<EntradaLista> VisaoProdutos::PopulaComboPromocoes(int loja) {
  QList<EntradaLista> entradas;
  // A negative store gives an empty list, without even the head entry.
  if (loja < 0) return entradas;
  entradas << EntradaLista{QStringLiteral("<Escolha uma promoção>"), SemValor};
  Table& promocoes = dados_.tblPROMOCOES;
  try {
    // The filter is built from a number, so it holds digits only.
    promocoes.setFilter(QStringLiteral("CODIGO_DO_CLIENTE = ") + QString::number(loja));
    promocoes.setFiltered(true);
    // A table that is already open takes the new filter without reopening.
    if (!promocoes.active()) promocoes.open();
  } catch (const std::exception&) {
    FalhaAberturaBanco();
    return entradas;
  }
  const QDate hoje = QDate::currentDate();
  for (promocoes.first(); !promocoes.eof(); promocoes.next()) {
    const Field& fim = promocoes.fieldByName(QStringLiteral("DATA_FINAL_DA_PROMOCAO"));
    // A promotion with no end date is kept, and one ending today is still listed: only a day after
    // its end is it skipped.
    if (!fim.isNull() && hoje > fim.asDate()) continue;
    const QString codigo = promocoes.fieldByName(QStringLiteral("CODIGO_DA_PROMOCAO")).asString();
    entradas << EntradaLista{codigo + QStringLiteral(" - ") +
                                 promocoes.fieldByName(QStringLiteral("DESCRICAO_DA_PROMOCAO")).asString(),
                             codigo.trimmed().toInt()};
  }
  // When only the head entry is left there is no active promotion; its text changes but its value
  // stays SemValor.
  if (entradas.size() == 1) entradas[0].texto = QStringLiteral("<Não há promoções ativas>");
  return entradas;
}

// A promotion that is no longer there shows no product, never the rows of the view before.
void VisaoProdutos::cmbxPromocoesChange(int codigo, bool porBotaoDeOpcao) {
  janela_.MostraAguarde(QStringLiteral("Selecionando promocoes..."));
  try {
    if (codigo != SemValor) {
      const QString catalogo = tabelaCatalogo();
      QString sql;
      if (!catalogo.isEmpty())
        sql = QStringLiteral(
                  "INSERT INTO PRODUTOS_TEMP (%1,DESCONTO,CODIGO_PROMOCAO) "
                  "SELECT %2,I.PERCENTUAL_DE_DESCONTO,I.CODIGO_DA_PROMOCAO FROM PROMOCOES PR, ITENS_PROMOCAO I, %3 P "
                  "WHERE PR.CODIGO_DO_CLIENTE = :LOJA AND PR.CODIGO_DA_PROMOCAO = :PROMOCAO "
                  "AND I.CODIGO_DO_CLIENTE = PR.CODIGO_DO_CLIENTE AND I.CODIGO_DA_PROMOCAO = PR.CODIGO_DA_PROMOCAO "
                  "AND P.CODIGO_DO_PRODUTO = I.CODIGO_DO_PRODUTO")
                  .arg(camposCopiados({}), camposCopiados(QStringLiteral("P.")), catalogo);
      copiaParaTemporaria(sql,
                          {{QStringLiteral("LOJA"), dados_.CodigoLojaAtual.toLongLong()},
                           {QStringLiteral("PROMOCAO"), QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'))}},
                          true);
    } else if (porBotaoDeOpcao) {
      ExibeCatalogo();
    }
  } catch (const std::exception& e) {
    // The error is shown and the wait notice is still hidden below.
    mensagemSimples(QStringLiteral("Erro ao selecionar promocao: ") + TextoDaFalha(e));
  }
  janela_.EscondeAguarde();
}

// The branch comes from the store's row, not from the branch name in the store list's text.
void VisaoProdutos::PopulaPromocoesAutomaticas() {
  try {
    Query q(dados_.dtbsOffLine);
    q.setSQL(QStringLiteral(
        "SELECT CODIGO_DO_PRODUTO, CODIGO_DA_PROMOCAO, DESCONTO FROM PROMO_AUTOMATICA "
        "WHERE CODIGO_DA_ENT_COMERCIAL_2 = :LOJA AND CODIGO_DA_ENT_COMERCIAL_1 = "
        "(SELECT CODIGO_DA_ENT_COMERCIAL_1 FROM CLIENTES WHERE CODIGO_DA_ENT_COMERCIAL_2 = :LOJA) "
        "ORDER BY CODIGO_DO_PRODUTO"));
    q.setParam(QStringLiteral("LOJA"), dados_.CodigoLojaAtual.toLongLong());
    q.open();
    for (q.first(); !q.eof(); q.next())
      dados_.PromocoesAutomaticas << q.field(0).asString() + '=' + q.field(1).asString() + '|' + q.field(2).asString();
  } catch (const std::exception&) {
    FalhaAberturaBanco();
  }
}

void VisaoProdutos::ExibeCatalogo() {
  Table& catalogo = dados_.tblPRODUTOS;
  if (catalogo.active()) {
    // The index is set only when it differs, and refresh reloads the rows; an inactive catalogue
    // is still handed to modelo_.
    if (catalogo.indexName() != IndiceDescricao) catalogo.setIndexName(IndiceDescricao);
    catalogo.refresh();
  }
  modelo_.exibe(&catalogo, false);
}

// The scratch table is emptied and filled by one statement in one transaction; no statement
// (no catalogue open) leaves it empty.
void VisaoProdutos::copiaParaTemporaria(const QString& sql, const Parametros& parametros, bool promocaoArmazenada) {
  // The copy would join the package's transaction: the grid keeps its rows until the import ends.
  if (RecusaDuranteImportacao()) return;
  Database& banco = dados_.dtbsOffLine;
  // The delete and the insert commit together; on any failure the transaction is rolled back and
  // the error is rethrown to the caller's handler, and the scratch table is not refreshed.
  banco.open();
  banco.startTransaction();
  try {
    Query q(banco);
    q.setSQL(QStringLiteral("DELETE FROM PRODUTOS_TEMP"));
    q.execSQL();
    if (!sql.isEmpty()) {
      q.setSQL(sql);
      for (const auto& [nome, valor] : parametros) q.setParam(nome, valor);
      q.execSQL();
    }
    banco.commit();
  } catch (...) {
    banco.rollback();
    throw;
  }
  Table& temporaria = dados_.tblPRODUTOS_TEMP;
  // The scratch table is shown by description, refreshed when open and opened otherwise, from its
  // first row.
  if (temporaria.indexName() != IndiceDescricao) temporaria.setIndexName(IndiceDescricao);
  if (temporaria.active()) temporaria.refresh();
  else temporaria.open();
  temporaria.first();
  modelo_.exibe(&temporaria, promocaoArmazenada);
}

// The catalogue's fields that the scratch table holds too, in its order.
QString VisaoProdutos::camposCopiados(const QString& prefixo) const {
  QStringList campos;
  // The list comes from the scratch table's definition minus DESCONTO and CODIGO_PROMOCAO, so the
  // INSERT and SELECT lists match; the prefix "P." gives "P.CODIGO_DO_PRODUTO,…" for the joined
  // query.
  for (const DefinicaoCampo& c : dados_.dtbsOffLine.tableDefinition(Temporaria).campos)
    if (c.nome != CampoDesconto && c.nome != CampoPromocao) campos << prefixo + c.nome;
  return campos.join(',');
}

// A table name is no value to bind: only the state's product table that is open is named.
QString VisaoProdutos::tabelaCatalogo() const {
  const Table& catalogo = dados_.tblPRODUTOS;
  // With no open catalogue the name is empty, and callers then build no statement.
  if (!catalogo.active()) return {};
  const QString nome = Database::normalizeName(catalogo.tableName());
  // Only PRODUTOS followed by up to two capital letters passes, such as "PRODUTOS" or
  // "PRODUTOSAB"; any other name throws ErroBanco with TabelaInexistente.
  static const QRegularExpression valido(QStringLiteral("^PRODUTOS[A-Z]{0,2}$"));
  if (!valido.match(nome).hasMatch()) throw ErroBanco(CodigoErro::TabelaInexistente, nome);
  return nome;
}
