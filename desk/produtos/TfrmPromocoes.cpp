/*
 * Builds the read-only promotions browser: a store combo, a promotion combo, edits for the chosen
 * promotion's fields, and a grid of its items that modelo_ reads from promocoes_.Itens(). Control
 * runs from store to promotion to fields. cmbxClienteChange has promocoes_ load the store's
 * promotion list and refills the promotion combo, then calls cmbxPromocoesChange. That slot takes
 * the fields from promocoes_.Mostra, writes them into the edits and reloads the grid at its first
 * row. promocoes_ is declared before modelo_, so it exists when modelo_ is handed its items.
 */
#include "desk/produtos/TfrmPromocoes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <functional>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/Medidas.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"

namespace {
// Grid columns as field name, title, display mask and a number passed to ColunaDaGrade as is; only
// the discount and the minimum value carry a mask.
QList<ColunaDaGrade> colunasItens() {
  return {{QStringLiteral("DESCRICAO_DO_PRODUTO"), QStringLiteral("Descrição do produto"), {}, 40},
          {QStringLiteral("CODIGO_DO_PRODUTO"), QStringLiteral("Produto"), {}, 0},
          {QStringLiteral("PERCENTUAL_DE_DESCONTO"), QStringLiteral("% desc"), QStringLiteral("#0.00"), 0},
          {QStringLiteral("QUANTIDADE_MINIMA"), QStringLiteral("Qtd. min"), {}, 0},
          {QStringLiteral("VALOR_MINIMO"), QStringLiteral("Vlr mínimo"), QStringLiteral("R$ ###,##0.00"), 0},
          {QStringLiteral("ITEM_OBRIGATORIO_DESC"), QStringLiteral("Obrigatório"), {}, 3}};
}

// Item rows the grid shows at its minimum height.
constexpr int LinhasDeItens = 8;
// Characters per line of the rule memo; this sets both its width and its line count.
constexpr int CaracteresPorLinhaDaRegra = 64;
constexpr int DigitosDaQuantidade = 6;

// An edit as wide as its field's longest value: the data model's size, or the characters given
// for a number.
QLineEdit* edit(QWidget* pai, const char* nome, int caracteres = 0) {
  auto* e = nomeia(new QLineEdit(pai), nome);
  e->setReadOnly(true);
  // The field is the widget's name after its "dbedt" prefix: "dbedtDATA_FINAL_DA_PROMOCAO" gives
  // DATA_FINAL_DA_PROMOCAO, whose size is looked up in PROMOCOES.
  const QString campo = QString::fromLatin1(nome).mid(int(qstrlen("dbedt")));
  LarguraMinimaDaEdicao(*e, caracteres > 0 ? caracteres : CaracteresDoCampo(QStringLiteral("PROMOCOES"), campo));
  return e;
}
}  // namespace

TfrmPromocoes::TfrmPromocoes(Database& banco, const QList<EntradaLoja>& lojas, int lojaSelecionada, int posicaoPromocao,
                             QWidget* pai)
    : QDialog(pai), promocoes_(banco), modelo_(promocoes_.Itens(), colunasItens()) {
  setObjectName(QStringLiteral("frmPromocoes"));
  setWindowTitle(QStringLiteral("Promoções"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  DefineContextoAjuda(this, 5120);
  criaControles();
  for (const EntradaLoja& l : lojas) cmbxCliente->addItem(l.texto, l.codigo);
  // Opens on the main window's store, so its promotion position refers to this list too.
  cmbxCliente->setCurrentIndex(cmbxCliente->findData(lojaSelecionada));
  // A programmatic index change does not emit activated, so the slot is called directly. A store
  // missing from the list makes findData answer -1, and the load then runs with -1.
  cmbxClienteChange();
  // Position p selects combo index p - 1, so position 3 selects index 2; 0, -1 and positions past
  // the list keep the head entry that cmbxClienteChange selected.
  if (posicaoPromocao > 0 && posicaoPromocao - 1 < cmbxPromocoes->count()) {
    cmbxPromocoes->setCurrentIndex(posicaoPromocao - 1);
    cmbxPromocoesChange();
  }
  bvDBGrid1->setFocus();
}

void TfrmPromocoes::criaControles() {
  auto* layout = new QVBoxLayout(this);
  auto* escolha = new QFormLayout();
  cmbxCliente = nomeia(new CaixaDeLojas(this), "cmbxCliente");
  // activated fires only on the user's choice, which is why the constructor calls both slots
  // itself.
  connect(cmbxCliente, &QComboBox::activated, this, &TfrmPromocoes::cmbxClienteChange);
  escolha->addRow(QStringLiteral("Loja"), cmbxCliente);
  cmbxPromocoes = nomeia(new QComboBox(this), "cmbxPromocoes");
  connect(cmbxPromocoes, &QComboBox::activated, this, &TfrmPromocoes::cmbxPromocoesChange);
  escolha->addRow(QStringLiteral("Promoção"), cmbxPromocoes);
  layout->addLayout(escolha);
  layout->addWidget(criaCampos());
  bvDBGrid1 = nomeia(new QTableView(this), "bvDBGrid1");
  modelo_.LigaGrade(*bvDBGrid1);
  bvDBGrid1->setAlternatingRowColors(true);
  // The items are the window's focus: every column in view and several rows; the memo above
  // takes the lines of its field's longest rule.
  // The row numbers widen as items are loaded: room for three more digits.
  const int largura = ModeloGrade::LarguraDasColunas(*bvDBGrid1) + fontMetrics().horizontalAdvance(QStringLiteral("000"));
  // Header height, plus LinhasDeItens rows of default height, plus the frame on both sides.
  const int altura = bvDBGrid1->horizontalHeader()->sizeHint().height() +
                     LinhasDeItens * bvDBGrid1->verticalHeader()->defaultSectionSize() + 2 * bvDBGrid1->frameWidth();
  bvDBGrid1->setMinimumSize(largura, altura);
  layout->addWidget(bvDBGrid1, 1);
  layout->addWidget(criaNavegador());
}

QWidget* TfrmPromocoes::criaCampos() {
  auto* painel = new QWidget(this);
  auto* campos = new QFormLayout(painel);
  campos->addRow(QStringLiteral("Condição de comercialização"),
                 dbedtCONDICAO_COMERCIALIZACAO = edit(painel, "dbedtCONDICAO_COMERCIALIZACAO"));
  campos->addRow(QStringLiteral("Data inicial"),
                 dbedtDATA_INICIAL_DA_PROMOCAO = edit(painel, "dbedtDATA_INICIAL_DA_PROMOCAO"));
  campos->addRow(QStringLiteral("Data final"),
                 dbedtDATA_FINAL_DA_PROMOCAO = edit(painel, "dbedtDATA_FINAL_DA_PROMOCAO"));
  campos->addRow(QStringLiteral("Número mínimo de itens"),
                 dbedtNUMERO_MINIMO_ITENS = edit(painel, "dbedtNUMERO_MINIMO_ITENS", DigitosDaQuantidade));
  campos->addRow(QStringLiteral("Valor mínimo"),
                 dbedtVALOR_MINIMO_PROMOCAO = edit(painel, "dbedtVALOR_MINIMO_PROMOCAO", int(qstrlen("R$ ###,##0.00"))));
  campos->addRow(QStringLiteral("Qtde mínima"),
                 dbedtQUANTIDADE_MINIMA_PROMOC = edit(painel, "dbedtQUANTIDADE_MINIMA_PROMOC", DigitosDaQuantidade));
  dbmmREGRA_DA_PROMOCAO = nomeia(new QPlainTextEdit(painel), "dbmmREGRA_DA_PROMOCAO");
  dbmmREGRA_DA_PROMOCAO->setReadOnly(true);
  dbmmREGRA_DA_PROMOCAO->setMinimumWidth(LarguraEmCaracteres(fontMetrics(), CaracteresPorLinhaDaRegra));
  // A rule field of 200 characters gives qCeil(200 / 64.0) = 4 lines, plus 1, so 5 lines.
  const int linhas = qCeil(CaracteresDoCampo(QStringLiteral("PROMOCOES"), QStringLiteral("REGRA_DA_PROMOCAO")) /
                           double(CaracteresPorLinhaDaRegra)) + 1;  // words do not fill each line to its end
  // Line height times lines, plus the frame and the document margin on each side.
  dbmmREGRA_DA_PROMOCAO->setFixedHeight(linhas * fontMetrics().lineSpacing() +
                                        2 * (dbmmREGRA_DA_PROMOCAO->frameWidth() +
                                             int(dbmmREGRA_DA_PROMOCAO->document()->documentMargin())));
  campos->addRow(QStringLiteral("Regra da promoção"), dbmmREGRA_DA_PROMOCAO);
  return painel;
}

// The record navigator on the items; its hints are the system's own.
QWidget* TfrmPromocoes::criaNavegador() {
  auto* painel = new QWidget(this);
  auto* botoes = new QHBoxLayout(painel);
  // Each button's linha works out its target row when clicked, so Prior and Next read the current
  // row at that moment.
  const struct {
    const char* nome;
    const char* texto;
    const char* hint;
    std::function<int()> linha;
  } navegacao[] = {
      {"First", "|<", "Primeira Promoção", [] { return 0; }},
      {"Prior", "<", "Promoção anterior", [this] { return bvDBGrid1->currentIndex().row() - 1; }},
      {"Next", ">", "Próxima Promoção", [this] { return bvDBGrid1->currentIndex().row() + 1; }},
      {"Last", ">|", "Última Promoção", [this] { return modelo_.rowCount() - 1; }},
  };
  for (const auto& n : navegacao) {
    QToolButton* b = botaoPlano(painel, n.nome, QString::fromUtf8(n.texto));
    b->setToolTip(QString::fromUtf8(n.hint));
    // The lambda keeps its own copy of the function, because navegacao ends with this method.
    connect(b, &QToolButton::clicked, this, [this, linha = n.linha] { vaiPara(linha()); });
    botoes->addWidget(b);
  }
  botoes->addStretch(1);
  spdbtnCancelar = botaoPlano(painel, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmPromocoes::spdbtnCancelarClick);
  botoes->addWidget(spdbtnCancelar);
  return painel;
}

// Targets outside the grid are ignored. Prior on row 0 gives -1 and Next on the last row gives
// rowCount, and both do nothing. With no current row, Next gives 0.
void TfrmPromocoes::vaiPara(int linha) {
  if (linha >= 0 && linha < modelo_.rowCount()) bvDBGrid1->setCurrentIndex(modelo_.index(linha, 0));
}

// Every store change reloads, the no-store entry too.
void TfrmPromocoes::cmbxClienteChange() {
  QList<EntradaLista> entradas;
  // With no store selected -1 is passed; when the load fails the promotion combo, fields and grid
  // keep their previous contents.
  if (!promocoes_.CarregaLoja(cmbxCliente->currentIndex() < 0 ? -1 : cmbxCliente->currentData().toInt(), entradas))
    return;
  cmbxPromocoes->clear();
  for (const EntradaLista& e : entradas) cmbxPromocoes->addItem(e.texto, e.codigo);
  // Selects the head entry and shows it, so the fields and grid match the new store.
  cmbxPromocoes->setCurrentIndex(0);
  cmbxPromocoesChange();
}

void TfrmPromocoes::cmbxPromocoesChange() {
  const CamposPromocao c =
      promocoes_.Mostra(cmbxPromocoes->currentIndex() < 0 ? SemValor : cmbxPromocoes->currentData().toInt());
  dbedtCONDICAO_COMERCIALIZACAO->setText(c.Condicao);
  dbedtDATA_INICIAL_DA_PROMOCAO->setText(c.DataInicial);
  dbedtDATA_FINAL_DA_PROMOCAO->setText(c.DataFinal);
  dbedtNUMERO_MINIMO_ITENS->setText(c.NumeroMinimoItens);
  dbedtVALOR_MINIMO_PROMOCAO->setText(c.ValorMinimo);
  dbedtQUANTIDADE_MINIMA_PROMOC->setText(c.QtdeMinima);
  dbmmREGRA_DA_PROMOCAO->setPlainText(c.Regra);
  // The grid is reloaded after the fields are written, then its first row is made current.
  modelo_.Recarrega();
  vaiPara(0);
}

// Closing answers mrOk.
void TfrmPromocoes::spdbtnCancelarClick() { done(mrOk); }
