#pragma once
// What the desk's reports share: the page header, the store line, how fields print and how a
// report's failure is answered.
#include <QDate>
#include <QString>
#include <QVariantHash>
#include <functional>

#include "desk/relatorio/Banda.h"

class DataSet;
class Query;
class Relatorio;
class Table;

// The report's date, "ENORva" and the report's title (bold), the page number.
Banda CabecalhoPagina(const QDate& data, const QString& titulo, int pagina);

// Store code + " - " + store name, the store found in CLIENTES by the row's branch and store codes.
QString TextoLoja(Table& clientes, const DataSet& linha);

// A field of the current row by name; a blank field prints nothing, whatever its format.
QString Texto(const DataSet& linha, const char* campo);         // the field's own text
QString Dinheiro(const DataSet& linha, const char* campo);      // "R$ ###,##0.00"
QString ValorSimples(const DataSet& linha, const char* campo);  // plain, to the cent: "43,96", "44"
QString Percentual(const DataSet& linha, const char* campo);    // "#0.00%" of the stored percentage

// The line that opens an item: "Item" and its number (none for a blank band), the product code,
// the barcode in parentheses and the description in bold.
LinhaRelatorio LinhaItem(int numero, const QString& produto, const QString& barras, const QString& descricao);

// A label and its value on one line, the value `largura` mm after the label; a free text value
// wraps within its column.
constexpr bool TextoLivre = true;
void Par(LinhaRelatorio& linha, double x, const QString& rotulo, const QString& valor, double largura,
         bool textoLivre = false);

// The driving query of a report: the caller's SQL text with its parameters bound by name.
void AbreConsulta(Query& consulta, const QString& sql, const QVariantHash& parametros);

// True when the system has a printer; otherwise tells the user that reports need one.
bool ExigeImpressora();

// Makes the report and shows it for printing: an engine failure goes on to the caller; any other
// failure is shown as "Ocorreu o seguinte erro: \r" + its text under the title given.
void GeraRelatorio(const QString& tituloFalha, const std::function<Relatorio()>& monta);
