/*
 * Builds the invoice browser's window around an EspelhoNF: a store and date filter, an invoice
 * grid, an item grid, and read-only batch and bill fields with navigator buttons. Each change
 * flows the same way. The filter or grid handler tells EspelhoNF first, then mostraNotas,
 * mostraItens and mostraDetalhes cascade downward, putting each grid's current row on its data
 * set's record and refilling the fields listed in edicoes_. Signals of the store list and the
 * picker are held back during FormCreate, so the first load happens once, at its end.
 */
#include "desk/notas/TfrmEspelhoNF.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/Ajuda.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/ColunasFixas.h"
#include "desk/comum/Controles.h"

namespace {
QToolButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = nomeia(new QToolButton(pai), nome);
  b->setText(texto);
  b->setAutoRaise(true);
  return b;
}

// The cursor's row in a grid; none when the data set shows no rows.
void selecionaLinha(QTableView& grade, DataSet& dados) {
  // Data set records count from 1 and grid rows from 0, so record 3 becomes row 2.
  if (!dados.active() || dados.isEmpty()) return;
  grade.setCurrentIndex(grade.model()->index(dados.recNo() - 1, 0));
}
}  // namespace

TfrmEspelhoNF::TfrmEspelhoNF(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai), espelho_(banco) {
  setObjectName(QStringLiteral("frmEspelhoNF"));
  setWindowTitle(QStringLiteral("Espelho de nota fiscal"));
  DefineContextoAjuda(this, 5200);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  criaControles();
  resize(900, 640);
  FormCreate(lojas);
}

void TfrmEspelhoNF::criaControles() {
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(criaFiltros());

  // Moving in the invoice grid changes the invoice, then shows its items again along with their
  // details.
  bvDBGrid1 = criaGrade("bvDBGrid1", espelho_.Notas(), [this](int linha) {
    espelho_.MudaNota(linha);
    mostraItens();
  });
  new ColunasFixas(*bvDBGrid1, 3);
  janela->addWidget(bvDBGrid1, 2);
  bvDBGrid2 = criaGrade("bvDBGrid2", espelho_.Itens(), [this](int linha) {
    espelho_.MudaItem(linha);
    mostraDetalhes();
  });
  new ColunasFixas(*bvDBGrid2, 2);
  janela->addWidget(bvDBGrid2, 2);

  auto* detalhes = new QHBoxLayout();
  EspelhoNF& e = espelho_;
  const QString valor = QStringLiteral("R$ ###,##0.00");
  // The batch fields mix two tables: the description comes from the item, the rest from the batch.
  grpbxLotes = criaGrupo("grpbxLotes", QStringLiteral("Lotes do produto"), e.tblLOTES_DO_PRODUTO,
                         {{QStringLiteral("Código do produto"), &e.tblLOTES_DO_PRODUTO, QStringLiteral("CODIGO_DO_PRODUTO")},
                          {QStringLiteral("Descrição do produto"), &e.tblITENS_DA_NOTA_FISCAL, QStringLiteral("DESCRICAO_DO_PRODUTO")},
                          {QStringLiteral("Data fabricação"), &e.tblLOTES_DO_PRODUTO, QStringLiteral("DATA_FABRICACAO_LOTE_ITEM")},
                          {QStringLiteral("Data validade"), &e.tblLOTES_DO_PRODUTO, QStringLiteral("DATA_VALIDADE_LOTE_ITEM")},
                          {QStringLiteral("Lote de origem"), &e.tblLOTES_DO_PRODUTO, QStringLiteral("NUMERO_LOTE_ORIGEM")}});
  // Only the bill's value carries a format, the money mask held in valor.
  grpbxTitulos = criaGrupo("grpbxTitulos", QStringLiteral("Títulos"), e.tblTITULOS_NOTA_FISCAL,
                           {{QStringLiteral("Nro base"), &e.tblTITULOS_NOTA_FISCAL, QStringLiteral("NUMERO_BASE_TITULO")},
                            {QStringLiteral("Seq"), &e.tblTITULOS_NOTA_FISCAL, QStringLiteral("SEQUENCIA_DO_TITULO")},
                            {QStringLiteral("Prazo"), &e.tblTITULOS_NOTA_FISCAL, QStringLiteral("PRAZO")},
                            {QStringLiteral("Vencimento"), &e.tblTITULOS_NOTA_FISCAL, QStringLiteral("DATA_DE_VENCIMENTO_TITULO")},
                            {QStringLiteral("Valor"), &e.tblTITULOS_NOTA_FISCAL, QStringLiteral("VALOR_DO_TITULO"), valor}});
  detalhes->addWidget(grpbxLotes, 3);
  detalhes->addWidget(grpbxTitulos, 2);
  janela->addLayout(detalhes);

  auto* barra = new QHBoxLayout();
  // Stepping the item table directly bypasses the grid, so mostraItens moves the grid's current
  // row to match.
  barra->addWidget(navegador(QStringLiteral("dbnvgtrItens"), e.tblITENS_DA_NOTA_FISCAL, [this] { mostraItens(); }));
  spdbtnImprimir = botao(this, "spdbtnImprimir", QStringLiteral("Imprimir"));
  defineHint(spdbtnImprimir, QStringLiteral("Imprime nf selecionada | Imprimir nota fiscal selecionada"));
  connect(spdbtnImprimir, &QToolButton::clicked, this, &TfrmEspelhoNF::spdbtnImprimirClick);
  barra->addWidget(spdbtnImprimir);
  barra->addStretch(1);
  spdbtnCancelar = botao(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmEspelhoNF::spdbtnCancelarClick);
  barra->addWidget(spdbtnCancelar);
  janela->addLayout(barra);
}

// A grid over the model; `mudou` follows the user to another row.
QTableView* TfrmEspelhoNF::criaGrade(const char* nome, ModeloGrade& modelo, const std::function<void(int)>& mudou) {
  auto* grade = nomeia(new QTableView(this), nome);
  modelo.LigaGrade(*grade);
  // Passes on only the new row number; the column is ignored.
  connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [mudou](const QModelIndex& atual) { mudou(atual.row()); });
  return grade;
}

QWidget* TfrmEspelhoNF::criaFiltros() {
  auto* filtros = new QWidget(this);
  auto* linha = new QHBoxLayout(filtros);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->addWidget(new QLabel(QStringLiteral("Loja"), filtros));
  cmbxCliente = nomeia(new CaixaDeLojas(filtros), "cmbxCliente");
  linha->addWidget(cmbxCliente, 1);
  auto* emissao = new QGroupBox(QStringLiteral("Data de emissão"), filtros);
  auto* opcoes = new QHBoxLayout(emissao);
  rdbtnEmissaoTodas = nomeia(new QRadioButton(QStringLiteral("Todas"), emissao), "rdbtnEmissaoTodas");
  rdbtnEmissaoSomente = nomeia(new QRadioButton(QStringLiteral("Somente em"), emissao), "rdbtnEmissaoSomente");
  rdbtnEmissaoTodas->setChecked(true);
  DateTimePicker1 = nomeia(new QDateEdit(emissao), "DateTimePicker1");
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  DateTimePicker1->setMinimumDate(QDate(100, 1, 1));
  // The filter catches focus entering the picker, which eventFilter handles.
  DateTimePicker1->installEventFilter(this);
  opcoes->addWidget(rdbtnEmissaoTodas);
  opcoes->addWidget(rdbtnEmissaoSomente);
  opcoes->addWidget(DateTimePicker1);
  linha->addWidget(emissao);
  connect(rdbtnEmissaoTodas, &QRadioButton::clicked, this, &TfrmEspelhoNF::rdbtnEmissaoTodasClick);
  connect(rdbtnEmissaoSomente, &QRadioButton::clicked, this, &TfrmEspelhoNF::rdbtnEmissaoSomenteClick);
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmEspelhoNF::DateTimePicker1Change);
  return filtros;
}

QGroupBox* TfrmEspelhoNF::criaGrupo(const char* nome, const QString& titulo, DataSet& navegado, QList<Edicao> campos) {
  auto* grupo = nomeia(new QGroupBox(titulo, this), nome);
  auto* conteudo = new QVBoxLayout(grupo);
  auto* formulario = new QFormLayout();
  // campos is a copy, so each entry gets its edit here before being added to edicoes_, the list
  // that mostraDetalhes refills.
  for (Edicao& c : campos) {
    c.edit = new QLineEdit(grupo);
    c.edit->setObjectName(QStringLiteral("dbedt") + c.campo);
    c.edit->setReadOnly(true);
    formulario->addRow(c.rotulo, c.edit);
    edicoes_ << c;
  }
  conteudo->addLayout(formulario);
  // mid(5) drops the five-letter prefix: grpbxLotes gives dbnvgtrLotes and grpbxTitulos gives
  // dbnvgtrTitulos.
  conteudo->addWidget(navegador(QStringLiteral("dbnvgtr") + QLatin1String(nome).mid(5), navegado, [this] { mostraDetalhes(); }));
  return grupo;
}

// First, prior, next and last row of the data set; `depois` shows where the cursor went.
QWidget* TfrmEspelhoNF::navegador(const QString& nome, DataSet& dados, const std::function<void()>& depois) {
  auto* barra = new QWidget(this);
  barra->setObjectName(nome);
  auto* botoes = new QHBoxLayout(barra);
  botoes->setContentsMargins(0, 0, 0, 0);
  const QList<std::pair<QString, void (DataSet::*)()>> passos{
      {QStringLiteral("|<"), &DataSet::first},
      {QStringLiteral("<"), &DataSet::prior},
      {QStringLiteral(">"), &DataSet::next},
      {QStringLiteral(">|"), &DataSet::last}};
  for (const auto& [texto, passo] : passos) {
    auto* b = botao(barra, "", texto);
    // dados is captured by reference; it is a table inside espelho_, which lives as long as the
    // window and its buttons.
    connect(b, &QToolButton::clicked, this, [&dados, passo, depois] {
      // A closed data set is left alone: no move and no refresh.
      if (!dados.active()) return;
      (dados.*passo)();
      depois();
    });
    botoes->addWidget(b);
  }
  botoes->addStretch(1);
  return barra;
}

void TfrmEspelhoNF::FormCreate(const QList<EntradaLoja>& lojas) {
  espelho_.FormCreate();
  {
    // Blocked so that setting the initial day does not filter invoices before a store is loaded.
    const QSignalBlocker bloqueio(DateTimePicker1);
    DateTimePicker1->setDate(espelho_.Emissao);
  }
  const QSignalBlocker bloqueio(cmbxCliente);
  for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);
  // With no stores nothing is selected, so the call below returns at once and no invoices load.
  cmbxCliente->setCurrentIndex(lojas.isEmpty() ? -1 : 0);
  // Connected after filling, so the items being added do not trigger it; the explicit call below
  // loads the first store once.
  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmEspelhoNF::cmbxClienteChange);
  cmbxClienteChange();
}

void TfrmEspelhoNF::cmbxClienteChange() {
  if (cmbxCliente->currentIndex() < 0) return;
  espelho_.cmbxClienteChange(cmbxCliente->currentData().toInt());
  mostraNotas();
}

void TfrmEspelhoNF::rdbtnEmissaoTodasClick() {
  espelho_.rdbtnEmissaoTodasClick();
  mostraNotas();
}

// Picking Somente em filters at once by the day already in the picker.
void TfrmEspelhoNF::rdbtnEmissaoSomenteClick() { DateTimePicker1Change(); }

void TfrmEspelhoNF::DateTimePicker1Enter() {
  // When Somente em is already checked, focus alone does not filter again.
  if (rdbtnEmissaoSomente->isChecked()) return;
  // setChecked does not emit clicked, so the handler is called directly.
  rdbtnEmissaoSomente->setChecked(true);
  rdbtnEmissaoSomenteClick();
}

void TfrmEspelhoNF::DateTimePicker1Change() {
  // The rules read the day from Emissao, so it is copied there before they filter.
  espelho_.Emissao = DateTimePicker1->date();
  espelho_.DateTimePicker1Change();
  mostraNotas();
}

void TfrmEspelhoNF::spdbtnImprimirClick() { espelho_.spdbtnImprimirClick(); }

void TfrmEspelhoNF::spdbtnCancelarClick() { close(); }

bool TfrmEspelhoNF::eventFilter(QObject* objeto, QEvent* evento) {
  // Focus entering the picker switches the filter to its day, as picking Somente em would.
  if (objeto == DateTimePicker1 && evento->type() == QEvent::FocusIn) DateTimePicker1Enter();
  return QDialog::eventFilter(objeto, evento);
}

void TfrmEspelhoNF::mostraNotas() {
  // After the invoices change, the cursor row and every level below it are shown again.
  selecionaLinha(*bvDBGrid1, espelho_.tblNOTAS_FISCAIS);
  mostraItens();
}

void TfrmEspelhoNF::mostraItens() {
  selecionaLinha(*bvDBGrid2, espelho_.tblITENS_DA_NOTA_FISCAL);
  mostraDetalhes();
}

void TfrmEspelhoNF::mostraDetalhes() {
  for (const Edicao& e : edicoes_) {
    // A closed or empty data set clears its field instead of reading a field that has no row.
    const bool linha = e.dados->active() && !e.dados->isEmpty();
    e.edit->setText(linha ? ModeloGrade::Formata(e.dados->fieldByName(e.campo), e.formato) : QString());
  }
}
