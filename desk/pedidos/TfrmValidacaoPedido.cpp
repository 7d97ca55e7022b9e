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
#include "desk/comum/Controles.h"

namespace {
const QString Titulo = QStringLiteral("Validação do pedido");
constexpr int ColunaMinimo = 3, ColunaSolicitado = 4;
}  // namespace

TfrmValidacaoPedido::TfrmValidacaoPedido(const AchadosValidacao& achados)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmValidacaoPedido"));
  setWindowTitle(Titulo);
  DefineContextoAjuda(this, 5025);
  auto* layout = new QVBoxLayout(this);
  lstvwQuantidadeMinima = criaLista("lstvwQuantidadeMinima", " Itens que não alcançaram a quantidade mínima",
                                    {QStringLiteral("Promoção"), QStringLiteral("Produto"),
                                     QStringLiteral("Descrição"), QStringLiteral("Qtd.min"), QStringLiteral("Qtd.sol.")},
                                    achados.quantidadeMinima);
  for (int coluna : {ColunaMinimo, ColunaSolicitado}) {
    lstvwQuantidadeMinima->headerItem()->setTextAlignment(coluna, Qt::AlignCenter);
    for (int i = 0; i < lstvwQuantidadeMinima->topLevelItemCount(); ++i)
      lstvwQuantidadeMinima->topLevelItem(i)->setTextAlignment(coluna, Qt::AlignCenter);
  }
  lstvwValorMinimo = criaLista("lstvwValorMinimo", " Itens que não alcançaram o valor mínimo",
                               {QStringLiteral("Promoção"), QStringLiteral("Produto"), QStringLiteral("Descrição"),
                                QStringLiteral("Vlr. min"), QStringLiteral("Vlr. sol")},
                               achados.valorMinimo);
  lstvwItensObrigatorios =
      criaLista("lstvwItensObrigatorios", " Itens obrigatórios e que não foram selecionados",
                {QStringLiteral("Promoção"), QStringLiteral("Produto"), QStringLiteral("Descrição")},
                achados.itensObrigatorios);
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
  resize(560, 520);
  setFixedSize(size());
  if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
}

QTreeWidget* TfrmValidacaoPedido::criaLista(const char* nome, const char* titulo, const QStringList& colunas,
                                            const QList<QStringList>& linhas) {
  auto* cabecalho = new QLabel(QString::fromUtf8(titulo), this);
  cabecalho->setAlignment(Qt::AlignCenter);
  cabecalho->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold"));
  layout()->addWidget(cabecalho);
  auto* lista = nomeia(new QTreeWidget(this), nome);
  lista->setRootIsDecorated(false);
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lista->header()->setSectionsClickable(false);
  lista->setHeaderLabels(colunas);
  for (const QStringList& linha : linhas) new QTreeWidgetItem(lista, linha);
  layout()->addWidget(lista);
  return lista;
}

void TfrmValidacaoPedido::spdbtnCancelarClick() {
  done(MostraMensagem(Titulo, QStringLiteral("Manter o pedido selecionado para transmissão?"), mtConfirmation,
                      mbYes | mbNo));
}

void TfrmValidacaoPedido::reject() { done(mrCancel); }

int ValidaPedido(Database& Banco, int Ent1, double Ent2, double Numero) {
  AchadosValidacao achados;
  try {
    achados = VerificaPedido(Banco, Ent1, qint64(Ent2), qint64(Numero));
  } catch (const std::exception& e) {
    // Left unmarked without a word, the user would not know why.
    const QString texto = QStringLiteral("Ocorreu o seguinte erro ao validar o pedido %1:\r").arg(qint64(Numero)) +
                          TextoDaFalha(e) + QStringLiteral("\rO pedido não foi selecionado para transmissão.");
    GravaLog(texto);
    MostraMensagem(Titulo, texto, mtError, mbOK);
    return mrNo;
  }
  if (achados.vazio()) return mrYes;
  TfrmValidacaoPedido janela(achados);
  return ExibeModal(janela);
}
