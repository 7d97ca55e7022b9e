/*
 * Puts a dialog around the Devolucoes rules: a store combo at the top, a tab of invoices over
 * their items, a tab of return requests over their returned items, and a bar of buttons. Each grid
 * shows a separate reader table on the same database. The reader copies the filter or key range of
 * the matching rules table, so browsing never moves the rules' cursors directly. Picking a grid
 * row moves the rules cursor to that row and reloads the detail grid under it. Widget events go to
 * regras_ first and then refresh the grids. The dialog is also the rules' Janela, through which
 * they call back for the store picker, the store list and a grid refresh.
 */
#include "desk/devolucoes/TfrmDevolucoes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/DelegadoTextoInteiro.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/relatorio/BandasPadrao.h"
#include "desk/relatorio/RelDevolucoes.h"

namespace {
// Display masks: money with the currency sign for invoices and requests, a narrower money mask for
// item amounts, and plain values and rates for the returned-item columns. The amount column widths
// are also derived from these masks through CaracteresDoValor.
const QString Dinheiro = QStringLiteral("R$ ###,##0.00");
const QString DinheiroItem = QStringLiteral("R$ ##,##0.00");
const QString Valor = QStringLiteral("###,##0.00");
const QString Taxa = QStringLiteral("##0.00");

// Invoice grid columns as field, caption, display mask (empty for none) and width in characters.
// The list is built once on the first call, so the returned reference stays valid for the models
// that keep it.
const QList<ColunaDaGrade>& colunasNotas() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(Dinheiro);
  static const QList<ColunaDaGrade> c{
      {QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"), QStringLiteral("Nota fiscal"), {}, 10},
      {QStringLiteral("CODIGO_REDUZIDO"), QStringLiteral("Cód Red"), {}, 6},
      {QStringLiteral("DATA_EMISSAO_NF_SAIDA"), QStringLiteral("Data emissão"), {}, 10},
      {QStringLiteral("VALOR_TOTAL_DA_NOTA"), QStringLiteral("Valor total"), Dinheiro, valor},
      {QStringLiteral("VALOR_LIQUIDO_DA_NOTA"), QStringLiteral("Valor líquido"), Dinheiro, valor},
      {QStringLiteral("CHAVE_DE_ACESSO"), QStringLiteral("Chave de acesso"), {}, 44},
  };
  return c;
}

// DESCRICAO_DO_PRODUTO is the lookup field, and QtdDev and VALOR_TOTAL_DEV are the calculated
// fields the constructor adds to leitorItens_. The description width follows the size of that
// field in PRODUTOS.
const QList<ColunaDaGrade>& colunasItens() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(DinheiroItem);
  static const QList<ColunaDaGrade> c{
      {QStringLiteral("CODIGO_DO_PRODUTO"), QStringLiteral("Produto"), {}, 8},
      {QStringLiteral("DESCRICAO_DO_PRODUTO"), QStringLiteral("Descrição"), {},
       CaracteresDoCampo(QStringLiteral("PRODUTOS"), QStringLiteral("DESCRICAO_DO_PRODUTO"))},
      {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtd recb"), {}, 8},
      {QStringLiteral("QtdDev"), QStringLiteral("Qtd dev"), {}, 8},
      {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor unitário"), DinheiroItem, valor},
      {QStringLiteral("VALOR_TOTAL_ITEM"), QStringLiteral("Vlr total recb"), DinheiroItem, valor},
      {QStringLiteral("VALOR_TOTAL_DEV"), QStringLiteral("Vlr total dev"), DinheiroItem, valor},
  };
  return c;
}

// Column 1 must stay MOTIVO_DEVOLUCAO, because criaPaginaDevolucoes attaches the whole-text
// delegate to column index 1.
const QList<ColunaDaGrade>& colunasDevolucoes() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(Dinheiro);
  static const QList<ColunaDaGrade> c{
      {QStringLiteral("SOLICITACAO"), QStringLiteral("Solicitação"), {}, 10},
      {QStringLiteral("MOTIVO_DEVOLUCAO"), QStringLiteral("Motivo para devolução"), {}, 50},
      {QStringLiteral("VALOR_TOTAL_PRODUTOS"), QStringLiteral("Vlr tot produtos"), Dinheiro, valor},
      {QStringLiteral("VALOR_TOTAL_NOTA"), QStringLiteral("Vlr tot nota"), Dinheiro, valor},
      {QStringLiteral("VALOR_BASE_ST"), QStringLiteral("Vlr Base ST"), Dinheiro, valor},
      {QStringLiteral("VALOR_ST"), QStringLiteral("Valor ST"), Dinheiro, valor},
      {QStringLiteral("BASE_DE_CALCULO_ICMS"), QStringLiteral("Base cálc ICMS"), Dinheiro, valor},
      {QStringLiteral("VALOR_ICMS"), QStringLiteral("Valor ICMS"), Dinheiro, valor},
      {QStringLiteral("VALOR_DESCONTO_PRECO"), QStringLiteral("Desc. preço"), Dinheiro, valor},
      {QStringLiteral("VALOR_DESCONTO_ITEM"), QStringLiteral("Desc. item"), Dinheiro, valor},
      {QStringLiteral("VALOR_DESCONTO_PADRAO"), QStringLiteral("Desc. padrão"), Dinheiro, valor},
      {QStringLiteral("VALOR_DESCONTO_PROMOC"), QStringLiteral("Desc. prom."), Dinheiro, valor},
  };
  return c;
}

const QList<ColunaDaGrade>& colunasDevolvidos() {
  // Amounts at the widest of the distributor's files.
  static const int valor = CaracteresDoValor(Valor);
  static const QList<ColunaDaGrade> c{
      {QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"), QStringLiteral("NF"), {}, 10},
      {QStringLiteral("DATA_EMISSAO_NF_SAIDA"), QStringLiteral("Data emissão"), {}, 10},
      {QStringLiteral("CODIGO_DO_PRODUTO"), QStringLiteral("Produto"), {}, 8},
      {QStringLiteral("QUANTIDADE_DEVOL"), QStringLiteral("Qtd devol"), {}, 8},
      {QStringLiteral("VALOR_BRUTO"), QStringLiteral("Vlr bruto"), Valor, valor},
      {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Vlr unitário"), Valor, valor},
      {QStringLiteral("VALOR_TOTAL_ITEM"), QStringLiteral("Vlr tot item"), Valor, valor},
      {QStringLiteral("VALOR_BASE_ST"), QStringLiteral("Vlr base ST"), Valor, valor},
      {QStringLiteral("VALOR_ST"), QStringLiteral("Vlr ST"), Valor, valor},
      {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("ICMS"), QStringLiteral("##0.00%"), 8},
      {QStringLiteral("BASE_DE_CALCULO_ICMS"), QStringLiteral("Base calc ICMS"), Valor, valor},
      {QStringLiteral("VALOR_ICMS"), QStringLiteral("Vlr ICMS"), Valor, valor},
      {QStringLiteral("PERC_REPASSE"), QStringLiteral("% repasse"), Taxa, 8},
      {QStringLiteral("VALOR_REPASSE"), QStringLiteral("Vlr repasse"), Valor, valor},
      {QStringLiteral("PERC_DESCONTO_PRECO"), QStringLiteral("% desc preço"), Taxa, 8},
      {QStringLiteral("VALOR_DESCONTO_PRECO"), QStringLiteral("Vlr desc preço"), Valor, valor},
      {QStringLiteral("PERC_DESCONTO_ITEM"), QStringLiteral("% desc item"), Taxa, 8},
      {QStringLiteral("VALOR_DESCONTO_ITEM"), QStringLiteral("Vlr desc item"), Valor, valor},
      {QStringLiteral("PERC_DESCONTO_PADRAO"), QStringLiteral("% desc padrão"), Taxa, 8},
      {QStringLiteral("VALOR_DESCONTO_PADRAO"), QStringLiteral("Vlr desc padrão"), Valor, valor},
      {QStringLiteral("PERC_DESCONTO_PROMOC"), QStringLiteral("% desc prom"), Taxa, 8},
      {QStringLiteral("VALOR_DESCONTO_PROMOC"), QStringLiteral("Vlr desc prom"), Valor, valor},
      {QStringLiteral("VALOR_BASE_CALC_ICMS_ST"), QStringLiteral("Vlr base ICMS ST"), Valor, valor},
      {QStringLiteral("VALOR_ICMS_ST"), QStringLiteral("Vlr ICMS ST"), Valor, valor},
  };
  return c;
}

// Flat tool button that carries an object name set through nomeia.
QToolButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = nomeia(new QToolButton(pai), nome);
  b->setText(texto);
  b->setAutoRaise(true);
  return b;
}

// Table view with the row-number header hidden.
QTableView* grade(QWidget* pai, const char* nome) {
  auto* g = nomeia(new QTableView(pai), nome);
  g->verticalHeader()->hide();
  return g;
}

// Invoice key fields, copied in this order from the invoice cursor into the items reader's range.
// The order therefore follows the leading key fields of the items table.
const QStringList CamposNota{QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"), QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"),
                             QStringLiteral("CODIGO_REDUZIDO"), QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA"),
                             QStringLiteral("DATA_EMISSAO_NF_SAIDA")};

// The reader shows the rows the window's table shows.
void espelhaFiltro(Table& leitor, const Table& origem) {
  // Filtering is off while the filter text changes, and the reader then takes the source's on/off
  // flag. A source that has a filter text but filtering switched off shows every row here too.
  leitor.setFiltered(false);
  leitor.setFilter(origem.filter());
  leitor.setFiltered(origem.filtered());
  // A closed source empties the grid by closing the reader. An open reader is refreshed to reread
  // rows the rules may have changed, and a closed one is opened.
  if (!origem.active())
    leitor.close();
  else if (leitor.active())
    leitor.refresh();
  else
    leitor.open();
}

// The reader shows the rows whose first key fields are those of the master's current row; a
// master without rows leaves it empty.
void espelhaFaixa(Table& leitor, Table& mestre, const QStringList& campos) {
  QVariantList chave;
  // For a closed or empty master every key field becomes 0. Otherwise an invoice with key values
  // 1, 2, 35, 1234 and its date gives a range from that tuple to itself, which holds only that
  // invoice's items.
  const bool vazio = !mestre.active() || mestre.isEmpty();
  for (const QString& c : campos) chave << (vazio ? QVariant(0) : mestre.fieldByName(c).value());
  leitor.setRange(chave, chave);
  if (!leitor.active()) leitor.open();
}
}  // namespace

// The rules receive this dialog as their Janela before any widget exists. The grid models are
// built over the readers, not over the rules' tables.
TfrmDevolucoes::TfrmDevolucoes(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai),
      banco_(banco),
      regras_(banco, *this),
      leitorNotas_(banco, QStringLiteral("NOTAS_FISCAIS")),
      leitorItens_(banco, QStringLiteral("ITENS_DA_NOTA_FISCAL")),
      leitorProdutos_(banco, QStringLiteral("PRODUTOSRS.DB")),
      leitorDevolucoes_(banco, QStringLiteral("DEVOLUCAO")),
      leitorDevolvidos_(banco, QStringLiteral("ITENS_DA_NOTA_DEVOLUCAO")),
      notas_(leitorNotas_, colunasNotas()),
      itens_(leitorItens_, colunasItens()),
      devolucoes_(leitorDevolucoes_, colunasDevolucoes()),
      devolvidos_(leitorDevolvidos_, colunasDevolvidos()) {
  setObjectName(QStringLiteral("frmDevolucoes"));
  setWindowTitle(QStringLiteral("Devoluções"));
  DefineContextoAjuda(this, 5200);
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  // The description is looked up by product code through leitorProdutos_. recarregaItens later
  // points that reader at the rules' current products table.
  leitorItens_.addLookupField(QStringLiteral("DESCRICAO_DO_PRODUTO"), TipoCampo::Texto, 60,
                              QStringLiteral("CODIGO_DO_PRODUTO"), leitorProdutos_, QStringLiteral("CODIGO_DO_PRODUTO"),
                              QStringLiteral("DESCRICAO_DO_PRODUTO"));
  leitorItens_.addCalculatedField(QStringLiteral("QtdDev"), TipoCampo::Inteiro);
  leitorItens_.addCalculatedField(QStringLiteral("VALOR_TOTAL_DEV"), TipoCampo::Numero);
  // Each item row's returned quantity and returned value come from regras_.CalculaItem, using the
  // quantities of the current request.
  leitorItens_.onCalcFields = [this](DataSet& item) { regras_.CalculaItem(item); };
  // The controls must exist before FormCreate binds the grids and fills the combo.
  criaControles();
  FormCreate(lojas);
}

void TfrmDevolucoes::criaControles() {
  auto* janela = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout();
  topo->addWidget(new QLabel(QStringLiteral("Loja"), this));
  cmbxCliente = nomeia(new CaixaDeLojas(this), "cmbxCliente");
  topo->addWidget(cmbxCliente, 1);
  janela->addLayout(topo);

  pgcntrlDevolucoes = nomeia(new QTabWidget(this), "pgcntrlDevolucoes");
  pgcntrlDevolucoes->addTab(criaPaginaNotas(), QStringLiteral("Notas e itens    "));
  pgcntrlDevolucoes->addTab(criaPaginaDevolucoes(), QStringLiteral("Solicitações de devolução  "));
  connect(pgcntrlDevolucoes, &QTabWidget::currentChanged, this, &TfrmDevolucoes::pgcntrlDevolucoesChange);
  janela->addWidget(pgcntrlDevolucoes, 1);

  auto* barra = new QHBoxLayout();
  spdbtnNovoPedido = botao(this, "spdbtnNovoPedido", QStringLiteral("Nova devolução"));
  defineHint(spdbtnNovoPedido, QStringLiteral("Criação de devolução de compra|Cria uma devolução de compra"));
  connect(spdbtnNovoPedido, &QToolButton::clicked, this, &TfrmDevolucoes::spdbtnNovoPedidoClick);
  spdbtnImprimir = botao(this, "spdbtnImprimir", QStringLiteral("Imprimir"));
  defineHint(spdbtnImprimir, QStringLiteral("Imprime devolução | Imprimir devolução"));
  // Printing stays off until the request tab is shown while a request exists (see
  // pgcntrlDevolucoesChange).
  spdbtnImprimir->setEnabled(false);
  connect(spdbtnImprimir, &QToolButton::clicked, this, &TfrmDevolucoes::spdbtnImprimirClick);
  // The export button is created hidden. When clicked, it writes the test export into a folder
  // under the program folder.
  Button1 = nomeia(new QPushButton(QStringLiteral("Gera arquivo"), this), "Button1");
  Button1->hide();
  connect(Button1, &QPushButton::clicked, this, &TfrmDevolucoes::Button1Click);
  // The layout keeps "Fecha&r" at the right edge of the bar.
  spdbtnCancelar = botao(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmDevolucoes::spdbtnCancelarClick);
  barra->addWidget(spdbtnNovoPedido);
  barra->addWidget(spdbtnImprimir);
  barra->addWidget(Button1);
  barra->addStretch(1);
  barra->addWidget(spdbtnCancelar);
  janela->addLayout(barra);
  resize(900, 600);
}

QWidget* TfrmDevolucoes::criaPaginaNotas() {
  tbshtNotasItens = nomeia(new QWidget(this), "tbshtNotasItens");
  auto* pagina = new QVBoxLayout(tbshtNotasItens);
  auto* emissao = new QHBoxLayout();
  rdbtnEmissaoTodas =
      nomeia(new QRadioButton(QStringLiteral("Todas datas permitidas"), tbshtNotasItens), "rdbtnEmissaoTodas");
  rdbtnEmissaoTodas->setChecked(true);
  rdbtnEmissaoSomente = nomeia(new QRadioButton(QStringLiteral("Somente em"), tbshtNotasItens), "rdbtnEmissaoSomente");
  DateTimePicker1 = nomeia(new QDateEdit(tbshtNotasItens), "DateTimePicker1");
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // The filter sees the picker's focus changes, so entering the date switches to the single-day
  // option.
  DateTimePicker1->installEventFilter(this);
  emissao->addWidget(rdbtnEmissaoTodas);
  emissao->addWidget(rdbtnEmissaoSomente);
  emissao->addWidget(new QLabel(QStringLiteral("Data de emissão"), tbshtNotasItens));
  emissao->addWidget(DateTimePicker1);
  emissao->addStretch(1);
  pagina->addLayout(emissao);
  connect(rdbtnEmissaoTodas, &QRadioButton::clicked, this, &TfrmDevolucoes::rdbtnEmissaoTodasClick);
  connect(rdbtnEmissaoSomente, &QRadioButton::clicked, this, &TfrmDevolucoes::rdbtnEmissaoSomenteClick);
  bvDBGrid1 = grade(tbshtNotasItens, "bvDBGrid1");
  bvDBGrid2 = grade(tbshtNotasItens, "bvDBGrid2");
  // Key presses reach eventFilter before the grid handles them.
  bvDBGrid2->installEventFilter(this);
  connect(bvDBGrid2, &QTableView::doubleClicked, this, &TfrmDevolucoes::bvDBGrid2DblClick);
  pagina->addWidget(bvDBGrid1, 1);
  pagina->addWidget(bvDBGrid2, 2);
  return tbshtNotasItens;
}

QWidget* TfrmDevolucoes::criaPaginaDevolucoes() {
  tbshtDevolucoes = nomeia(new QWidget(this), "tbshtDevolucoes");
  auto* pagina = new QVBoxLayout(tbshtDevolucoes);
  bvDBGrid4 = grade(tbshtDevolucoes, "bvDBGrid4");
  // The reason is a free text of up to 255 characters: read whole in its tooltip.
  bvDBGrid4->setItemDelegateForColumn(1, new DelegadoTextoInteiro(bvDBGrid4));
  bvDBGrid3 = grade(tbshtDevolucoes, "bvDBGrid3");
  connect(bvDBGrid3, &QTableView::doubleClicked, this, &TfrmDevolucoes::bvDBGrid3DblClick);
  pagina->addWidget(bvDBGrid4, 1);
  pagina->addWidget(bvDBGrid3, 2);
  return tbshtDevolucoes;
}

void TfrmDevolucoes::FormCreate(const QList<EntradaLoja>& lojas) {
  // The rules open their tables first, and the earliest issue date is read from them further down.
  regras_.FormCreate();
  ligaGrade(bvDBGrid1, notas_, regras_.tblNOTAS_FISCAIS);
  ligaGrade(bvDBGrid2, itens_, regras_.tblITENS_DA_NOTA_FISCAL);
  ligaGrade(bvDBGrid4, devolucoes_, regras_.tblDEVOLUCAO);
  ligaGrade(bvDBGrid3, devolvidos_, regras_.tblITENSNFDEVOL);
  {
    // Signals are blocked while the combo is filled, so the store change runs exactly once,
    // explicitly, after the connect. With no stores the index is -1 and cmbxClienteChange returns
    // at once.
    const QSignalBlocker bloqueio(cmbxCliente);
    for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);
    cmbxCliente->setCurrentIndex(lojas.isEmpty() ? -1 : 0);
  }
  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmDevolucoes::cmbxClienteChange);
  cmbxClienteChange();
  {
    // The picker starts at today with the earliest permitted issue date as its minimum. Blocking
    // its signals keeps this setup from switching the filter to a single day.
    const QSignalBlocker bloqueio(DateTimePicker1);
    DateTimePicker1->setDate(regras_.Agora().date());
    DateTimePicker1->setMinimumDate(regras_.DataMinimaEmissao.date());
  }
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmDevolucoes::DateTimePicker1Change);
  AtualizaGrades();
}

// A row chosen in a grid moves the window's cursor to it.
void TfrmDevolucoes::ligaGrade(QTableView* grade, ModeloGrade& modelo, Table& tabela) {
  // The lambda keeps tabela by reference; it is one of regras_'s tables, which live as long as the
  // dialog. Reader row r maps to record r+1, so row 0 selects record 1. This relies on the reader
  // listing the same rows in the same order as the rules table. sincronizando_ drops the row
  // changes that mostraAtual makes itself, which would otherwise feed back into the cursor.
  modelo.LigaGrade(*grade);
  connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, &tabela](const QModelIndex& atual) {
            if (sincronizando_ || !atual.isValid() || !tabela.active()) return;
            tabela.setRecNo(atual.row() + 1);
            if (&tabela == &regras_.tblNOTAS_FISCAIS) recarregaItens();
            if (&tabela == &regras_.tblDEVOLUCAO) recarregaDevolvidos();
          });
}

void TfrmDevolucoes::cmbxClienteChange() {
  // No store selected means nothing to load. The store code is kept as the item data.
  if (cmbxCliente->currentIndex() < 0) return;
  regras_.cmbxClienteChange(cmbxCliente->currentData().toInt());
}

void TfrmDevolucoes::rdbtnEmissaoTodasClick() {
  regras_.rdbtnEmissaoTodasClick();
  AtualizaGrades();
}

// Choosing the single-day option applies the date already in the picker.
void TfrmDevolucoes::rdbtnEmissaoSomenteClick() { DateTimePicker1Change(); }

void TfrmDevolucoes::DateTimePicker1Change() {
  regras_.DateTimePicker1Change(DateTimePicker1->date());
  AtualizaGrades();
}

bool TfrmDevolucoes::eventFilter(QObject* objeto, QEvent* evento) {
  // Focusing the picker while "Todas datas permitidas" is checked switches to the single day and
  // filters at once.
  if (objeto == DateTimePicker1 && evento->type() == QEvent::FocusIn && !rdbtnEmissaoSomente->isChecked()) {
    rdbtnEmissaoSomente->setChecked(true);
    rdbtnEmissaoSomenteClick();
  }
  if (objeto == bvDBGrid2 && evento->type() == QEvent::KeyPress) {
    const QString texto = static_cast<QKeyEvent*>(evento)->text();
    // Only one printable character, such as typing "5", is handed to the rules and consumed.
    // Arrows, Enter and other keys still reach the grid for navigation.
    if (texto.size() == 1 && texto[0].isPrint()) {
      regras_.bvDBGrid2KeyPress(texto[0]);
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// A double click is passed as the character of code 1, which the rules treat as a double click.
void TfrmDevolucoes::bvDBGrid2DblClick() { regras_.bvDBGrid2KeyPress(QChar(1)); }

void TfrmDevolucoes::spdbtnNovoPedidoClick() { regras_.spdbtnNovoPedidoClick(); }

void TfrmDevolucoes::pgcntrlDevolucoesChange() {
  // Printing needs the request tab and a current request. Going back to the invoice tab runs the
  // request's after-scroll rules before the invoice grids are reloaded.
  const bool devolucoes = pgcntrlDevolucoes->currentWidget() == tbshtDevolucoes;
  spdbtnImprimir->setEnabled(devolucoes && regras_.TemSolicitacao());
  if (!devolucoes) {
    regras_.tblDEVOLUCAOAfterScroll();
    AtualizaGrades();
  }
}

void TfrmDevolucoes::bvDBGrid3DblClick() {
  // The result is ignored: an item outside the invoice filter leaves the invoice cursors where
  // they were, and the grids show that position. Blocking the tab's signals keeps the switch from
  // running pgcntrlDevolucoesChange a second time.
  regras_.LocalizaItemDevolvido();
  const QSignalBlocker bloqueio(pgcntrlDevolucoes);
  pgcntrlDevolucoes->setCurrentWidget(tbshtNotasItens);
  AtualizaGrades();
  bvDBGrid2->setFocus();
}

void TfrmDevolucoes::spdbtnImprimirClick() {
  // No printer means nothing is printed. The report gets the current request number and the name
  // of the rules' products table, so it reads the same products the grids use.
  if (!ExigeImpressora()) return;
  ImprimeDevolucao(banco_, regras_.tblDEVOLUCAO.fieldByName(QStringLiteral("SOLICITACAO")).asFloat(),
                   regras_.tblPRODUTOS.tableName());
}

void TfrmDevolucoes::Button1Click() {
  // The folder is created first; the path of the written file is not used here.
  const QString pasta = PastaPrograma() + QStringLiteral("Arquivos/");
  QDir().mkpath(pasta);
  regras_.GeraArquivo(pasta);
}

void TfrmDevolucoes::spdbtnCancelarClick() { close(); }

int TfrmDevolucoes::SelecionaLoja(int& Ent1, double& Ent2) {
  // Janela callback for the store picker; the promotion and text outputs of the picker are
  // discarded.
  QString promocao, texto;
  return ::SelecionaLoja(banco_, false, Ent1, Ent2, promocao, texto);
}

void TfrmDevolucoes::SelecionaLojaDaLista(int codigo) {
  // A store code that is not in the list changes nothing. With signals blocked, the store change
  // runs once, explicitly.
  const int i = cmbxCliente->findData(codigo);
  if (i < 0) return;
  const QSignalBlocker bloqueio(cmbxCliente);
  cmbxCliente->setCurrentIndex(i);
  cmbxClienteChange();
}

void TfrmDevolucoes::AtualizaGrades() {
  // The master grids are mirrored and positioned under the guard, so positioning them does not
  // write back into the rules' cursors. The guard is released before the detail reloads, which set
  // it again themselves. The items come after the invoices because their range is keyed on the
  // invoice cursor.
  sincronizando_ = true;
  espelhaFiltro(leitorNotas_, regras_.tblNOTAS_FISCAIS);
  notas_.Recarrega();
  mostraAtual(bvDBGrid1, regras_.tblNOTAS_FISCAIS);
  espelhaFiltro(leitorDevolucoes_, regras_.tblDEVOLUCAO);
  devolucoes_.Recarrega();
  mostraAtual(bvDBGrid4, regras_.tblDEVOLUCAO);
  sincronizando_ = false;
  recarregaItens();
  recarregaDevolvidos();
}

void TfrmDevolucoes::recarregaItens() {
  sincronizando_ = true;
  // The products reader is reopened whenever the rules use another products table name, or
  // whenever the reader is closed, so that descriptions come from the same table.
  if (leitorProdutos_.tableName() != regras_.tblPRODUTOS.tableName() || !leitorProdutos_.active()) {
    leitorProdutos_.close();
    leitorProdutos_.setTableName(regras_.tblPRODUTOS.tableName());
    if (regras_.tblPRODUTOS.active()) leitorProdutos_.open();
  }
  espelhaFaixa(leitorItens_, regras_.tblNOTAS_FISCAIS, CamposNota);
  itens_.Recarrega();
  mostraAtual(bvDBGrid2, regras_.tblITENS_DA_NOTA_FISCAL);
  sincronizando_ = false;
}

void TfrmDevolucoes::recarregaDevolvidos() {
  sincronizando_ = true;
  espelhaFaixa(leitorDevolvidos_, regras_.tblDEVOLUCAO, {QStringLiteral("SOLICITACAO")});
  devolvidos_.Recarrega();
  mostraAtual(bvDBGrid3, regras_.tblITENSNFDEVOL);
  sincronizando_ = false;
}

void TfrmDevolucoes::mostraAtual(QTableView* grade, Table& tabela) {
  // A closed or empty table leaves the grid selection as it was. Otherwise record 1 selects row 0.
  if (!tabela.active() || tabela.isEmpty()) return;
  grade->setCurrentIndex(grade->model()->index(tabela.recNo() - 1, 0));
}

void MostraDevolucoes(Database& Banco, const QList<EntradaLoja>& Lojas, QWidget* Pai) {
  // The dialog lives on the stack, so it is destroyed when the modal display returns.
  TfrmDevolucoes janela(Banco, Lojas, Pai);
  ExibeModal(janela);
}
