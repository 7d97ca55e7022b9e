/*
 * Builds the pieces the desk's reports share: the page header band, the store's text, field texts
 * that stay blank for a null field, the line that opens an item, and label and value pairs. It
 * also opens a report's driving query, checks for a printer, and runs a report's making and
 * showing under one failure policy. Every x is in millimetres from the left margin of the A4 page.
 */
#include "desk/relatorio/BandasPadrao.h"

#include "core/Formatos.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/relatorio/ImpressaoRelatorio.h"
#include "desk/relatorio/Relatorio.h"

Banda CabecalhoPagina(const QDate& data, const QString& titulo, int pagina) {
  Banda banda;
  // The page number is right-aligned at LarguraUtilMm, so its text ends at the right margin
  // whatever its number of digits; the middle cell is bold at 10 points.
  banda.linha({{0, FormataData(data)},
               {88, QStringLiteral("ENORva"), true, false, 10},
               {LarguraUtilMm, QString::number(pagina), false, true}});
  banda.linha({{70, titulo, true, false, 10}});
  // An empty line leaves one blank row between the header and the first band of the page.
  banda.linha({});
  return banda;
}

QString TextoLoja(Table& clientes, const DataSet& linha) {
  const Field& loja = linha.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"));
  // The key is the branch code, then the store code; when no client matches, the text is still the
  // store code followed by " - ", with no name.
  const bool achou = clientes.findKey({linha.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).value(), loja.value()});
  return loja.asString() + QStringLiteral(" - ") +
         (achou ? clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).asString() : QString());
}

QString Texto(const DataSet& linha, const char* campo) { return linha.fieldByName(QLatin1String(campo)).asString(); }

QString Dinheiro(const DataSet& linha, const char* nome) {
  const Field& campo = linha.fieldByName(QLatin1String(nome));
  // A null field gives an empty text and is never passed to the format, so a missing value prints
  // as a blank cell.
  return campo.isNull() ? QString() : FormataFloat(QStringLiteral("R$ ###,##0.00"), campo.asFloat());
}

QString ValorSimples(const DataSet& linha, const char* nome) {
  const Field& campo = linha.fieldByName(QLatin1String(nome));
  return campo.isNull() ? QString() : TextoValor(campo.asFloat());
}

// The field holds the percentage itself.
QString Percentual(const DataSet& linha, const char* nome) {
  const Field& campo = linha.fieldByName(QLatin1String(nome));
  return campo.isNull() ? QString() : FormataFloat(QStringLiteral("#0.00%"), campo.asFloat());
}

LinhaRelatorio LinhaItem(int numero, const QString& produto, const QString& barras, const QString& descricao) {
  // A number of zero or less gives "Item " with no number. The description is the last cell,
  // left-aligned with no width of its own, so its column runs to the page edge and it wraps there
  // as a free text.
  return {{0, QStringLiteral("Item ") + (numero > 0 ? QString::number(numero) : QString())},
          {12, produto},
          {25, QLatin1Char('(') + barras + QLatin1Char(')')},
          {.x = 51, .texto = descricao, .negrito = true, .quebra = TextoLivre}};
}

void Par(LinhaRelatorio& linha, double x, const QString& rotulo, const QString& valor, double largura,
         bool textoLivre) {
  // The label has no width, so its column ends 1 mm before the value; for example, Par(l, 140,
  // "Data", v, 10) puts the label at 140 and the value at 150.
  linha << Celula{x, rotulo} << Celula{.x = x + largura, .texto = valor, .quebra = textoLivre};
}

void AbreConsulta(Query& consulta, const QString& sql, const QVariantHash& parametros) {
  consulta.setSQL(sql);
  // Each name in the hash is bound once before the query opens; the binding order does not matter
  // because parameters are set by name.
  for (auto p = parametros.cbegin(); p != parametros.cend(); ++p) consulta.setParam(p.key(), p.value());
  consulta.open();
}

bool ExigeImpressora() {
  if (ExisteImpressora()) return true;
  // Shown only when no printer exists; the false result lets the caller stop before it builds
  // anything.
  MostraMensagem(QStringLiteral("Impressora do sistema"),
                 QStringLiteral("Não há impressora configurada no sistema.\rVocê deve adicionar uma impressora para "
                                "poder visualizar e imprimir relatórios."),
                 mtInformation, mbOK);
  return false;
}

void GeraRelatorio(const QString& tituloFalha, const std::function<Relatorio()>& monta) {
  try {
    Relatorio relatorio = monta();
    MostraRelatorio(relatorio);
  } catch (const ErroBanco&) {
    // A database failure is rethrown untouched for the caller to handle. Other std::exception
    // failures are shown here and swallowed, and anything not derived from std::exception passes
    // through.
    throw;
  } catch (const std::exception& falha) {
    MostraMensagem(tituloFalha, QStringLiteral("Ocorreu o seguinte erro: \r") + TextoDaFalha(falha), mtError, mbOK);
  }
}
