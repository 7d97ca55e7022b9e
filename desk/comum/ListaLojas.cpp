/*
 * Builds the entries of the main window's store list from CLIENTES and switches the window to a
 * chosen store. A switch records the store code, moves CLIENTES to it, filters the orders to it
 * and shows its price-update date. It then reopens the product tables for the store's state, has
 * the window rebuild its product view and reloads the promotions in force. An empty catalogue
 * after a reopen leads to an offer to fetch it by a transmission.
 */
#include "desk/comum/ListaLojas.h"

#include <QLocale>

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/ImportacaoEmCurso.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "desk/comum/DadosPrincipal.h"

namespace {
const QString NenhumaLoja = QStringLiteral("<Não há lojas cadastradas>");
const QString SemCadastroProdutos = QStringLiteral("Cadastro de produtos não carregado");
}  // namespace

ListaLojas::ListaLojas(DadosPrincipal& dados, Janela& janela) : dados_(dados), janela_(janela) {}

QList<EntradaLoja> ListaLojas::PopulaComboClientes() {
  Table& clientes = dados_.tblCLIENTES;
  // Others write stores through cursors of their own: walk what the file holds now.
  clientes.refresh();
  QList<EntradaLoja> entradas;
  for (clientes.first(); !clientes.eof(); clientes.next()) {
    // Rows with STATUS "D" are left out of the list.
    if (clientes.fieldByName(QStringLiteral("STATUS")).asString() == QLatin1String("D")) continue;
    // The entry carries the store code as an int; its text shows the same value.
    const int codigo = int(clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asLargeInt());
    entradas << EntradaLoja{TextoLoja(clientes), codigo};
  }
  // With no active row the list still holds one entry, whose code SemLoja the switch treats as no
  // store.
  if (entradas.isEmpty()) entradas << EntradaLoja{NenhumaLoja, SemLoja};
  return entradas;
}

QString ListaLojas::TextoLoja(const DataSet& clientes) {
  // NORVA is the lookup into DISTRIBUIDORAS that DadosPrincipal adds to tblCLIENTES, so the data
  // set passed in needs that field.
  return clientes.fieldByName(QStringLiteral("NORVA")).asString() + QStringLiteral(" - ") +
         QString::number(clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asLargeInt()) +
         QStringLiteral(" - ") + clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).asString();
}

void ListaLojas::cmbxClienteChange(int codigo) {
  // Steps of the switch done before a failure stay done; only the report below follows.
  try {
    trocaLoja(codigo);
  } catch (const ErroBanco& e) {
    // A table another program holds, or an operation the engine refuses, is no damage: told as
    // what it is, the close still makes its backup.
    if (e.codigo() == CodigoErro::TabelaOcupada || e.codigo() == CodigoErro::OperacaoInvalida)
      MostraMensagem(QString(), MotivoDaFalha(e), mtError, mbOK);
    else
      FalhaAberturaBanco();
  } catch (...) {
    FalhaAberturaBanco();
  }
}

QString ListaLojas::TextoAtualizacaoPrecos(const QDateTime& atualizacao) {
  // A fixed Brazilian Portuguese locale, whatever the system's: weekday name, day, month name and
  // year.
  return QLocale(QLocale::Portuguese, QLocale::Brazil)
      .toString(atualizacao.date(), QStringLiteral("dddd, dd 'de' MMMM 'de' yyyy"));
}

void ListaLojas::trocaLoja(int codigo) {
  // The code is stored even for SemLoja, which then changes nothing else.
  dados_.CodigoLojaAtual = QString::number(codigo);
  if (codigo == SemLoja) return;
  Table& clientes = dados_.tblCLIENTES;
  clientes.findKey({codigo});

  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // The filter is switched off, replaced and switched on again, so only this store's orders show.
  pedidos.setFiltered(false);
  pedidos.setFilter(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + dados_.CodigoLojaAtual);
  pedidos.setFiltered(true);

  const Field& precos = clientes.fieldByName(QStringLiteral("ATUALIZACAO_PRECOS"));
  // A null date means the store has no catalogue loaded.
  janela_.MostraAtualizacaoPrecos(precos.isNull() ? SemCadastroProdutos : TextoAtualizacaoPrecos(precos.asDateTime()));

  // The view rebuilt by ReconstroiProdutos reads the table reopened here, so the reopen comes
  // first.
  trocaTabelaProdutos(codigo);
  janela_.ReconstroiProdutos();
  CarregaPromocoesVigentes(dados_.dtbsOffLine, dados_.ItensEmPromocao, dados_.PromocoesAtivas, codigo);
}

// The table name's characters 9 and 10 are its state: a store without one reopens "PRODUTOS.DB".
void ListaLojas::trocaTabelaProdutos(int codigo) {
  const QString uf = UFDaLoja(dados_.dtbsOffLine, codigo);
  Table& produtos = dados_.tblPRODUTOS;
  // With "PRODUTOSSP.DB" open, mid(8, 2) is "SP": a store in SP returns here, while a store in RJ
  // reopens both tables as "PRODUTOSRJ.DB".
  if (uf == produtos.tableName().mid(8, 2)) return;
  const QString tabela = QStringLiteral("PRODUTOS") + uf + QStringLiteral(".DB");
  produtos.close();
  produtos.setTableName(tabela);
  produtos.open();
  // The offer runs while tblPRODUTOSAux is still closed; it is reopened under the same name right
  // after.
  if (produtos.isEmpty()) ofereceCadastroProdutos();
  Table& auxiliar = dados_.tblPRODUTOSAux;
  auxiliar.close();
  auxiliar.setTableName(tabela);
  auxiliar.open();
}

// A cleared catalogue date makes the next transmission fetch the catalogue whatever its date.
void ListaLojas::ofereceCadastroProdutos() {
  // A refused confirmation, or RecusaDuranteImportacao returning true, ends here with nothing
  // changed.
  if (MostraMensagem(QStringLiteral("Cadastro de produtos"),
                     QStringLiteral("O cadastro de produtos está vazio.\rDeseja atualizá-lo agora?"), mtConfirmation,
                     mbYes | mbNo) != mrYes ||
      RecusaDuranteImportacao())
    return;
  Table& clientes = dados_.tblCLIENTES;
  try {
    janela_.EscondeSplash();
    AbreLog(dados_.dtbsOffLine);
    clientes.edit();
    clientes.fieldByName(QStringLiteral("ATUALIZACAO_PRECOS")).clear();
    clientes.post();
    // The cleared date is saved before the transmission starts.
    SalvaTabela(clientes);
    janela_.TransmiteArquivos();
  } catch (...) {
    // Any failure drops a pending edit; a failure of cancel itself is swallowed too, so no
    // exception leaves this method.
    try {
      clientes.cancel();
    } catch (...) {
    }
  }
}
