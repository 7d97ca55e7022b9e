/*
 * Builds the bills-to-pay dialog around a TitulosPagar. The top panel holds the store list, two
 * radio groups (which date, and whether it filters) and a date picker; below it a splitter holds
 * the bills grid over the instalments grid, both fed by the rules' models; at the bottom a close
 * bar holds the slip button. Each control's handler hands the current choices to regras_ and then
 * makes the first bill the grid's current row. That row change calls SelecionaTitulo, which moves
 * the bills cursor; its afterScroll reloads the instalments and calls HabilitaBloqueto back on
 * this dialog. The global frmTitPag points at the dialog while it lives.
 */
#include "desk/notas/TfrmTitPag.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/BarraFechar.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"
#include "desk/notas/TfrmBoletoBancario.h"

TfrmTitPag* frmTitPag = nullptr;

TfrmTitPag::TfrmTitPag(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint),
      regras_(banco, *this) {
  setObjectName(QStringLiteral("frmTitPag"));
  setWindowTitle(QStringLiteral("Títulos a pagar"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(criaSelecao());
  layout->addWidget(criaGrades(), 1);
  criaBotoes();
  layout->addWidget(pnlBotoes);
  setFixedSize(720, 520);
  frmTitPag = this;
  FormCreate(lojas);
}

TfrmTitPag::~TfrmTitPag() {
  // Cleared only while it still points here, so a dialog created later keeps its own pointer.
  if (frmTitPag == this) frmTitPag = nullptr;
}

QWidget* TfrmTitPag::criaSelecao() {
  auto* painel = new QWidget(this);
  auto* grade = new QGridLayout(painel);
  cmbxCliente = nomeia(new CaixaDeLojas(painel), "cmbxCliente");
  rdbtnDataEmissao = nomeia(new QRadioButton(QStringLiteral("Data de emissão nf"), painel), "rdbtnDataEmissao");
  rdbtnDataVencimento = nomeia(new QRadioButton(QStringLiteral("Data de vencimento"), painel), "rdbtnDataVencimento");
  rdbtnEmissaoTodas = nomeia(new QRadioButton(QStringLiteral("Todos"), painel), "rdbtnEmissaoTodas");
  rdbtnEmissaoSomente = nomeia(new QRadioButton(QStringLiteral("Somente em"), painel), "rdbtnEmissaoSomente");
  // Two separate choices: which date, and whether it filters.
  auto* tipo = new QButtonGroup(painel);
  tipo->addButton(rdbtnDataEmissao);
  tipo->addButton(rdbtnDataVencimento);
  auto* periodo = new QButtonGroup(painel);
  periodo->addButton(rdbtnEmissaoTodas);
  periodo->addButton(rdbtnEmissaoSomente);
  DateTimePicker1 = nomeia(new QDateEdit(painel), "DateTimePicker1");
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // Lets eventFilter see the picker gaining focus, which checks "Somente em".
  DateTimePicker1->installEventFilter(this);

  // The store list on a line of its own, as wide as its entries need.
  auto* loja = new QHBoxLayout();
  loja->addWidget(new QLabel(QStringLiteral("Loja"), painel));
  loja->addWidget(cmbxCliente);
  loja->addStretch(1);
  grade->addLayout(loja, 0, 0, 1, 5);
  grade->addWidget(rdbtnDataEmissao, 1, 0);
  grade->addWidget(rdbtnDataVencimento, 2, 0);
  grade->addWidget(rdbtnEmissaoTodas, 1, 1);
  grade->addWidget(rdbtnEmissaoSomente, 2, 1);
  grade->addWidget(DateTimePicker1, 2, 2);
  grade->setColumnStretch(4, 1);
  return painel;
}

QWidget* TfrmTitPag::criaGrades() {
  auto* divisor = new QSplitter(Qt::Vertical, this);
  bvDBGrid1 = nomeia(new QTableView(divisor), "bvDBGrid1");
  regras_.Titulos().LigaGrade(*bvDBGrid1);
  bvDBGrid2 = nomeia(new QTableView(divisor), "bvDBGrid2");
  regras_.Parcelas().LigaGrade(*bvDBGrid2);
  // The grid's current row drives the bills cursor; an invalid index, with no current row, leaves
  // the cursor where it is.
  connect(bvDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
    if (atual.isValid()) regras_.SelecionaTitulo(atual.row());
  });
  return divisor;
}

void TfrmTitPag::criaBotoes() {
  pnlBotoes = new BarraFechar(this);
  spdbtnCancelar = pnlBotoes->botao();
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmTitPag::spdbtnCancelarClick);
  spdbtnVisBloqueto = nomeia(new QToolButton(pnlBotoes), "spdbtnVisBloqueto");
  spdbtnVisBloqueto->setText(QStringLiteral("&Visualizar bloqueto"));
  spdbtnVisBloqueto->setAutoRaise(true);
  // Centred in the bar: a bar 45 high puts the 25-high button at y 10. It stays disabled until a
  // bill with a series becomes current.
  spdbtnVisBloqueto->setGeometry(10, (pnlBotoes->height() - 25) / 2, 140, 25);
  spdbtnVisBloqueto->setEnabled(false);
  connect(spdbtnVisBloqueto, &QToolButton::clicked, this, &TfrmTitPag::spdbtnVisBloquetoClick);
}

void TfrmTitPag::FormCreate(const QList<EntradaLoja>& lojas) {
  DateTimePicker1->setDate(QDate::currentDate());
  rdbtnDataEmissao->setChecked(true);
  rdbtnEmissaoTodas->setChecked(true);
  for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);

  // Connected only after the defaults above are set, so setting them calls no handler before a
  // store is loaded.
  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmTitPag::cmbxClienteChange);
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmTitPag::DateTimePicker1Change);
  // A radio button checked, by a click or by entering the picker, runs its handler once.
  auto aoMarcar = [this](QRadioButton* botao, void (TfrmTitPag::*acao)()) {
    connect(botao, &QRadioButton::toggled, this, [this, acao](bool marcado) {
      if (marcado) (this->*acao)();
    });
  };
  aoMarcar(rdbtnEmissaoTodas, &TfrmTitPag::rdbtnEmissaoTodasClick);
  aoMarcar(rdbtnEmissaoSomente, &TfrmTitPag::rdbtnEmissaoSomenteClick);
  aoMarcar(rdbtnDataEmissao, &TfrmTitPag::DateTimePicker1Change);
  aoMarcar(rdbtnDataVencimento, &TfrmTitPag::DateTimePicker1Change);
  // Adding the first store already made index 0 current before the connection existed; going
  // through -1, which the handler ignores, makes the step to 0 emit the change and load that
  // store's bills.
  cmbxCliente->setCurrentIndex(-1);
  if (cmbxCliente->count() > 0) cmbxCliente->setCurrentIndex(0);
}

void TfrmTitPag::cmbxClienteChange() {
  if (cmbxCliente->currentIndex() < 0) return;
  // The item data is the store code added in FormCreate.
  regras_.cmbxClienteChange(cmbxCliente->currentData().toInt());
  mostraPrimeiroTitulo();
}

void TfrmTitPag::rdbtnEmissaoTodasClick() {
  // Somente false: the filter keeps only the store clause, whatever date is shown.
  regras_.FiltraData(false, rdbtnDataEmissao->isChecked(), DateTimePicker1->date());
  mostraPrimeiroTitulo();
}

void TfrmTitPag::rdbtnEmissaoSomenteClick() { DateTimePicker1Change(); }

void TfrmTitPag::DateTimePicker1Enter() { rdbtnEmissaoSomente->setChecked(true); }

void TfrmTitPag::DateTimePicker1Change() {
  regras_.FiltraData(rdbtnEmissaoSomente->isChecked(), rdbtnDataEmissao->isChecked(), DateTimePicker1->date());
  mostraPrimeiroTitulo();
}

void TfrmTitPag::spdbtnVisBloquetoClick() {
  const QString endereco = regras_.EnderecoBloqueto();
  // An empty address means EnderecoBloqueto has already warned the user.
  if (!endereco.isEmpty()) MostraBoletoBancario(endereco);
}

void TfrmTitPag::spdbtnCancelarClick() { close(); }

// The grid's current row is the current bill, the first after every new list.
void TfrmTitPag::mostraPrimeiroTitulo() {
  // With no bills, no row is made current.
  if (regras_.Titulos().rowCount() > 0) bvDBGrid1->setCurrentIndex(regras_.Titulos().index(0, 0));
}

void TfrmTitPag::HabilitaBloqueto(bool habilitado) { spdbtnVisBloqueto->setEnabled(habilitado); }

bool TfrmTitPag::eventFilter(QObject* objeto, QEvent* evento) {
  // Focus entering the picker checks Somente; if it was already checked, no toggle fires and
  // nothing is refiltered.
  if (evento->type() == QEvent::FocusIn && objeto == DateTimePicker1) DateTimePicker1Enter();
  return QDialog::eventFilter(objeto, evento);
}
