/*
 * Opens a database in a temporary folder that knows the session password. It also gives small
 * table definitions, LOJAS and ITENS, that the fixture can create in it.
 */
#include "core/Programa.h"
#include "tests/support/PastaDados.h"

PastaDados::PastaDados() : banco_(std::make_unique<Database>(dir_.path())) {
  // The password is registered before open so the connection can use it.
  banco_->addPassword(SenhaSessao());
  banco_->open();
}

DefinicaoTabela DefinicaoLojas() {
  return DefinicaoTabela{QStringLiteral("LOJAS"),
                         {{"CODIGO", TipoCampo::Numero, 0, true},
                          {"NOME", TipoCampo::Texto, 10, true},
                          {"UF", TipoCampo::Texto, 2, false},
                          {"STATUS", TipoCampo::Texto, 1, false},
                          {"ATUALIZACAO", TipoCampo::DataHora, 0, false},
                          {"ATIVA", TipoCampo::Logico, 0, false},
                          {"LIMITE", TipoCampo::Numero, 0, false}},
                         {{"", "CODIGO", ixPrimario | ixUnico}, {"IDX_NOME", "NOME", ixSemCaixa}}};
}

DefinicaoTabela DefinicaoItens() {
  return DefinicaoTabela{QStringLiteral("ITENS"),
                         {{"CODIGO", TipoCampo::Numero, 0, true},
                          {"ITEM", TipoCampo::Inteiro, 0, true},
                          {"QUANTIDADE", TipoCampo::Inteiro, 0, false}},
                         {{"", "CODIGO;ITEM", ixPrimario | ixUnico}}};
}

void PastaDados::criaLojas() { banco_->createTable(DefinicaoLojas()); }

void PastaDados::criaItens() { banco_->createTable(DefinicaoItens()); }
