#pragma once
// The order file: header, order record, one record per item and the trailer, fixed width.
#include <QDateTime>
#include <QString>
#include <QStringList>

class Table;

// The order key as the work list gives it (7, 7 and 11 digits).
struct ChavePedido {
  QString filial, loja, numero;
};

// Writes the order file of the order on which `pedidos` stands, with the items that `itens`
// (its detail on the order key) shows, to Caminho. `AtualizacaoPrecos` is the catalogue date of
// the store selected in the main window (invalid: none). False, no file left and the reason in
// Motivo, on any failure.
bool SalvaPedido(Table& pedidos, Table& itens, const ChavePedido& chave, const QDateTime& AtualizacaoPrecos,
                 const QString& Caminho, QString* Motivo = nullptr);

// Removes from the work folder what a session cut short left of its order files ("CPD" + the
// 25 digits of the key): the text and the zip library's temporary files beside the ZIP. A session
// writes them anew for every order it sends, so nothing is lost. A whole ZIP stays: the server
// may have received it (EnviosInterrompidos).
void RemoveSobrasDePedidos(const QString& Pasta);
// The order ZIPs that a session cut short left in the work folder, by name.
QStringList EnviosInterrompidos(const QString& Pasta);
