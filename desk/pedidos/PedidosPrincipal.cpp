/*
 * Carries out the main window's order operations over DadosPrincipal's tables and its current
 * order, asking the window through Janela for every choice and display. Creation writes the order
 * with the order table unfiltered and its scroll handler detached. It then reattaches the handler,
 * locates the new row and, unless the products page is in front, loads that row as the current
 * order. Deletion is refused during an import, for orders PedidoAtual refuses, and for orders
 * already deleted; a deleted order's mark is dropped. AtualizaRegistroPedido and MostraResumo push
 * the order under the cursor to the status and summary displays.
 */
#include "desk/pedidos/PedidosPrincipal.h"

#include <utility>

#include "core/Formatos.h"
#include "core/ImportacaoEmCurso.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "desk/comum/DadosPrincipal.h"

namespace {
const QString FormatoValor = QStringLiteral("###,##0.00");

// Looks a field up by its Latin-1 name on any table or query.
Field& campo(const DataSet& t, const char* nome) { return t.fieldByName(QLatin1String(nome)); }

// The order table's scroll handler stays off while an order is created, so that the inserts do
// not load another order; it comes back however the creation ends.
class SemRolagem {
 public:
  // std::exchange takes the handler out and leaves nullptr behind, so no scroll callback runs
  // until religa.
  explicit SemRolagem(DataSet& t) : t_(t), rolagem_(std::exchange(t.afterScroll, nullptr)) {}
  ~SemRolagem() { religa(); }
  void religa() {
    // This runs at most once: afterwards rolagem_ is empty, so the destructor's call does nothing.
    // Calling it early lets a later locate fire the handler.
    if (rolagem_) t_.afterScroll = std::exchange(rolagem_, nullptr);
  }

 private:
  DataSet& t_;
  std::function<void(DataSet&)> rolagem_;
};
}  // namespace

PedidosPrincipal::PedidosPrincipal(DadosPrincipal& dados, Janela& janela) : dados_(dados), janela_(janela) {}

QString PedidosPrincipal::EntradaMarcada(const ChavePedido& pedido) {
  // Zero-padded to fixed widths, so one order always gives the same text. For example, filial 12,
  // loja 345 and numero 6789 give 0000012;0000345;00000006789.
  return QStringLiteral("%1;%2;%3")
      .arg(pedido.filial, 7, 10, QLatin1Char('0'))
      .arg(pedido.loja, 7, 10, QLatin1Char('0'))
      .arg(pedido.numero, 11, 10, QLatin1Char('0'));
}

ResumoPedido PedidosPrincipal::ResumoVazio() {
  // In field order: number, gross, net, items, units and type. Both values are formatted zeros,
  // and the type reads as a normal order.
  return {{}, FormataFloat(FormatoValor, 0), FormataFloat(FormatoValor, 0), {}, {}, QStringLiteral("Pedido normal")};
}

bool PedidosPrincipal::CriaPedidoDeCompra(bool escolheLoja, int Ent1, qint64 Ent2, qint64 NumeroOrigem,
                                          qint64& NumeroNovo) {
  // During an import it returns false at once, and NumeroNovo is left as it was.
  if (RecusaDuranteImportacao()) return false;
  PedidoAtual& pedido = dados_.Pedido;
  if (escolheLoja) {
    double loja = 0;
    QString negociado;
    if (janela_.SelecionaLoja(Ent1, loja, negociado) != mrOk) return false;
    // The picker returns the store as a double, truncated here. It replaces any Ent2 passed in,
    // and NumeroOrigem is set to 0 for a new order.
    Ent2 = qint64(loja);
    NumeroOrigem = 0;
    pedido.PedidoNegociado = negociado;
  }
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  SemRolagem semRolagem(pedidos);
  // Unfiltered, the write and the locate below can reach every order. On success the store switch
  // through SelecionaLojaDaLista follows; on failure the filter is restored here.
  pedidos.setFiltered(false);
  qint64 numero = 0;
  if (!pedido.GravaPedido(Ent1, Ent2, NumeroOrigem, numero)) {
    pedidos.setFiltered(true);  // the store switch that would set it again does not run
    return false;
  }
  ResumoPedido resumo = ResumoVazio();
  resumo.numero = QString::number(numero);
  janela_.MostraResumo(resumo);
  // Selects the store's entry and switches to it, as the Janela declaration states.
  janela_.SelecionaLojaDaLista(Ent2);
  pedido.LimpaItens();
  dados_.PromocoesAutomaticas.clear();
  // The handler comes back before locate, so moving onto the new row runs it.
  semRolagem.religa();
  pedidos.locate(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"),
                 {Ent1, Ent2, numero});
  // The new order is current whichever page is in front: a copy's items are its list.
  if (!janela_.PaginaProdutosNaFrente()) pedido.Carrega();
  pedido.PedidoExcluido = false;
  NumeroNovo = numero;
  return true;
}

void PedidosPrincipal::ExcluiPedidoDeCompra(const ChavePedido& pedido, const QDateTime& DataGeracao) {
  // An empty text means success. Any other text is shown as the error, and the record is not
  // refreshed.
  const QString erro = dados_.Pedido.ExcluiPedidoDeCompra(pedido, DataGeracao);
  if (!erro.isEmpty()) {
    MostraMensagem(QStringLiteral("Exclusão de pedido"), QStringLiteral("Ocorreu o seguinte erro ao excluir o pedido:\r") + erro,
                   mtError, mbOK);
    return;
  }
  AtualizaRegistroPedido();
  dados_.Pedido.PedidoExcluido = true;
}

void PedidosPrincipal::AtualizaRegistroPedido() {
  PedidoAtual& pedido = dados_.Pedido;
  janela_.MostraStatusPedido(pedido.UltimoStatus());
  pedido.LeExclusao();
  // The status and the deletion flag are refreshed on any page. The current order is reloaded only
  // with the products page in front.
  if (!janela_.PaginaProdutosNaFrente()) return;
  Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  // The description is read before Carrega so the products view can return to the same product. It
  // is empty when the items table is closed.
  const QString descricao = itens.active() ? campo(itens, "DESCRICAO_DO_PRODUTO").asString() : QString();
  dados_.PromocoesAutomaticas.clear();
  pedido.Carrega();
  janela_.ReposicionaProdutos(descricao);
  MostraResumo();
}

void PedidosPrincipal::MostraResumo() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // A closed or empty order table shows the empty summary.
  if (!pedidos.active() || pedidos.isEmpty()) {
    janela_.MostraResumo(ResumoVazio());
    return;
  }
  const QString negociado = campo(pedidos, "PEDIDO_NEGOCIADO").asString();
  janela_.MostraResumo({campo(pedidos, "NUMERO_DO_PEDIDO").asString(),
                        FormataFloat(FormatoValor, campo(pedidos, "VALOR_TOTAL_DO_PEDIDO").asFloat()),
                        FormataFloat(FormatoValor, campo(pedidos, "VALOR_LIQUIDO_DO_PEDIDO").asFloat()),
                        campo(pedidos, "QUANTIDADE_ITENS").asString(), campo(pedidos, "UNIDADES_ITENS").asString(),
                        negociado.isEmpty() ? QStringLiteral("Pedido normal")
                                            : QStringLiteral("Pedido negociado [") + negociado + ']'});
}

void PedidosPrincipal::mnPedidosNovoClick() {
  Table& clientes = dados_.tblCLIENTES;
  if (clientes.active() && !clientes.isEmpty()) {
    qint64 numero = 0;
    // The products page is shown and the record refreshed whether or not an order was created.
    CriaPedidoDeCompra(true, 0, 0, 0, numero);
    janela_.ExibePaginaProdutos();
    AtualizaRegistroPedido();
    janela_.PrimeiroProduto();
    return;
  }
  if (MostraMensagem(QStringLiteral("Cadastro de lojas"),
                     QStringLiteral("Não existe loja cadastrada no sistema!\rVocê deve conectar-se a NORVA para atualizar "
                                    "seu cadastro.\rDeseja conectar-se agora?"),
                     mtInformation, mbYes | mbNo) == mrYes)
    ExecutaInstalador(QString(), QString());
}

void PedidosPrincipal::mnPedidosExcluirClick() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // A closed or empty table has nothing to delete, and an import in progress refuses the deletion.
  if (!pedidos.active() || pedidos.isEmpty() || RecusaDuranteImportacao()) return;
  // A sent order may go; one that a session is sending, or whose upload is in doubt, may not.
  const ChavePedido chave = dados_.Pedido.ChaveDaLinha();
  if (dados_.Pedido.RecusaTomado(chave)) return;
  if (dados_.Pedido.LeExclusao()) {
    MostraMensagem(QStringLiteral("Exclusão de pedido"), QStringLiteral("Não é possível excluir um pedido já excluído!"),
                   mtInformation, mbOK);
    return;
  }
  if (MostraMensagem(QString(), QStringLiteral("Confirma a exclusão do pedido ") + QString::number(chave.numero) + '?',
                     mtWarning, mbYes | mbNo) != mrYes)
    return;
  // The key and generation date come from the row under the cursor.
  ExcluiPedidoDeCompra(chave, campo(pedidos, "DATA_GERACAO_DO_PEDIDO").asDateTime());
  // Removal matches the text EntradaMarcada builds, so the entry must have been made the same way.
  // The grids then reload without the order.
  dados_.PedidosMarcados.removeAll(EntradaMarcada(chave));
  janela_.AtualizaGradesPedidos();
}

// The order of the item becomes the current order; loading it puts the product grid on the item.
void PedidosPrincipal::gridPEDITENSDblClick() {
  Table& itens = dados_.tblITENS_DOS_PEDIDOS_DE_VENDA;
  if (!itens.active() || itens.isEmpty()) return;
  // AtualizaRegistroPedido loads the order only when the products page is in front, which is why
  // the page is shown first.
  janela_.ExibePaginaProdutos();
  AtualizaRegistroPedido();
}
