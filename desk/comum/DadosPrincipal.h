#pragma once
// The main window's data: its database, its tables and the state that the main window's
// rules share (current store and order, the current order's items, the promotions in force,
// the orders marked for sending and what the last import changed).
#include <QString>
#include <QStringList>

#include "core/db/Database.h"
#include "core/db/Table.h"
#include "desk/comum/PedidoAtual.h"

class DadosPrincipal {
 public:
  DadosPrincipal();

  Database dtbsOffLine;
  Table tblDISTRIBUIDORAS{dtbsOffLine, QStringLiteral("DISTRIBUIDORAS.DB")};
  Table tblCLIENTES{dtbsOffLine, QStringLiteral("CLIENTES.DB")};
  Table tblPARAMETROS_DO_SISTEMA{dtbsOffLine, QStringLiteral("PARAMETROS_DO_SISTEMA.DB")};
  Table tblITENS_NOVOS{dtbsOffLine, QStringLiteral("ITENS_NOVOS.DB")};
  Table tblSTATUS_EM_PEDIDOS{dtbsOffLine, QStringLiteral("STATUS_EM_PEDIDOS.DB")};
  Table tblITENS_DOS_PEDIDOS_DE_VENDA{dtbsOffLine, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA.DB")};
  Table tblPRODUTOS{dtbsOffLine, QStringLiteral("PRODUTOS.DB")};
  Table tblPRODUTOSAux{dtbsOffLine, QStringLiteral("PRODUTOS.DB")};
  Table tblPRODUTOS_TEMP{dtbsOffLine, QStringLiteral("PRODUTOS_TEMP.DB")};
  Table tblPEDIDOS_DE_VENDA{dtbsOffLine, QStringLiteral("PEDIDOS_DE_VENDA.DB")};
  Table tblPROMOCOES{dtbsOffLine, QStringLiteral("PROMOCOES.DB")};
  Table tblITENS_PROMOCAO{dtbsOffLine, QStringLiteral("ITENS_PROMOCAO.DB")};

  QString CodigoLojaAtual;  // "999999": the list holds only the no-store entry
  // Lists that compare without regard to case and keep one entry per text, kept so by those
  // who add to them; PedidosFaturar and PedidosImportar keep the order of insertion.
  QStringList PromocoesAutomaticas, ItensEmPromocao, PromocoesAtivas, PedidosMarcados;
  QStringList PedidosFaturar, PedidosImportar;
  struct {
    bool Lojas = false, Pedidos = false, Produtos = false, Promocoes = false, Mensagens = false;
  } Alterados;  // by the last import
  bool NovasMensagens = false;
  PedidoAtual Pedido{*this};  // the current order and its items
};
