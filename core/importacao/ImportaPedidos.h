#pragma once
// The distributor's answers about the store's orders: the status history ("40_CAO") and what it
// served of an order ("40_CRP"). Routines of the import driver: they follow its contract.
#include <QString>

class ImportacaoPacotes;

QString AtualizaStatusPedidos(ImportacaoPacotes& Importacao, const QString& ArquivoStatusPedidos);
QString AtualizaRetornoPedido(ImportacaoPacotes& Importacao, const QString& ArquivoRetornoPedido);
