/*
 * Builds the installer's window and binds its controls to the PARAMETROS_DO_SISTEMA and CLIENTES
 * tables through two FonteDados, while the Instalacao object in regras_ applies the rules. The
 * constructor builds the layout, calls regras_.FormCreate, binds the controls, shows the rows,
 * then sets the import state and the connection type. User actions reach the rules through the
 * slots. The rules in turn call back the Janela methods to enable the window, report status, show
 * import messages and refresh after CLIENTES opens. The store code's editing is tracked by a flag,
 * so its validation runs once per typed change.
 */
#include "installer/TfrmInstalacao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "core/gui/Controles.h"
#include "core/gui/EscolhaModem.h"
#include "core/gui/GrupoRadio.h"
#include "core/gui/Medidas.h"
#include "core/gui/TfrmMensagens.h"
#include "core/gui/TfrmProgresso.h"
#include "core/platform/Maquina.h"

namespace {
// The text after '|' is the long hint, which the event override shows in memHint.
const QString HintGeral = QStringLiteral(
    "|Após a configuração ter sido concluída, você pode configurar o e-Norva para que envie e receba os arquivos do seu "
    "sistema gerencial (se houver). Para isto, clique no menu Opções / Parâmetros do sistema");

// The telephone: area code in parentheses, four and four digits, the literals kept in the text.
const QString MascaraTelefone = QStringLiteral("(00)9999-9999;_");

// Creates a line edit with an object name and a hint. Every text field of the form is made this
// way.
QLineEdit* edicao(QWidget* pai, const char* nome, const QString& hint) {
  auto* e = nomeia(new QLineEdit(pai), nome);
  defineHint(e, hint);
  return e;
}

// The number shows in a read-only edit of 50 pixels. The spin box, limited to 0..100, stays
// disabled until dtsrcPARAMETROS_DO_SISTEMAStateChange sees the row being edited.
QWidget* comUnidade(QWidget* pai, QLineEdit* edicao, QSpinBox* updown, const QString& unidade) {
  auto* linha = new QWidget(pai);
  auto* layout = new QHBoxLayout(linha);
  layout->setContentsMargins(0, 0, 0, 0);
  edicao->setReadOnly(true);
  edicao->setMaximumWidth(50);
  updown->setRange(0, 100);
  updown->setEnabled(false);
  layout->addWidget(edicao);
  layout->addWidget(updown);
  layout->addWidget(new QLabel(unidade, linha));
  layout->addStretch();
  return linha;
}
}  // namespace

// regras_ is declared before both data sources, so it is built first and the tables they are given
// already exist. An empty program path falls back to the running program's own file.
TfrmInstalacao::TfrmInstalacao(const QString& programa)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      regras_(*this, programa.isEmpty() ? Maquina::programaAtual() : programa),
      dtsrcPARAMETROS_DO_SISTEMA(regras_.tblPARAMETROS_DO_SISTEMA),
      dtsrcCLIENTES(regras_.tblCLIENTES) {
  setObjectName(QStringLiteral("frmInstalacao"));
  setWindowTitle(QStringLiteral("e-NORVA 4.0 - Instalação e configuração - Módulo Cliente"));
  defineHint(this, HintGeral);
  StatusBar1 = nomeia(new QStatusBar(this), "StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  // The store's data above the proxy and the parameters, so the window fits a 1024-pixel screen.
  layout->addWidget(criaCliente());
  auto* colunas = new QHBoxLayout();
  colunas->addWidget(criaProxy(), 0, Qt::AlignTop);
  colunas->addWidget(criaParametros());
  layout->addLayout(colunas);
  layout->addWidget(criaBotoes());
  memHint = nomeia(new QPlainTextEdit(this), "memHint");
  memHint->setReadOnly(true);
  memHint->setMaximumHeight(60);
  layout->addWidget(memHint);
  layout->addWidget(StatusBar1);

  // The rules' start-up runs before the controls are bound and before the rows are shown.
  regras_.FormCreate();
  liga();
  mostraTabelas();
  // Called by hand at start so that the Conectar button and the import label match the import
  // state from the first paint.
  tblCLIENTESAfterOpen();
  // Enables or disables the modem controls to match the stored connection type.
  rdgrpConexaoChange();
  // The stored modem, when the list offers it.
  if (regras_.tblPARAMETROS_DO_SISTEMA.active())
    cmbxModem->setCurrentIndex(
        cmbxModem->findText(regras_.tblPARAMETROS_DO_SISTEMA.fieldByName(QStringLiteral("MODEM")).asString()));
  // The fixed constraint stops the user from resizing and makes adjustSize give the final size
  // before the window is centred.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();  // centred at the size the layout fixes
  // Centring needs the final size, so it comes after adjustSize. With no screen, the window stays
  // where it was placed.
  if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
}

// Destroying the window takes the focus from its edit, which ends the editing: the store code's
// handler must not run on the window's remains.
TfrmInstalacao::~TfrmInstalacao() { DBEdit1->disconnect(this); }

QWidget* TfrmInstalacao::criaCliente() {
  grpbxInformacoesCliente = nomeia(new QGroupBox(QStringLiteral("Informações do cliente"), this), "grpbxInformacoesCliente");
  defineHint(grpbxInformacoesCliente, HintGeral);
  auto* g = grpbxInformacoesCliente;
  auto* form = new QFormLayout(g);
  DBEdit1 = edicao(g, "DBEdit1", QStringLiteral("Código de cliente|CAMPO OBRIGATÓRIO: informe o seu código de cliente na "
                                                "NORVA (ou o código da matriz)"));
  DBEdit3 = edicao(g, "DBEdit3", QStringLiteral("Email para contato|CAMPO OBRIGATÓRIO: informe o e-mail pelo qual a NORVA "
                                                "pode entrar em contato com a loja"));
  dbdtCNPJCPF = edicao(g, "dbdtCNPJCPF", QStringLiteral("CNPJ do cliente|CAMPO OBRIGATÓRIO: informe o CNPJ da loja"));
  mskdtTelefone = edicao(g, "mskdtTelefone", QStringLiteral("Telefone do cliente|CAMPO OBRIGATÓRIO: informe o telefone "
                                                            "de contato da loja, com o código de área"));
  // "(00)9999-9999" is 13 characters with its literals, which matches the maximum length set on
  // the next line.
  mskdtTelefone->setInputMask(MascaraTelefone);
  mskdtTelefone->setMaxLength(13);
  chckbxGrupoEconomico = nomeia(new QCheckBox(QStringLiteral("Compra centralizada"), g), "chckbxGrupoEconomico");
  defineHint(chckbxGrupoEconomico, QStringLiteral("Compra centralizada|Marque quando as compras da loja são feitas de "
                                                  "forma centralizada pela matriz"));
  stctxtInformacoes = nomeia(new QLabel(g), "stctxtInformacoes");
  stctxtInformacoes->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  form->addRow(QStringLiteral("Código de cliente"), DBEdit1);
  form->addRow(QStringLiteral("Email para contato"), DBEdit3);
  form->addRow(QStringLiteral("CNPJ do cliente"), dbdtCNPJCPF);
  form->addRow(QStringLiteral("Telefone do cliente"), mskdtTelefone);
  form->addRow(chckbxGrupoEconomico);
  form->addRow(stctxtInformacoes);

  rdgrpConexao = nomeia(new GrupoRadio(QStringLiteral("Tipo de conexão"),
                                      {QStringLiteral("Linha discada (modem)"), QStringLiteral("Linha dedicada (ADSL)")},
                                      2, g),
                       "rdgrpConexao");
  defineHint(rdgrpConexao, QStringLiteral("Tipo de conexão|Escolha como o e-Norva se conecta à NORVA: pela linha "
                                          "discada (modem) ou pela linha dedicada (ADSL)"));
  form->addRow(rdgrpConexao);

  pnlModem = nomeia(new QWidget(g), "pnlModem");
  auto* modem = new QFormLayout(pnlModem);
  modem->setContentsMargins(0, 0, 0, 0);
  cmbxModem = nomeia(new QComboBox(pnlModem), "cmbxModem");
  defineHint(cmbxModem, QStringLiteral("Modem|Escolha o modem da linha discada"));
  edtParametrosConexao = edicao(pnlModem, "edtParametrosConexao",
                                QStringLiteral("Parâmetros|Comandos de início do modem ou prefixo de discagem"));
  cmbxModem->setEnabled(false);
  edtParametrosConexao->setEnabled(false);
  modem->addRow(QStringLiteral("Modem"), cmbxModem);
  modem->addRow(QStringLiteral("Parâmetros"), edtParametrosConexao);
  form->addRow(pnlModem);
  // activated fires only on the user's choice, not on setCurrentIndex from code, so restoring the
  // stored modem does not write it back.
  connect(cmbxModem, &QComboBox::activated, this, &TfrmInstalacao::cmbxModemChange);
  return g;
}

QWidget* TfrmInstalacao::criaProxy() {
  grpbxProxyFTP = nomeia(new QGroupBox(QStringLiteral("Proxy e FTP"), this), "grpbxProxyFTP");
  defineHint(grpbxProxyFTP, HintGeral);
  auto* g = grpbxProxyFTP;
  auto* form = new QFormLayout(g);
  DBCheckBox1 = nomeia(new QCheckBox(QStringLiteral("FTP Passivo"), g), "DBCheckBox1");
  defineHint(DBCheckBox1, QStringLiteral("FTP Passivo|Marque para transferir os arquivos em modo passivo, como pedem as "
                                         "redes protegidas por firewall"));
  DBEdit5 = edicao(g, "DBEdit5", QStringLiteral("Endereço do proxy|Informe o endereço do servidor proxy, se houver"));
  DBEdit6 = edicao(g, "DBEdit6", QStringLiteral("Porta do proxy|Informe a porta do servidor proxy"));
  DBEdit7 = edicao(g, "DBEdit7", QStringLiteral("Usuário do proxy|Informe o usuário do servidor proxy, se ele pedir"));
  DBEdit8 = edicao(g, "DBEdit8", QStringLiteral("Senha do proxy|Informe a senha do usuário do servidor proxy"));
  DBEdit8->setEchoMode(QLineEdit::Password);
  dbcmbxTipoProxy = nomeia(new QComboBox(g), "dbcmbxTipoProxy");
  dbcmbxTipoProxy->addItems({QStringLiteral("Nenhum"), QStringLiteral("Aberto"), QStringLiteral("Site"),
                             QStringLiteral("Transparente"), QStringLiteral("Usuário/Senha"), QStringLiteral("Usuário/Site")});
  defineHint(dbcmbxTipoProxy, QStringLiteral("Tipo do proxy|Escolha o tipo do servidor proxy"));
  form->addRow(DBCheckBox1);
  form->addRow(QStringLiteral("Endereço do proxy"), DBEdit5);
  form->addRow(QStringLiteral("Porta do proxy"), DBEdit6);
  form->addRow(QStringLiteral("Usuário do proxy"), DBEdit7);
  form->addRow(QStringLiteral("Senha do proxy"), DBEdit8);
  form->addRow(QStringLiteral("Tipo do proxy"), dbcmbxTipoProxy);
  return g;
}

QWidget* TfrmInstalacao::criaParametros() {
  grpbxParametros = nomeia(new QGroupBox(QStringLiteral("Parâmetros do sistema"), this), "grpbxParametros");
  defineHint(grpbxParametros, HintGeral);
  auto* g = grpbxParametros;
  auto* form = new QFormLayout(g);
  dbdtINTERVALO_LIMPEZA_DADOS = edicao(g, "dbdtINTERVALO_LIMPEZA_DADOS",
                                       QStringLiteral("Intervalo para limpeza dos dados|Dias entre duas limpezas dos "
                                                      "dados antigos"));
  updownINTERVALO_LIMPEZA_DADOS = nomeia(new QSpinBox(g), "updownINTERVALO_LIMPEZA_DADOS");
  dbdtINTERVALO_CONEXAO = edicao(g, "dbdtINTERVALO_CONEXAO", QStringLiteral("Intervalo para conexão|Horas entre duas "
                                                                            "conexões automáticas com a NORVA"));
  updwnINTERVALO_CONEXAO = nomeia(new QSpinBox(g), "updwnINTERVALO_CONEXAO");
  form->addRow(QStringLiteral("Intervalo para limpeza dos dados"),
               comUnidade(g, dbdtINTERVALO_LIMPEZA_DADOS, updownINTERVALO_LIMPEZA_DADOS, QStringLiteral("dia(s)")));
  form->addRow(QStringLiteral("Intervalo para conexão"),
               comUnidade(g, dbdtINTERVALO_CONEXAO, updwnINTERVALO_CONEXAO, QStringLiteral("hora(s)")));
  // Each spin box step writes its field at once, through guardaIntervalo.
  connect(updownINTERVALO_LIMPEZA_DADOS, &QSpinBox::valueChanged, this,
          &TfrmInstalacao::updownINTERVALO_LIMPEZA_DADOSChangingEx);
  connect(updwnINTERVALO_CONEXAO, &QSpinBox::valueChanged, this, &TfrmInstalacao::updwnINTERVALO_CONEXAOChangingEx);
  return g;
}

QWidget* TfrmInstalacao::criaBotoes() {
  pnlBotoes = nomeia(new QWidget(this), "pnlBotoes");
  defineHint(pnlBotoes, HintGeral);
  auto* layout = new QHBoxLayout(pnlBotoes);
  spdbtnConectar = nomeia(new QPushButton(QStringLiteral("Conectar a NORVA"), pnlBotoes), "spdbtnConectar");
  spdbtnFechar = nomeia(new QPushButton(QStringLiteral("Fechar"), pnlBotoes), "spdbtnFechar");
  layout->addStretch();
  layout->addWidget(spdbtnConectar);
  layout->addWidget(spdbtnFechar);
  connect(spdbtnConectar, &QPushButton::clicked, this, &TfrmInstalacao::spdbtnConectarClick);
  connect(spdbtnFechar, &QPushButton::clicked, this, &TfrmInstalacao::spdbtnFecharClick);
  return pnlBotoes;
}

void TfrmInstalacao::liga() {
  FonteDados& clientes = dtsrcCLIENTES;
  clientes.liga(DBEdit1, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"));
  clientes.liga(dbdtCNPJCPF, QStringLiteral("CNPJ"));
  FonteDados& parametros = dtsrcPARAMETROS_DO_SISTEMA;
  parametros.liga(DBEdit3, QStringLiteral("EMAIL_CONTATO"));
  parametros.liga(DBCheckBox1, QStringLiteral("FTP_PASSIVO"));
  parametros.liga(DBEdit5, QStringLiteral("PROXY_ENDERECO"));
  parametros.liga(DBEdit6, QStringLiteral("PROXY_PORTA"));
  parametros.liga(DBEdit7, QStringLiteral("PROXY_USER"));
  parametros.liga(DBEdit8, QStringLiteral("PROXY_SENHA"));
  parametros.liga(dbcmbxTipoProxy, QStringLiteral("PROXY_TIPO"));
  // Item 0, dial-up, is stored as "M" and item 1, ADSL, as "A". rdgrpConexaoChange tests item 0
  // for dial-up.
  parametros.liga(rdgrpConexao, QStringLiteral("TIPO_DE_CONEXAO"), {QStringLiteral("M"), QStringLiteral("A")});
  // After the binding's own handler, which has put the choice into its field.
  connect(rdgrpConexao, &GrupoRadio::escolhido, this, &TfrmInstalacao::rdgrpConexaoChange);
  parametros.liga(dbdtINTERVALO_LIMPEZA_DADOS, QStringLiteral("INTERVALO_LIMPEZA_DADOS"));
  parametros.liga(dbdtINTERVALO_CONEXAO, QStringLiteral("INTERVALO_CONEXAO"));
  parametros.liga(edtParametrosConexao, QStringLiteral("PARAMETROS_DE_CONEXAO"));
  // The typed texts show whole up to their fields' sizes.
  for (const auto& [edicao, campo] : {std::pair{DBEdit3, "EMAIL_CONTATO"}, std::pair{DBEdit5, "PROXY_ENDERECO"},
                                      std::pair{DBEdit7, "PROXY_USER"}, std::pair{edtParametrosConexao, "PARAMETROS_DE_CONEXAO"}})
    LarguraMinimaDaEdicao(*edicao, CaracteresDoCampo(QStringLiteral("PARAMETROS_DO_SISTEMA"), QLatin1String(campo)));
  // Enables and loads the spin boxes whenever the parameters row enters or leaves editing.
  connect(&parametros, &FonteDados::estadoMudou, this, &TfrmInstalacao::dtsrcPARAMETROS_DO_SISTEMAStateChange);
  // After the binding's own handler, which has put the typed code into its field.
  connect(DBEdit1, &QLineEdit::textEdited, this, [this] { codigoEditado_ = true; });
  connect(DBEdit1, &QLineEdit::editingFinished, this, &TfrmInstalacao::codigoDigitado);
}

void TfrmInstalacao::mostraTabelas() {
  dtsrcPARAMETROS_DO_SISTEMA.mostra();
  dtsrcCLIENTES.mostra();
}

// Runs when the code edit loses focus or Enter is pressed, and from spdbtnConectarClick. It does
// nothing unless the code was typed since the last run and the parameters table is open.
void TfrmInstalacao::codigoDigitado() {
  if (!codigoEditado_ || !regras_.tblPARAMETROS_DO_SISTEMA.active()) return;
  // The flag is cleared before the edit attempt, so a refused edit does not validate the same code
  // again on the next focus change.
  codigoEditado_ = false;
  if (!dtsrcPARAMETROS_DO_SISTEMA.edita()) return;
  regras_.tblCLIENTESCODIGO_DA_ENT_COMERCIAL_2Validate();
  // Only the FTP check box is redrawn from its field after the validation.
  dtsrcPARAMETROS_DO_SISTEMA.mostraCampo(QStringLiteral("FTP_PASSIVO"));
}

// Disables every child control with the window.
void TfrmInstalacao::HabilitaJanela(bool habilitada) { setEnabled(habilitada); }

// Modal: the click goes on once the user has read the import's messages.
void TfrmInstalacao::MostraMensagensImportacao(const QString& erros) {
  // The message window is modal for the whole application.
  QPointer<TfrmMensagens> janela = TfrmMensagens::Mostra(erros);
  // Hidden first because a window's modality takes effect only when it is shown.
  janela->hide();
  janela->setWindowModality(Qt::ApplicationModal);
  janela->show();
  QEventLoop espera;
  connect(janela, &QObject::destroyed, &espera, &QEventLoop::quit);
  // If the window is already gone, the loop would never be quit, so it is not started. Otherwise
  // the call blocks until the window is destroyed.
  if (janela) espera.exec();
}

void TfrmInstalacao::MostraStatus(const QString& texto) { StatusBar1->showMessage(texto); }

void TfrmInstalacao::tblCLIENTESAfterOpen() {
  dtsrcCLIENTES.mostra();
  const bool importado = regras_.CadastroImportado();
  // Registration is offered only while the registry data has not been imported.
  spdbtnConectar->setEnabled(!importado);
  stctxtInformacoes->setText(importado ? QStringLiteral("Dados cadastrais importados")
                                       : QStringLiteral("Dados cadastrais não importados"));
}

// Validates the typed code and posts both rows. Only when both posts succeed does it pass the
// telephone, literals included, and the centralised-purchase choice to the rules.
void TfrmInstalacao::spdbtnConectarClick() {
  // A value still being typed reaches its field when the focus leaves it.
  focusNextChild();
  // Needed here because the editingFinished signal may not have fired, for example when the code
  // edit did not have the focus.
  codigoDigitado();
  // If CLIENTES fails to post, the parameters row is not posted either, and nothing is sent.
  if (!dtsrcCLIENTES.atualizaRegistro() || !dtsrcPARAMETROS_DO_SISTEMA.atualizaRegistro()) return;
  regras_.spdbtnConectarClick({mskdtTelefone->text(), chckbxGrupoEconomico->isChecked()});
  // The rules post and move the rows themselves, so the controls are reloaded afterwards.
  mostraTabelas();
}

void TfrmInstalacao::spdbtnFecharClick() {
  // Any exception from saving the configuration is dropped, so the window still closes.
  try {
    regras_.GravaConfiguracao();
  } catch (...) {
  }
  close();
}

// The modem list is offered only for the dial-up; only a modem of the list is ever stored.
void TfrmInstalacao::rdgrpConexaoChange() {
  // Any choice other than dial-up (index 0) disables the modem combo and its parameters.
  if (rdgrpConexao->itemIndex() != 0) {
    cmbxModem->setEnabled(false);
    edtParametrosConexao->setEnabled(false);
    return;
  }
  // The parameters edit is enabled only when PreencheModems returns true.
  edtParametrosConexao->setEnabled(PreencheModems(*cmbxModem));
  // A current item after filling goes straight into the MODEM field, as if the user had picked it.
  if (cmbxModem->currentIndex() >= 0) cmbxModemChange();
}

void TfrmInstalacao::cmbxModemChange() {
  // The modem is written only when the parameters row can be put into editing.
  if (!dtsrcPARAMETROS_DO_SISTEMA.edita()) return;
  regras_.tblPARAMETROS_DO_SISTEMA.fieldByName(QStringLiteral("MODEM")).setAsString(cmbxModem->currentText());
}

// The up-downs move only a row being edited, starting from what its fields hold.
void TfrmInstalacao::dtsrcPARAMETROS_DO_SISTEMAStateChange() {
  // Edit or Insert counts as editing. Any other state disables both spin boxes.
  const DataSetState estado = dtsrcPARAMETROS_DO_SISTEMA.estado();
  const bool editando = estado == DataSetState::Edit || estado == DataSetState::Insert;
  const Table& parametros = regras_.tblPARAMETROS_DO_SISTEMA;
  for (auto [updown, campo] : {std::pair{updownINTERVALO_LIMPEZA_DADOS, "INTERVALO_LIMPEZA_DADOS"},
                               std::pair{updwnINTERVALO_CONEXAO, "INTERVALO_CONEXAO"}}) {
    updown->setEnabled(editando);
    if (!editando) continue;
    // Blocking the signals stops the loaded value from coming back through valueChanged into
    // guardaIntervalo. A stored value outside 0..100 is clamped by the spin box.
    const QSignalBlocker quieto(updown);
    updown->setValue(parametros.fieldByName(QLatin1String(campo)).asInteger());
  }
}

void TfrmInstalacao::updownINTERVALO_LIMPEZA_DADOSChangingEx(int valor) {
  guardaIntervalo(updownINTERVALO_LIMPEZA_DADOS, QStringLiteral("INTERVALO_LIMPEZA_DADOS"), valor);
}

void TfrmInstalacao::updwnINTERVALO_CONEXAOChangingEx(int valor) {
  guardaIntervalo(updwnINTERVALO_CONEXAO, QStringLiteral("INTERVALO_CONEXAO"), valor);
}

// Clicking up from 3 on the connection interval writes 4 into INTERVALO_CONEXAO and redisplays 4
// in its read-only edit.
void TfrmInstalacao::guardaIntervalo(const QSpinBox* updown, const QString& campo, int valor) {
  if (valor < updown->minimum()) return;
  regras_.tblPARAMETROS_DO_SISTEMA.fieldByName(campo).setAsInteger(valor);
  dtsrcPARAMETROS_DO_SISTEMA.mostraCampo(campo);
}

void TfrmInstalacao::MostraHint(const QString& hint) { memHint->setPlainText(hint); }

void TfrmInstalacao::closeEvent(QCloseEvent* evento) {
  dtsrcPARAMETROS_DO_SISTEMA.atualizaRegistro();  // posting takes what is still being typed
  // The rules are closed only after the parameters row is posted.
  regras_.FormClose();
  // The message and progress windows close with this window when they exist.
  if (frmMensagens) frmMensagens->close();
  if (frmProgresso) frmProgresso->close();
  evento->accept();
}

bool TfrmInstalacao::event(QEvent* evento) {
  // The hint is consumed here, so it does not reach any parent, and the status bar stays free for
  // MostraStatus.
  if (evento->type() == QEvent::StatusTip) {
    MostraHint(static_cast<QStatusTipEvent*>(evento)->tip());
    return true;
  }
  return QWidget::event(evento);
}
