#include "desk/produtos/EntradaItem.h"

#include "core/Consultas.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/produtos/ModeloProdutos.h"

namespace {
constexpr double MaiorQuantidade = 9999999;  // above it a typed number is a barcode

bool letra(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digito(QChar c) { return c >= '0' && c <= '9'; }

void naoLocalizado() {
  MostraMensagem(QStringLiteral("Pesquisa de produto"), QStringLiteral("O item não foi localizado no cadastro"),
                 mtInformation, mbOK);
}
}  // namespace

EntradaItem::EntradaItem(DadosPrincipal& dados, ModeloProdutos& modelo, Janela& janela)
    : dados_(dados), modelo_(modelo), janela_(janela) {}

QChar EntradaItem::gridProdutosKeyPress(QChar Key) {
  const bool quantidade = Key == DuploClique || Key == Enter || digito(Key);
  // An item is entered only for a product row under the cursor.
  if (quantidade && modelo_.Vazia()) return Nenhuma;
  // Taken before the guard: creating an order resets the product view.
  const qint64 produto = modelo_.Vazia() ? 0 : modelo_.CodigoProduto();
  Table& catalogo = dados_.tblPRODUTOS;
  if (quantidade && catalogo.active() && !catalogo.isEmpty() && !guardaPedido(produto)) return Key;

  Item item;
  if (quantidade && !modelo_.CampoAtual(QStringLiteral("CODIGO_PROMOCAO")).toString().isEmpty() &&
      janela_.IndicePromocao() == 0)
    escolhePromocao(item);

  if (Key == DuploClique && janela_.IndicePromocao() > 0) Key = Enter;
  else if (Key == Enter && !janela_.PromocoesMarcado()) Key = DuploClique;

  if (letra(Key)) {
    QString texto;
    // The prompt's blanks are no part of the description sought.
    if (janela_.BuscaProduto(Key, texto) == mrOk && modelo_.localizaDescricao(texto.trimmed()) >= 0)
      janela_.AcompanhaCursor();
    return Nenhuma;
  }
  if (!quantidade || dados_.Pedido.NumeroPedidoAtual <= 0) return Nenhuma;

  const double solicitada = modelo_.CampoAtual(QStringLiteral("QUANTIDADE_SOLICITADA")).toDouble();
  double numero = solicitada > 0 ? solicitada : 0;
  const QString negociado = dados_.Pedido.PedidoNegociado;
  bool localizar = false;
  bool usarNegociada = item.promocao.isEmpty() && !negociado.isEmpty() && !janela_.PromocoesMarcado();
  if (janela_.SolicitaQuantidade(modelo_.DescricaoProduto(), Key, numero, localizar, usarNegociada) != mrOk)
    return Nenhuma;
  if (usarNegociada) item = {negociado, QString()};
  if (localizar || numero > MaiorQuantidade) return localiza(Key, numero);
  lanca(Key, numero, item);
  return Nenhuma;
}

// No current order: one may be created, and the key goes on for the product it was pressed on.
bool EntradaItem::guardaPedido(qint64 produto) {
  if (dados_.Pedido.NumeroPedidoAtual == 0) {
    if (MostraMensagem(QString(), QStringLiteral("Você precisa selecionar ou criar um pedido\rDeseja criar um pedido agora?"),
                       mtWarning, mbYes | mbNo) != mrYes ||
        !janela_.CriaPedido())
      return false;
    if (!modelo_.localizaProduto(QStringLiteral("CODIGO_DO_PRODUTO"), produto)) {
      naoLocalizado();
      return false;
    }
    janela_.AcompanhaCursor();
  }
  return dados_.Pedido.PedidoAlteravel();
}

void EntradaItem::escolhePromocao(Item& item) {
  if (dados_.ItensEmPromocao.isEmpty()) {
    MostraMensagem(QStringLiteral("Lista de promoções"), QStringLiteral("Não há promoções ativas ou cadastradas"),
                   mtInformation, mbOK);
    return;
  }
  item.promocao = modelo_.CampoAtual(QStringLiteral("CODIGO_PROMOCAO")).toString();
  janela_.SelecionaPromocao(QString::number(modelo_.CodigoProduto()), modelo_.DescricaoProduto(), item.promocao,
                            item.desconto);
}

// A product looked up by code, or by barcode for a number too large to be a quantity, is
// found by its code in the view: descriptions repeat.
QChar EntradaItem::localiza(QChar Key, double numero) {
  const std::optional<qint64> produto =
      numero > MaiorQuantidade
          ? ProdutoDoCodigoDeBarras(dados_.dtbsOffLine, qint64(numero), double(dados_.Pedido.ChaveDaLinha().loja))
          : qint64(numero);
  if (!produto || !modelo_.localizaProduto(QStringLiteral("CODIGO_DO_PRODUTO"), *produto)) {
    naoLocalizado();
    return Nenhuma;
  }
  janela_.AcompanhaCursor();
  return Key;
}

void EntradaItem::lanca(QChar Key, double quantidade, Item item) {
  if (Key != DuploClique && modelo_.tabela() == &dados_.tblPRODUTOS_TEMP) {
    item.promocao = modelo_.CampoAtual(QStringLiteral("CODIGO_PROMOCAO")).toString();
    const QVariant desconto = modelo_.CampoAtual(QStringLiteral("DESCONTO"));
    item.desconto = desconto.isNull() ? QString() : FormataNumero(desconto.toDouble());
  }
  PedidoAtual& pedido = dados_.Pedido;
  bool feito = true;
  if (!noPedido(modelo_.CodigoProduto())) {
    if (quantidade > 0) feito = pedido.InsereItemPedido(modelo_, quantidade, item.promocao, item.desconto);
  } else if (quantidade != 0) {
    feito = pedido.AtualizaItemPedido(modelo_, quantidade, item.promocao, item.desconto);
  } else {
    feito = pedido.RemoveItemPedido(modelo_);
  }
  modelo_.atualizaCalculados();
  janela_.MostraResumo();
  // A refused or failed operation leaves the user on the product to try again.
  if (feito) janela_.ProximoProduto();
}

bool EntradaItem::noPedido(qint64 produto) const {
  const QString nome = QString::number(produto) + '=';
  for (const QString& entrada : dados_.Pedido.ItensDoPedido())
    if (entrada.startsWith(nome)) return true;
  return false;
}
