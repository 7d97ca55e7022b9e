/*
 * Reports what an order's promotion check found, in three lists: items short of a minimum
 * quantity, items short of a minimum value, and required items not chosen. Each list sits under a
 * red heading, above a note and a close bar. ValidaPedido runs VerificaPedido. An error is logged,
 * shown and returns mrNo, and an empty result returns mrYes without the dialog. Otherwise the
 * user's answer on keeping the order selected for transmission is returned. The dialog takes the
 * width of its widest list, kept within the screen, and is centred.
 */
#include "desk/pedidos/TfrmValidacaoPedido.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/gui/Ajuda.h"
#include "core/gui/BarraFechar.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "desk/comum/Controles.h"

namespace {
const QString Titulo = QStringLiteral("Validação do pedido");
// Indexes of the quantity list's minimum and requested columns, centred below.
constexpr int ColunaMinimo = 3, ColunaSolicitado = 4;
}  // namespace

// A fixed-size dialog with a title, a system menu and a close button.
TfrmValidacaoPedido::TfrmValidacaoPedido(const AchadosValidacao& achados)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmValidacaoPedido"));
  setWindowTitle(Titulo);
  DefineContextoAjuda(this, 5025);
  auto* layout = new QVBoxLayout(this);
  // The characters of each column's longest value: the promotion and product codes, the
  // description the order keeps, the minimums as the promotion file gives them (6 digits; 12
  // digits and cents), the order's quantity and item total.
  const int Promocao = CaracteresDoCampo(QStringLiteral("ITENS_PROMOCAO"), QStringLiteral("CODIGO_DA_PROMOCAO"));
  const int Descricao =
      CaracteresDoCampo(QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"), QStringLiteral("DESCRICAO_DO_PRODUTO"));
  constexpr int Produto = 6, QuantidadeMinima = 6, Quantidade = 8, Valor = 15;
  lstvwQuantidadeMinima = criaLista("lstvwQuantidadeMinima", " Itens que não alcançaram a quantidade mínima",
                                    {QStringLiteral("Promoção"), QStringLiteral("Produto"),
                                     QStringLiteral("Descrição"), QStringLiteral("Qtd.min"), QStringLiteral("Qtd.sol.")},
                                    {Promocao, Produto, Descricao, QuantidadeMinima, Quantidade},
                                    achados.quantidadeMinima);
  // The header and every row of both columns are centred; criaLista has already added the rows.
  for (int coluna : {ColunaMinimo, ColunaSolicitado}) {
    lstvwQuantidadeMinima->headerItem()->setTextAlignment(coluna, Qt::AlignCenter);
    for (int i = 0; i < lstvwQuantidadeMinima->topLevelItemCount(); ++i)
      lstvwQuantidadeMinima->topLevelItem(i)->setTextAlignment(coluna, Qt::AlignCenter);
  }
  lstvwValorMinimo = criaLista("lstvwValorMinimo", " Itens que não alcançaram o valor mínimo",
                               {QStringLiteral("Promoção"), QStringLiteral("Produto"), QStringLiteral("Descrição"),
                                QStringLiteral("Vlr. min"), QStringLiteral("Vlr. sol")},
                               {Promocao, Produto, Descricao, Valor, Valor}, achados.valorMinimo);
  lstvwItensObrigatorios =
      criaLista("lstvwItensObrigatorios", " Itens obrigatórios e que não foram selecionados",
                {QStringLiteral("Promoção"), QStringLiteral("Produto"), QStringLiteral("Descrição")},
                {Promocao, Produto, Descricao}, achados.itensObrigatorios);
  auto* nota = new QLabel(QStringLiteral("É recomendável verificar estas validações da(s) promoção(ões) escolhida(s), "
                                         "pois o pedido poderá não ser atendido ou algum desconto não ser concedido"),
                          this);
  nota->setWordWrap(true);
  nota->setStyleSheet(QStringLiteral("color: blue"));
  layout->addWidget(nota);
  auto* barra = new BarraFechar(this);
  spdbtnCancelar = barra->botao();
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmValidacaoPedido::spdbtnCancelarClick);
  layout->addWidget(barra);
  // As wide as its widest list, within the screen; a list wider than that scrolls.
  int largura = 0;
  // The widest of the three lists sets the width; the margins are added next.
  for (QTreeWidget* lista : {lstvwQuantidadeMinima, lstvwValorMinimo, lstvwItensObrigatorios})
    largura = qMax(largura, LarguraDaLista(*lista));
  const QMargins margens = layout->contentsMargins();
  const QSize tamanho(largura + margens.left() + margens.right(), AlturaEmPixels(fontMetrics(), 520));
  // LimitadoATela keeps the size within the screen.
  setFixedSize(LimitadoATela(*this, tamanho));
  // Subtracting the dialog's own centre from the screen's available centre gives the top-left
  // corner that centres it.
  if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
}

QTreeWidget* TfrmValidacaoPedido::criaLista(const char* nome, const char* titulo, const QStringList& colunas,
                                            const QList<int>& caracteres, const QList<QStringList>& linhas) {
  auto* cabecalho = new QLabel(QString::fromUtf8(titulo), this);
  cabecalho->setAlignment(Qt::AlignCenter);
  cabecalho->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold"));
  // layout() is the QVBoxLayout made in the constructor, so each heading and its list are appended
  // in call order.
  layout()->addWidget(cabecalho);
  auto* lista = nomeia(new QTreeWidget(this), nome);
  lista->setRootIsDecorated(false);
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lista->header()->setSectionsClickable(false);
  lista->setHeaderLabels(colunas);
  // Each column is as wide as the larger of its header text and the given character count, so
  // caracteres needs one entry per column.
  for (int c = 0; c < colunas.size(); ++c)
    lista->setColumnWidth(
        c, qMax(lista->header()->sectionSizeHint(c), LarguraEmCaracteres(lista->fontMetrics(), caracteres[c])));
  // Each QStringList is one row, one string per column, owned by the list.
  for (const QStringList& linha : linhas) new QTreeWidgetItem(lista, linha);
  layout()->addWidget(lista);
  return lista;
}

void TfrmValidacaoPedido::spdbtnCancelarClick() {
  // The answer becomes the dialog's result: mrYes keeps the order selected for transmission, and
  // mrNo does not.
  done(MostraMensagem(Titulo, QStringLiteral("Manter o pedido selecionado para transmissão?"), mtConfirmation,
                      mbYes | mbNo));
}

// Esc, and the close box through QDialog's close handling, end with mrCancel without the question.
void TfrmValidacaoPedido::reject() { done(mrCancel); }

int ValidaPedido(Database& Banco, int Ent1, double Ent2, double Numero) {
  AchadosValidacao achados;
  try {
    // The key's doubles are truncated to whole numbers.
    achados = VerificaPedido(Banco, Ent1, qint64(Ent2), qint64(Numero));
  } catch (const std::exception& e) {
    // Left unmarked without a word, the user would not know why.
    const QString texto = QStringLiteral("Ocorreu o seguinte erro ao validar o pedido %1:\r").arg(qint64(Numero)) +
                          TextoDaFalha(e) + QStringLiteral("\rO pedido não foi selecionado para transmissão.");
    GravaLog(texto);
    MostraMensagem(Titulo, texto, mtError, mbOK);
    return mrNo;
  }
  // With nothing found, mrYes is returned and the window is never shown.
  if (achados.vazio()) return mrYes;
  TfrmValidacaoPedido janela(achados);
  return ExibeModal(janela);
}
