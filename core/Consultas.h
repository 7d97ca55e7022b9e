#pragma once
// Small questions about the local database that the windows, the transmission and the imports
// ask: the promotions in force for a store, the branch behind a store-list text, order numbers,
// the status history of an order and the product lookups in the product table of a store's state.
// Each function works on a query or table of its own on the database it is given.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Table;

// Fills the item list ("product=promotion|discount%|R$ minimum value|minimum quantity") and the
// promotion list ("promotion=end date|description|R$ minimum value") with the promotions in force
// for the store; the error text, empty on success.
QString CarregaPromocoesVigentes(Database& Banco, QStringList& ItensEmPromocao, QStringList& PromocoesAtivas,
                                 double Loja);

// The branch code (1001, 1006 or 1008) of the branch name that starts a store-list text; 0 when none.
int CodigoFilial(const QString& Texto);

// The next order number of the store, which its counter in CLIENTES now holds; on failure the
// number is 0 and the failure's message is returned.
QString NovoNumeroPedido(Database& Banco, int Filial, double Loja, double& Numero);

// Appends a row to the order's status history; a failed write is returned and logged.
QString GravaStatusPedido(Database& Banco, int Filial, const QString& Status, double Loja, double Numero,
                          const QDateTime& Horario, const QDateTime& Criacao);
// Posts that row into Status, a status table of the caller's own connection, to become durable in
// the caller's commit together with the rest of its change.
void AnotaStatusPedido(Table& Status, int Filial, const QString& Codigo, double Loja, double Numero,
                       const QDateTime& Horario, const QDateTime& Criacao);
// The order's stored history holds a row of that status ("Pedido excluído": the order is deleted).
bool PedidoTemStatus(Database& Banco, int Filial, double Loja, double Numero, const QString& Status);

// Lookups in the product table of the store's state; empty (0) when not found or on failure.
QString CodigoDeBarras(Database& Banco, const QString& Produto, double Loja);
QString DescricaoProduto(Database& Banco, const QString& Produto, const QString& CodigoBarras, double Loja);
// The code of the product whose barcode, read as a number, is CodigoBarras (leading zeros and
// blanks around the stored digits do not count); none when no product has it.
std::optional<qint64> ProdutoDoCodigoDeBarras(Database& Banco, qint64 CodigoBarras, double Loja);
double PrecoFabrica(Database& Banco, const QString& Produto, double Loja);

// The state of an active store in upper case: two letters A-Z, or empty (no such store, a deactivated store,
// a state that is not two letters A-Z), so it can always name a product table.
QString UFDaLoja(Database& Banco, double Loja);
