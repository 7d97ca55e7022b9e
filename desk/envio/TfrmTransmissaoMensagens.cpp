/*
 * Builds the messages window over TransmissaoMensagens: two grids read the sent and received
 * tables through ModeloGrade, and an edit area shows either the new message being written or the
 * selected sent one. A store change reloads both models and moves each grid to its last row. Grid
 * focus, row changes and the footer buttons all call mostraEdicao, which refills the edit area,
 * while guardaEdicao copies edits back into the new message only while one is open. The footer's
 * enabled buttons follow whether a new message is open.
 */
#include "desk/envio/TfrmTransmissaoMensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"

namespace {
QList<ColunaDaGrade> colunasEnviadas() {
  return {{QStringLiteral("DATA_DE_ENVIO"), QStringLiteral("Data"), {}, 19},
          {QStringLiteral("TIPO"), QStringLiteral("Tipo"), {}, 11},
          {QStringLiteral("CONTATO"), QStringLiteral("Contato"), {},
           CaracteresDoCampo(QStringLiteral("MENSAGENS_ENVIO"), QStringLiteral("CONTATO"))},
          {QStringLiteral("RETORNO_POR_EMAIL"), QStringLiteral("Retorno p/ e-mail"), {}, 0},
          {QStringLiteral("EnviadaDesc"), QStringLiteral("Enviada"), {}, 0}};
}

QList<ColunaDaGrade> colunasRecebidas() {
  return {{QStringLiteral("DATA_DE_RECEBIMENTO"), QStringLiteral("Data"), {}, 19}};
}
}  // namespace

// The window flags add a maximize button to the dialog.
TfrmTransmissaoMensagens::TfrmTransmissaoMensagens(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMaximizeButtonHint),
      regras_(banco),
      enviadas_(regras_.tblMENSAGENS_ENVIO, colunasEnviadas()),
      recebidas_(regras_.tblMENSAGENS_RECEBIMENTO, colunasRecebidas()) {
  setObjectName(QStringLiteral("frmTransmissaoMensagens"));
  setWindowTitle(QStringLiteral("Mensagens"));
  DefineContextoAjuda(this, 3000);
  criaControles();
  regras_.FormCreate();
  for (const EntradaLoja& l : lojas) cmbxCliente->addItem(l.texto, l.codigo);
  // Selects the first store, or none when the list is empty, in which case cmbxClienteChange
  // passes SemLoja.
  cmbxCliente->setCurrentIndex(lojas.isEmpty() ? -1 : 0);
  // Called directly, because the combo is connected through activated, which setCurrentIndex does
  // not emit.
  cmbxClienteChange();
  bvDBGrid1->setFocus();
}

TfrmTransmissaoMensagens::~TfrmTransmissaoMensagens() { regras_.FormClose(); }

void TfrmTransmissaoMensagens::AbreMensagens(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai) {
  // Errors from construction or display end the window without a message.
  try {
    TfrmTransmissaoMensagens janela(banco, lojas, pai);
    ExibeModal(janela);
  } catch (const std::exception&) {
  }
}

void TfrmTransmissaoMensagens::criaControles() {
  auto* layout = new QVBoxLayout(this);
  auto* loja = new QHBoxLayout();
  loja->addWidget(new QLabel(QStringLiteral("Loja"), this));
  cmbxCliente = nomeia(new CaixaDeLojas(this), "cmbxCliente");
  // activated fires only on a user's choice, so index changes made in code do not reload the
  // lists.
  connect(cmbxCliente, &QComboBox::activated, this, &TfrmTransmissaoMensagens::cmbxClienteChange);
  loja->addWidget(cmbxCliente, 1);
  layout->addLayout(loja);
  auto* listas = new QSplitter(Qt::Vertical, this);
  listas->addWidget(criaLista("Mensagens transmitidas", bvDBGrid1, "bvDBGrid1", enviadas_));
  listas->addWidget(criaLista("Mensagens recebidas", bvDBGrid2, "bvDBGrid2", recebidas_));
  layout->addWidget(listas, 1);
  layout->addWidget(criaEdicao());
  layout->addWidget(criaRodape());
  // Moving the current row in either grid refills the edit area.
  connect(bvDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmTransmissaoMensagens::mostraEdicao);
  connect(bvDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmTransmissaoMensagens::mostraEdicao);
  resize(600, 560);
}

QWidget* TfrmTransmissaoMensagens::criaLista(const char* titulo, QTableView*& grade, const char* nome,
                                             ModeloGrade& modelo) {
  auto* painel = new QWidget(this);
  auto* layout = new QVBoxLayout(painel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* rotulo = new QLabel(QString::fromUtf8(titulo), painel);
  rotulo->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  layout->addWidget(rotulo);
  grade = nomeia(new QTableView(painel), nome);
  modelo.LigaGrade(*grade);
  grade->setAlternatingRowColors(true);
  grade->horizontalHeader()->setStretchLastSection(true);
  // The dialog watches focus on each grid to know which list the memo follows.
  grade->installEventFilter(this);
  layout->addWidget(grade);
  return painel;
}

QWidget* TfrmTransmissaoMensagens::criaEdicao() {
  auto* painel = new QWidget(this);
  auto* campos = new QFormLayout(painel);
  campos->setContentsMargins(0, 0, 0, 0);
  DBMemo3 = nomeia(new QPlainTextEdit(painel), "DBMemo3");
  // Keeps the memo to about six text lines high.
  DBMemo3->setMaximumHeight(DBMemo3->fontMetrics().height() * 6);
  campos->addRow(QStringLiteral("Texto a enviar"), DBMemo3);
  dbcmbxTipo = nomeia(new QComboBox(painel), "dbcmbxTipo");
  dbcmbxTipo->addItems(TransmissaoMensagens::Tipos());
  campos->addRow(QStringLiteral("Tipo"), dbcmbxTipo);
  dbdtContato = nomeia(new QLineEdit(painel), "dbdtContato");
  campos->addRow(QStringLiteral("Contato"), dbdtContato);
  dbchckbxRetornoEmail = nomeia(new QCheckBox(QStringLiteral("Retorno por e-mail"), painel), "dbchckbxRetornoEmail");
  campos->addRow(dbchckbxRetornoEmail);
  // Every edit is sent to guardaEdicao, which ignores those made while mostraEdicao fills the
  // fields.
  connect(DBMemo3, &QPlainTextEdit::textChanged, this, &TfrmTransmissaoMensagens::guardaEdicao);
  connect(dbcmbxTipo, &QComboBox::currentIndexChanged, this, &TfrmTransmissaoMensagens::guardaEdicao);
  connect(dbdtContato, &QLineEdit::textChanged, this, &TfrmTransmissaoMensagens::guardaEdicao);
  connect(dbchckbxRetornoEmail, &QCheckBox::toggled, this, &TfrmTransmissaoMensagens::guardaEdicao);
  return painel;
}

// "Sair" keeps to the right edge.
QWidget* TfrmTransmissaoMensagens::criaRodape() {
  auto* painel = new QWidget(this);
  auto* botoes = new QHBoxLayout(painel);
  botoes->setContentsMargins(0, 0, 10, 0);
  spdbtnCriarMensagem = botaoPlano(painel, "spdbtnCriarMensagem", QStringLiteral("Criar mensagem"));
  spdbtnSalvarMensagem = botaoPlano(painel, "spdbtnSalvarMensagem", QStringLiteral("Salvar mensagem"));
  spdbtnCancelar = botaoPlano(painel, "spdbtnCancelar", QStringLiteral("Cancelar mensagem"));
  btnSair = nomeia(new QPushButton(QStringLiteral("Sair"), painel), "btnSair");
  btnSair->setAutoDefault(false);
  for (QToolButton* b : {spdbtnCriarMensagem, spdbtnSalvarMensagem, spdbtnCancelar}) botoes->addWidget(b);
  botoes->addStretch(1);
  botoes->addWidget(btnSair);
  connect(spdbtnCriarMensagem, &QToolButton::clicked, this, &TfrmTransmissaoMensagens::spdbtnCriarMensagemClick);
  connect(spdbtnSalvarMensagem, &QToolButton::clicked, this, &TfrmTransmissaoMensagens::spdbtnSalvarMensagemClick);
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmTransmissaoMensagens::spdbtnCancelarClick);
  connect(btnSair, &QPushButton::clicked, this, &TfrmTransmissaoMensagens::btnSairClick);
  // Runs once the buttons exist, so the footer starts with only "Criar mensagem" enabled.
  tblMENSAGENS_ENVIOAfterPost();
  return painel;
}

bool TfrmTransmissaoMensagens::eventFilter(QObject* objeto, QEvent* evento) {
  // Focus entering a grid decides which list the memo follows; the event still goes on to QDialog.
  if (evento->type() == QEvent::FocusIn) {
    if (objeto == bvDBGrid1) bvDBGrid1Enter();
    else if (objeto == bvDBGrid2) bvDBGrid2Enter();
  }
  return QDialog::eventFilter(objeto, evento);
}

// The lists open on the store's newest messages.
void TfrmTransmissaoMensagens::cmbxClienteChange() {
  regras_.cmbxClienteChange(cmbxCliente->currentIndex() < 0 ? SemLoja : cmbxCliente->currentData().toInt());
  enviadas_.Recarrega();
  recebidas_.Recarrega();
  // Each grid moves to its last record, the newest; an inactive table gives -1, which vaiPara
  // ignores.
  vaiPara(*bvDBGrid1, regras_.tblMENSAGENS_ENVIO.active() ? regras_.tblMENSAGENS_ENVIO.recordCount() - 1 : -1);
  vaiPara(*bvDBGrid2,
          regras_.tblMENSAGENS_RECEBIMENTO.active() ? regras_.tblMENSAGENS_RECEBIMENTO.recordCount() - 1 : -1);
  mostraEdicao();
}

void TfrmTransmissaoMensagens::vaiPara(QTableView& grade, int linha) {
  auto* modelo = grade.model();
  while (linha >= modelo->rowCount() && modelo->canFetchMore({})) modelo->fetchMore({});
  // A row still out of range after fetching leaves the current index as it was.
  if (linha >= 0 && linha < modelo->rowCount()) grade.setCurrentIndex(modelo->index(linha, 0));
}

void TfrmTransmissaoMensagens::bvDBGrid1Enter() {
  memoNasRecebidas_ = false;
  mostraEdicao();
}

void TfrmTransmissaoMensagens::bvDBGrid2Enter() {
  memoNasRecebidas_ = true;
  mostraEdicao();
}

// Moves the table's cursor to the grid's current row and reads the field. Records are numbered
// from 1, so grid row 0 is record 1. An inactive table, no current row or a row past the last
// record gives an empty string.
QString TfrmTransmissaoMensagens::textoDaLinha(DataSet& lista, const QTableView& grade, const char* campo) {
  const int linha = grade.currentIndex().row();
  if (!lista.active() || linha < 0 || linha >= lista.recordCount()) return {};
  lista.setRecNo(linha + 1);
  return lista.fieldByName(QLatin1String(campo)).asString();
}

void TfrmTransmissaoMensagens::mostraEdicao() {
  // mostrando_ stops the setters below from writing back through guardaEdicao.
  mostrando_ = true;
  const bool inserindo = regras_.Inserindo();
  DataSet& enviadas = regras_.tblMENSAGENS_ENVIO;
  // The selected sent row is read even while a new message is shown; reading it moves
  // tblMENSAGENS_ENVIO's cursor to that row. A stored RETORNO_POR_EMAIL of "S" checks the box.
  const MensagemNova gravada{textoDaLinha(enviadas, *bvDBGrid1, "TEXTO"), textoDaLinha(enviadas, *bvDBGrid1, "TIPO"),
                             textoDaLinha(enviadas, *bvDBGrid1, "CONTATO"),
                             textoDaLinha(enviadas, *bvDBGrid1, "RETORNO_POR_EMAIL") == QLatin1String("S")};
  const MensagemNova& m = inserindo ? regras_.Nova() : gravada;
  // A type not in Tipos() gives index -1, which leaves the combo blank.
  dbcmbxTipo->setCurrentIndex(TransmissaoMensagens::Tipos().indexOf(m.tipo));
  dbdtContato->setText(m.contato);
  dbchckbxRetornoEmail->setChecked(m.retornoPorEmail);
  // Only a new message can be edited; a stored one is shown read-only.
  for (QWidget* w : QList<QWidget*>{dbcmbxTipo, dbchckbxRetornoEmail}) w->setEnabled(inserindo);
  dbdtContato->setReadOnly(!inserindo);
  DBMemo3->setPlainText(memoNasRecebidas_ ? textoDaLinha(regras_.tblMENSAGENS_RECEBIMENTO, *bvDBGrid2, "TEXTO")
                                          : m.texto);
  // The memo is editable only for a new message, and only while it follows the sent list.
  DBMemo3->setReadOnly(memoNasRecebidas_ || !inserindo);
  mostrando_ = false;
}

void TfrmTransmissaoMensagens::guardaEdicao() {
  // Ignores fills made by mostraEdicao and any edit made while no new message is open.
  if (mostrando_ || !regras_.Inserindo()) return;
  MensagemNova& m = regras_.Nova();
  // While the memo shows a received text, that text is not copied into the new message.
  if (!memoNasRecebidas_) m.texto = DBMemo3->toPlainText();
  m.tipo = dbcmbxTipo->currentText();
  m.contato = dbdtContato->text();
  m.retornoPorEmail = dbchckbxRetornoEmail->isChecked();
}

// The memo takes the new message's text, even after the received list was entered.
void TfrmTransmissaoMensagens::spdbtnCriarMensagemClick() {
  regras_.spdbtnCriarMensagemClick();
  memoNasRecebidas_ = false;
  mostraEdicao();
  tblMENSAGENS_ENVIOAfterInsert();
}

void TfrmTransmissaoMensagens::spdbtnSalvarMensagemClick() {
  // A successful save reloads the sent grid and selects the stored row. A failed save with the
  // message still open keeps the edit area and the footer as they are.
  if (regras_.spdbtnSalvarMensagemClick()) {
    enviadas_.Recarrega();
    vaiPara(*bvDBGrid1, regras_.LinhaGravada());
  } else if (regras_.Inserindo()) {
    return;
  }
  mostraEdicao();
  tblMENSAGENS_ENVIOAfterPost();
}

void TfrmTransmissaoMensagens::spdbtnCancelarClick() {
  // Drops the new message, shows the selected stored one again, and puts the footer back to
  // "Criar" only.
  regras_.spdbtnCancelarClick();
  mostraEdicao();
  tblMENSAGENS_ENVIOAfterPost();
}

void TfrmTransmissaoMensagens::tblMENSAGENS_ENVIOAfterInsert() {
  spdbtnSalvarMensagem->setEnabled(true);
  spdbtnCancelar->setEnabled(true);
  spdbtnCriarMensagem->setEnabled(false);
  dbdtContato->setFocus();
}

void TfrmTransmissaoMensagens::tblMENSAGENS_ENVIOAfterPost() {
  spdbtnSalvarMensagem->setEnabled(false);
  spdbtnCancelar->setEnabled(false);
  spdbtnCriarMensagem->setEnabled(true);
}

// close() leads to reject() and so to done() below.
void TfrmTransmissaoMensagens::btnSairClick() { close(); }

// However the window closes, a new message left open is dropped.
void TfrmTransmissaoMensagens::done(int resultado) {
  // Runs for OK, Escape and the title-bar close alike. The footer is reset too, so a window shown
  // again starts with only "Criar mensagem" enabled.
  regras_.FormClose();
  tblMENSAGENS_ENVIOAfterPost();
  QDialog::done(resultado);
}
