/*
 * Builds the system options dialog over the single PARAMETROS_DO_SISTEMA row and sends its edits
 * through ParametrosSistema. The constructor lays out the connection panel, three interval groups
 * beside the proxy group, and a close bar holding a record navigator. It runs FormCreate only once
 * every control exists. The data source's state drives the interval up-downs: Edit or Insert
 * enables them and sets them from the row, and any other state disables them. Moving an up-down or
 * choosing a modem goes through the rules, and a rejected value puts the control back to what the
 * row holds; the bar's button posts before closing with mrOk.
 */
#include "desk/configuracao/TfrmParametrosSistema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/BarraFechar.h"
#include "core/gui/EscolhaModem.h"
#include "core/gui/FonteDados.h"
#include "core/gui/GrupoRadio.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "core/gui/NavegadorRegistro.h"
#include "core/gui/ProtegeAcao.h"
#include "desk/comum/Controles.h"

namespace {
const QString Titulo = QStringLiteral("Opções do sistema");
// The intervals run to 100 and a port to 65535.
constexpr int DigitosDosNumeros = 5;
}

TfrmParametrosSistema::TfrmParametrosSistema(Database& banco, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint),
      regras_(banco),
      dtsrcPARAMETROS_DO_SISTEMA(new FonteDados(regras_.tblPARAMETROS_DO_SISTEMA, this)) {
  setObjectName(QStringLiteral("frmParametrosSistema"));
  setWindowTitle(Titulo);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(criaConexao());
  // The intervals one above the other beside the proxy, so the window fits a 1024-pixel screen.
  auto* meio = new QHBoxLayout();
  auto* intervalos = new QVBoxLayout();
  intervalos->addWidget(criaIntervalo("Limpeza de dados", "INTERVALO_LIMPEZA_DADOS", updownINTERVALO_LIMPEZA_DADOS,
                                      "updownINTERVALO_LIMPEZA_DADOS", "dia(s)", "Última limpeza", "ULTIMA_LIMPEZA"));
  intervalos->addWidget(criaIntervalo("Intervalo de conexão", "INTERVALO_CONEXAO", updwnINTERVALO_CONEXAO,
                                      "updwnINTERVALO_CONEXAO", "hora(s)", "Última conexão", "ULTIMA_CONEXAO"));
  intervalos->addWidget(criaIntervalo("Intervalo de backup", "INTERVALO_BACKUP", updwnINTERVALO_BACKUP,
                                      "updwnINTERVALO_BACKUP", "hora(s)", "Último backup", "ULTIMO_BACKUP"));
  meio->addLayout(intervalos);
  meio->addWidget(criaProxy(), 0, Qt::AlignTop);
  layout->addLayout(meio);
  layout->addWidget(criaBotoes());
  // These connects rely on criaIntervalo having stored each spin box in its member through the
  // QSpinBox*& argument; made before the layout is built, they would receive null pointers.
  connect(updownINTERVALO_LIMPEZA_DADOS, &QSpinBox::valueChanged, this,
          &TfrmParametrosSistema::updownINTERVALO_LIMPEZA_DADOSChangingEx);
  connect(updwnINTERVALO_CONEXAO, &QSpinBox::valueChanged, this, &TfrmParametrosSistema::updwnINTERVALO_CONEXAOChangingEx);
  connect(updwnINTERVALO_BACKUP, &QSpinBox::valueChanged, this, &TfrmParametrosSistema::updwnINTERVALO_BACKUPChangingEx);
  connect(dtsrcPARAMETROS_DO_SISTEMA, &FonteDados::estadoMudou, this, &TfrmParametrosSistema::estadoMudou);
  // The combo is not bound to a field, so each row the source shows reselects the stored modem by
  // hand.
  connect(dtsrcPARAMETROS_DO_SISTEMA, &FonteDados::linhaMostrada, this, &TfrmParametrosSistema::mostraModemGravado);
  DefineContextoAjuda(this, 6000);
  // FormCreate comes last because it fills and selects controls built above.
  FormCreate();
}

TfrmParametrosSistema::~TfrmParametrosSistema() = default;

int TfrmParametrosSistema::Mostra(Database& banco, QWidget* pai) {
  // The window lives on the stack, so it is destroyed as soon as ExibeModal returns its result.
  TfrmParametrosSistema janela(banco, pai);
  return ExibeModal(janela);
}

QLineEdit* TfrmParametrosSistema::edicao(QWidget* pai, const char* campo, bool editavel) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QStringLiteral("dbdt") + QLatin1String(campo));
  e->setReadOnly(!editavel);
  const int caracteres = CaracteresDoCampo(QStringLiteral("PARAMETROS_DO_SISTEMA"), QLatin1String(campo));
  // A field with no known size (0 or less) gets room for DigitosDosNumeros characters, that is 5.
  LarguraMinimaDaEdicao(*e, caracteres > 0 ? caracteres : DigitosDosNumeros);
  dtsrcPARAMETROS_DO_SISTEMA->liga(e, QLatin1String(campo));
  return e;
}

QWidget* TfrmParametrosSistema::criaConexao() {
  auto* painel = new QWidget(this);
  auto* layout = new QVBoxLayout(painel);
  layout->setContentsMargins(0, 0, 0, 0);
  dbrdgrpConexao = nomeia(new GrupoRadio(QStringLiteral("Conexão"),
                                         {QStringLiteral("Linha discada (modem)"), QStringLiteral("Linha dedicada (adsl)")}, 2,
                                         painel),
                          "dbrdgrpConexao");
  // Item 0 stores "M" and item 1 stores "A", in the order of the labels; dbrdgrpConexaoChange
  // treats index 0 as the dial-up case.
  dtsrcPARAMETROS_DO_SISTEMA->liga(dbrdgrpConexao, QStringLiteral("TIPO_DE_CONEXAO"), {QStringLiteral("M"), QStringLiteral("A")});
  connect(dbrdgrpConexao, &GrupoRadio::mudou, this, &TfrmParametrosSistema::dbrdgrpConexaoChange);
  layout->addWidget(dbrdgrpConexao);
  auto* modem = nomeia(new QWidget(painel), "pnlModem");
  auto* campos = new QFormLayout(modem);
  cmbxModem = nomeia(new QComboBox(modem), "cmbxModem");
  // activated fires only on a user choice and not on setCurrentIndex, so mostraModemGravado
  // reselecting the stored modem never writes to the row.
  connect(cmbxModem, &QComboBox::activated, this, &TfrmParametrosSistema::cmbxModemChange);
  campos->addRow(QStringLiteral("Modem"), cmbxModem);
  edtParametrosConexao = nomeia(new QLineEdit(modem), "edtParametrosConexao");
  edtParametrosConexao->setToolTip(QStringLiteral("Comandos do modem"));
  dtsrcPARAMETROS_DO_SISTEMA->liga(edtParametrosConexao, QStringLiteral("PARAMETROS_DE_CONEXAO"));
  // Unlike edicao, no fallback width is applied when the field size is unknown.
  LarguraMinimaDaEdicao(*edtParametrosConexao,
                        CaracteresDoCampo(QStringLiteral("PARAMETROS_DO_SISTEMA"), QStringLiteral("PARAMETROS_DE_CONEXAO")));
  campos->addRow(QStringLiteral("Parâmetros"), edtParametrosConexao);
  layout->addWidget(modem);
  return painel;
}

QGroupBox* TfrmParametrosSistema::criaIntervalo(const char* titulo, const char* campo, QSpinBox*& upDown,
                                                const char* nomeUpDown, const char* unidade, const char* rotuloUltimo,
                                                const char* campoUltimo) {
  auto* grupo = new QGroupBox(QString::fromUtf8(titulo), this);
  auto* grade = new QGridLayout(grupo);
  grade->addWidget(new QLabel(QStringLiteral("A cada"), grupo), 0, 0);
  grade->addWidget(edicao(grupo, campo, false), 0, 1);
  // Only the arrows change an interval: the up-down's own text is not typed into.
  upDown = nomeia(new QSpinBox(grupo), nomeUpDown);
  upDown->setRange(ParametrosSistema::IntervaloMinimo, ParametrosSistema::IntervaloMaximo);
  upDown->findChild<QLineEdit*>()->setReadOnly(true);
  // Stays disabled until the row enters Edit or Insert, when tblPARAMETROS_DO_SISTEMAAfterEdit
  // turns it on.
  upDown->setEnabled(false);
  grade->addWidget(upDown, 0, 2);
  grade->addWidget(new QLabel(QString::fromUtf8(unidade), grupo), 0, 3);
  grade->addWidget(new QLabel(QString::fromUtf8(rotuloUltimo), grupo), 1, 0);
  grade->addWidget(edicao(grupo, campoUltimo, false), 1, 1, 1, 3);
  return grupo;
}

QGroupBox* TfrmParametrosSistema::criaProxy() {
  auto* grupo = new QGroupBox(QStringLiteral("Proxy e FTP"), this);
  auto* campos = new QFormLayout(grupo);
  campos->addRow(QStringLiteral("Endereço"), edicao(grupo, "PROXY_ENDERECO"));
  campos->addRow(QStringLiteral("Porta"), edicao(grupo, "PROXY_PORTA"));
  campos->addRow(QStringLiteral("Usuário"), edicao(grupo, "PROXY_USER"));
  QLineEdit* senha = edicao(grupo, "PROXY_SENHA");
  senha->setEchoMode(QLineEdit::Password);
  campos->addRow(QStringLiteral("Senha"), senha);
  dbchckbxFTP_PASSIVO = nomeia(new QCheckBox(QStringLiteral("Passivo"), grupo), "dbchckbxFTP_PASSIVO");
  dtsrcPARAMETROS_DO_SISTEMA->liga(dbchckbxFTP_PASSIVO, QStringLiteral("FTP_PASSIVO"));
  campos->addRow(dbchckbxFTP_PASSIVO);
  return grupo;
}

QWidget* TfrmParametrosSistema::criaBotoes() {
  auto* barra = new BarraFechar(this);
  DBNavigator1 = nomeia(new NavegadorRegistro(*dtsrcPARAMETROS_DO_SISTEMA,
                                              {{NavegadorRegistro::Edit, QStringLiteral("Alterar cadastro")},
                                               {NavegadorRegistro::Post, QStringLiteral("Gravar alterações")},
                                               {NavegadorRegistro::Cancel, QStringLiteral("Cancelar alterações")},
                                               {NavegadorRegistro::Refresh, QStringLiteral("Relêr cadastro")}},
                                              barra),
                        "DBNavigator1");
  // Placed by hand 10 pixels in and centred vertically; the minimum width leaves 40 pixels beyond
  // the navigator and the bar's button together.
  DBNavigator1->move(10, (barra->height() - DBNavigator1->sizeHint().height()) / 2);
  barra->setMinimumWidth(DBNavigator1->sizeHint().width() + barra->botao()->width() + 40);
  // The bar's own button is the form's close button, and spdbtnCancelarClick posts the row before
  // closing.
  spdbtnCancelar = barra->botao();
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmParametrosSistema::spdbtnCancelarClick);
  return barra;
}

void TfrmParametrosSistema::FormCreate() {
  // The rules prepare the table first so the row can be shown; the modem list is then filled for
  // the connection type before the stored modem is looked up in it.
  regras_.FormCreate();
  dtsrcPARAMETROS_DO_SISTEMA->mostra();
  dbrdgrpConexaoChange();
  mostraModemGravado();
}

// The stored modem, or none when this PC does not list it.
void TfrmParametrosSistema::mostraModemGravado() {
  const Table& t = regras_.tblPARAMETROS_DO_SISTEMA;
  // findText gives -1 when this machine's list lacks the stored name, which clears the selection;
  // an inactive table also gives -1.
  cmbxModem->setCurrentIndex(t.active() ? cmbxModem->findText(t.fieldByName(QStringLiteral("MODEM")).asString()) : -1);
}

void TfrmParametrosSistema::dbrdgrpConexaoChange() {
  // Any choice other than index 0 disables both modem controls; on index 0 the combo is refilled
  // and the parameters edit is enabled only if PreencheModems reports success.
  if (dbrdgrpConexao->itemIndex() != 0) {
    cmbxModem->setEnabled(false);
    edtParametrosConexao->setEnabled(false);
    return;
  }
  edtParametrosConexao->setEnabled(PreencheModems(*cmbxModem));
}

void TfrmParametrosSistema::cmbxModemChange() {
  // The row must enter edit first; when edita or the rule reports failure, the combo returns to
  // the stored modem instead of keeping an unsaved choice.
  if (dtsrcPARAMETROS_DO_SISTEMA->edita() &&
      ProtegeAcao([this] { regras_.cmbxModemChange(cmbxModem->currentText()); }))
    return;
  mostraModemGravado();
}

void TfrmParametrosSistema::estadoMudou(DataSetState estado) {
  // Every state other than Edit and Insert, such as Browse after a post or a cancel, takes the
  // AfterPost branch.
  if (estado == DataSetState::Edit || estado == DataSetState::Insert)
    tblPARAMETROS_DO_SISTEMAAfterEdit();
  else
    tblPARAMETROS_DO_SISTEMAAfterPost();
}

void TfrmParametrosSistema::tblPARAMETROS_DO_SISTEMAAfterEdit() {
  for (QSpinBox* upDown : {updownINTERVALO_LIMPEZA_DADOS, updwnINTERVALO_CONEXAO, updwnINTERVALO_BACKUP})
    upDown->setEnabled(true);
  // Positioned right after enabling, so the up-downs show the row being edited.
  posicionaUpDowns();
  // A stored interval that no position shows is kept until the user moves its up-down.
  const QString fora = regras_.IntervalosForaDosLimites();
  if (!fora.isEmpty()) MostraMensagem(Titulo, fora, mtWarning, mbOK);
}

// Also after a cancel: the up-downs change a row only while it is being edited.
void TfrmParametrosSistema::tblPARAMETROS_DO_SISTEMAAfterPost() {
  for (QSpinBox* upDown : {updownINTERVALO_LIMPEZA_DADOS, updwnINTERVALO_CONEXAO, updwnINTERVALO_BACKUP})
    upDown->setEnabled(false);
}

void TfrmParametrosSistema::posicionaUpDowns() {
  const Table& t = regras_.tblPARAMETROS_DO_SISTEMA;
  const QList<QSpinBox*> upDowns{updownINTERVALO_LIMPEZA_DADOS, updwnINTERVALO_CONEXAO, updwnINTERVALO_BACKUP};
  for (int i = 0; i < upDowns.size(); ++i) {
    // The blocker keeps setValue from firing mudaIntervalo, so showing a value never writes it
    // back; a stored value outside the spin range appears clamped while the field keeps its own
    // value.
    const QSignalBlocker bloqueio(upDowns[i]);
    // The i-th spin box takes the i-th entry of Intervalos(), so the order of the list above must
    // match that table.
    upDowns[i]->setValue(t.fieldByName(QLatin1String(ParametrosSistema::Intervalos()[i].campo)).asInteger());
  }
}

void TfrmParametrosSistema::mudaIntervalo(const char* campo, int valor) {
  QString erro;
  // ok is false both when ProtegeAcao reports a failure and when DefineIntervalo returns a
  // message; only an empty message with no failure keeps the new value.
  const bool ok = ProtegeAcao([&] { erro = regras_.DefineIntervalo(QLatin1String(campo), valor); }) && erro.isEmpty();
  if (!erro.isEmpty()) MostraMensagem(Titulo, erro, mtWarning, mbOK);
  // On any failure the up-downs return to the row's values, with signals blocked so this does not
  // call back into mudaIntervalo.
  if (!ok) posicionaUpDowns();
  // Runs in both cases, so the read-only "A cada" edit shows what the field now holds.
  dtsrcPARAMETROS_DO_SISTEMA->mostraCampo(QLatin1String(campo));
}

// The three handlers differ only in the field name they pass to mudaIntervalo.
void TfrmParametrosSistema::updwnINTERVALO_BACKUPChangingEx(int valor) {
  mudaIntervalo("INTERVALO_BACKUP", valor);
}

void TfrmParametrosSistema::updwnINTERVALO_CONEXAOChangingEx(int valor) {
  mudaIntervalo("INTERVALO_CONEXAO", valor);
}

void TfrmParametrosSistema::updownINTERVALO_LIMPEZA_DADOSChangingEx(int valor) {
  mudaIntervalo("INTERVALO_LIMPEZA_DADOS", valor);
}

// A post that fails keeps the window open with the error shown and the edit in place.
void TfrmParametrosSistema::spdbtnCancelarClick() {
  if (!dtsrcPARAMETROS_DO_SISTEMA->posta()) return;
  done(mrOk);
}

// Ends with mrCancel and no post, unlike the bar's button.
void TfrmParametrosSistema::reject() { done(mrCancel); }
