/*
 * Builds the store record window. Each field edit is made by liga, which records a binding of
 * edit, field, format and date flag, and FormShow copies the current client row into every
 * binding. Typing writes straight into the row after putting it in edit mode. Date edits are
 * written only when they are left, or before a navigator button acts. Engine calls go through
 * protege, which shows a failure instead of passing it on, and most actions end with FormShow so
 * that the edits follow the row.
 */
#include "desk/TfrmArquivoLojas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/gui/CaixaPasta.h"
#include "desk/Controles.h"

namespace {
// These are the route code, closing hour and dispatch hour columns; the third member of each entry
// is left empty.
QList<ColunaDaGrade> colunasRotas() {
  return {{QStringLiteral("CODIGO_DA_ROTA_DE_ENTREGA"), QStringLiteral("Rota"), {}, 8},
          {QStringLiteral("HR_DE_FECHAMENTO_PEDIDO"), QStringLiteral("Hor fech"), {}, 8},
          {QStringLiteral("HORARIO_DE_EXPEDICAO"), QStringLiteral("Hor exped"), {}, 8}};
}

struct LinhaGerencial {
  const char* rotulo;
  const char* tipo;  // DIRETORIO_ + tipo, MASCARA_ + tipo, spdbtn + tipo
};
// There are six rows, in display order. For example, PEDIDOS gives the fields DIRETORIO_PEDIDOS
// and MASCARA_PEDIDOS, the edit dbdtDIRETORIO_PEDIDOS and the button spdbtnPEDIDOS.
constexpr LinhaGerencial LinhasGerenciais[] = {{"Pedidos de compra", "PEDIDOS"}, {"Retorno de pedidos", "RETORNOS"},
                                               {"Espelhos de nf", "ESPELHOS"},   {"Bloquetos", "TITULOS"},
                                               {"Preços", "PRECOS"},             {"Promoções", "PROMOCOES"}};

// "###0-0": the last digit after a dash.
QString codigoAntigo(const Field& f) {
  // A null field shows as empty rather than as a lone dash.
  if (f.isNull()) return {};
  const QString digitos = QString::number(f.asLargeInt());
  // The last digit is split off: 12345 gives 1234-5, and a single digit 7 gives -7.
  return digitos.left(digitos.size() - 1) + '-' + digitos.right(1);
}
}  // namespace

// No exception leaves a handler: the engine's refusal is shown as the platform showed it.
template <typename Acao>
void TfrmArquivoLojas::protege(Acao acao) {
  // Only std::exception is caught, and the message box has no title. The caller goes on after
  // protege whether or not the action failed.
  try {
    acao();
  } catch (const std::exception& e) {
    MostraMensagem(QString(), TextoDaFalha(e), mtError, mbOK);
  }
}

// rotas_ binds to the routes table inside regras_, so regras_ must be built first.
TfrmArquivoLojas::TfrmArquivoLojas(Database& banco)
    : regras_(banco), rotas_(regras_.tblROTAS_DE_ENTREGA, colunasRotas()), caixaPasta_(std::make_unique<CaixaPasta>()) {
  setObjectName(QStringLiteral("frmArquivoLojas"));
  setWindowTitle(QStringLiteral("Cadastro"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(criaCabecalho());
  auto* meio = new QHBoxLayout();
  meio->addWidget(criaConexao());
  auto* rotas = new QGroupBox(QStringLiteral("Horários para faturamento"), this);
  auto* rotasLayout = new QVBoxLayout(rotas);
  gridRotas = nomeia(new QTableView(rotas), "gridRotas");
  rotas_.LigaGrade(*gridRotas);
  rotasLayout->addWidget(gridRotas);
  meio->addWidget(rotas);
  auto* condicoes = new QGroupBox(QStringLiteral("Condições de comercialização"), this);
  auto* condicoesLayout = new QFormLayout(condicoes);
  condicoesLayout->addRow(QStringLiteral("Medicamento"), liga(condicoes, QStringLiteral("COND_COMERC_MED"), false));
  condicoesLayout->addRow(QStringLiteral("Perfumaria"), liga(condicoes, QStringLiteral("COND_COMERC_PER"), false));
  meio->addWidget(condicoes);
  layout->addLayout(meio);
  layout->addWidget(criaGerencial());
  layout->addWidget(criaBotoes());
  // FormCreate runs once every control exists. Its failure is shown, not thrown, so the window
  // still opens, and FormShow then fills the edits from whatever row the table is on.
  protege([this] { regras_.FormCreate(); });
  FormShow();
}

// The rules object's Fecha runs whenever the window is destroyed, however it was closed.
TfrmArquivoLojas::~TfrmArquivoLojas() { regras_.Fecha(); }

// Makes an edit named dbdt plus the field and records its binding for FormShow. The edit is wired
// only when it is editable; read-only edits are disabled and only display.
QLineEdit* TfrmArquivoLojas::liga(QWidget* pai, const QString& campo, bool editavel, const QString& formato) {
  auto* edicao = new QLineEdit(pai);
  edicao->setObjectName(QStringLiteral("dbdt") + campo);
  edicao->setEnabled(editavel);
  // Fields whose names start with ATUALIZACAO_ are handled as dates, and all the others as text.
  const bool data = campo.startsWith(QLatin1String("ATUALIZACAO_"));
  // The lambdas capture this binding by value, so later appends to ligacoes_ cannot leave them
  // holding a stale element.
  const Ligacao ligacao{edicao, campo, formato, data};
  ligacoes_ << ligacao;
  if (!editavel) return edicao;
  if (data) {
    // editingFinished fires on Enter or on losing focus; editaData then decides whether anything
    // changed.
    connect(edicao, &QLineEdit::editingFinished, this, [this, ligacao] { editaData(ligacao); });
  } else {
    // textEdited fires only when the user types, not on setText, so FormShow filling the edit
    // never writes back into the row.
    connect(edicao, &QLineEdit::textEdited, this, [this, ligacao](const QString& texto) { editaTexto(ligacao, texto); });
  }
  return edicao;
}

// Finds an edit by the same dbdt-plus-field name that liga gives it, and returns null when that
// field was never bound.
QLineEdit* TfrmArquivoLojas::edicao(const QString& campo) const {
  return findChild<QLineEdit*>(QStringLiteral("dbdt") + campo);
}

QWidget* TfrmArquivoLojas::criaCabecalho() {
  auto* painel = new QWidget(this);
  auto* grade = new QGridLayout(painel);
  int coluna = 0, linha = 0;
  // Puts a label and its control side by side, four pairs to a grid row: after the fourth pair
  // coluna reaches 8 and wraps. The 17 pairs below therefore fill rows 0 to 3 and one pair of row
  // 4.
  auto poe = [&](const QString& rotulo, QWidget* controle) {
    grade->addWidget(new QLabel(rotulo, painel), linha, coluna);
    grade->addWidget(controle, linha, coluna + 1);
    coluna += 2;
    if (coluna >= 8) {
      coluna = 0;
      ++linha;
    }
  };
  poe(QStringLiteral("Norva"), liga(painel, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"), false));
  poe(QStringLiteral("Loja"), liga(painel, QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"), false));
  poe(QString(), liga(painel, QStringLiteral("NOME_ENTIDADE_COMERCIAL"), false));
  // FormShow shows this field through codigoAntigo instead of a format.
  poe(QStringLiteral("Cód antigo"), liga(painel, QStringLiteral("CODIGO_ANTIGO"), false));
  poe(QStringLiteral("UF"), liga(painel, QStringLiteral("UF"), false));
  // The format is handed to ModeloGrade::Formata when FormShow fills the edit.
  poe(QStringLiteral("CNPJ"), liga(painel, QStringLiteral("CNPJ"), false, QStringLiteral("00\\.000\\.000\\/0000\\-00")));
  poe(QStringLiteral("Validade CNPJ"), liga(painel, QStringLiteral("VALIDADE_CNPJ"), false));
  poe(QStringLiteral("Insc. estadual"), liga(painel, QStringLiteral("INSCRICAO_ESTADUAL"), false));
  poe(QStringLiteral("Licença/Validade Secr. Saúde"), liga(painel, QStringLiteral("LICENCA_SECRET_DE_SAUDE"), false));
  poe(QStringLiteral("/"), liga(painel, QStringLiteral("VALIDADE_LIC_SECRET_SAUDE"), false));
  poe(QStringLiteral("Saldo final"), liga(painel, QStringLiteral("SALDO_FINAL"), false, QStringLiteral("R$ ###,###,##0.00")));
  poe(QStringLiteral("Situação"), liga(painel, QStringLiteral("SITUACAODesc"), false));
  // The box is display only; FormShow checks it when OPTANTE_SIMPLES equals "S".
  chckbxOPTANTE_SIMPLES = nomeia(new QCheckBox(QStringLiteral("Simples Nac."), painel), "chckbxOPTANTE_SIMPLES");
  chckbxOPTANTE_SIMPLES->setEnabled(false);
  poe(QString(), chckbxOPTANTE_SIMPLES);
  // The four ATUALIZACAO_ fields are the only editable edits in the header, and liga treats them
  // as dates.
  poe(QStringLiteral("Atualização de preços"), liga(painel, QStringLiteral("ATUALIZACAO_PRECOS"), true));
  poe(QStringLiteral("Atualização promoções"), liga(painel, QStringLiteral("ATUALIZACAO_PROMOCOES"), true));
  poe(QStringLiteral("Atualização  estoque"), liga(painel, QStringLiteral("ATUALIZACAO_ESTOQUE"), true));
  poe(QStringLiteral("Atualização prc. gerenc."), liga(painel, QStringLiteral("ATUALIZACAO_PRECOS_GER"), true));
  return painel;
}

QWidget* TfrmArquivoLojas::criaConexao() {
  auto* grupo = new QGroupBox(QStringLiteral("Conexão"), this);
  auto* layout = new QFormLayout(grupo);
  layout->addRow(QStringLiteral("Usuário"), liga(grupo, QStringLiteral("USUARIO_CONEXAO"), true));
  QLineEdit* senha = liga(grupo, QStringLiteral("SENHA_CONEXAO"), true);
  senha->setEchoMode(QLineEdit::Password);
  layout->addRow(QStringLiteral("Senha"), senha);
  chckbxENVIAR_E_RECEBER_ARQUIVOS = nomeia(new QCheckBox(QStringLiteral("Enviar e receber arquivos do sistema gerencial"), grupo),
                                           "chckbxENVIAR_E_RECEBER_ARQUIVOS");
  // The slot listens to clicked, not toggled, so setChecked from FormShow never writes the row. A
  // user click enters edit mode and stores the new state.
  connect(chckbxENVIAR_E_RECEBER_ARQUIVOS, &QCheckBox::clicked, this, [this](bool marcado) {
    protege([&] {
      editando();
      regras_.tblCLIENTES.fieldByName(QStringLiteral("ENVIAR_E_RECEBER_ARQUIVOS")).setAsBoolean(marcado);
    });
  });
  layout->addRow(chckbxENVIAR_E_RECEBER_ARQUIVOS);
  return grupo;
}

QWidget* TfrmArquivoLojas::criaGerencial() {
  auto* grupo = new QGroupBox(QStringLiteral("Diretórios e pastas de armazenamento dos arquivos do sistema gerencial"), this);
  auto* grade = new QGridLayout(grupo);
  // Row 0 holds only the headings; column 2, between folder and mask, holds each row's chooser
  // button.
  grade->addWidget(new QLabel(QStringLiteral("Diretório"), grupo), 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("Máscara"), grupo), 0, 3);
  int linha = 1;
  for (const LinhaGerencial& l : LinhasGerenciais) {
    const QString tipo = QLatin1String(l.tipo);
    grade->addWidget(new QLabel(QString::fromUtf8(l.rotulo), grupo), linha, 0);
    QLineEdit* pasta = liga(grupo, QStringLiteral("DIRETORIO_") + tipo, true);
    pasta->setMaxLength(ArquivoLojas::TamanhoPasta);
    grade->addWidget(pasta, linha, 1);
    // The button's tooltip holds its folder edit's object name, and spdbtnPEDIDOSClick uses that
    // name to find the edit. This lets one slot serve all six buttons.
    auto* escolhe = botao(grupo, qPrintable(QStringLiteral("spdbtn") + tipo), QStringLiteral("..."), pasta->objectName());
    connect(escolhe, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnPEDIDOSClick);
    grade->addWidget(escolhe, linha, 2);
    QLineEdit* mascara = liga(grupo, QStringLiteral("MASCARA_") + tipo, true);
    mascara->setMaxLength(32);
    grade->addWidget(mascara, linha, 3);
    ++linha;
  }
  return grupo;
}

QToolButton* TfrmArquivoLojas::botao(QWidget* pai, const char* nome, const QString& texto, const QString& hint) {
  auto* b = botaoPlano(pai, nome, texto);
  // An empty hint leaves the tooltip untouched.
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QWidget* TfrmArquivoLojas::criaBotoes() {
  auto* painel = new QWidget(this);
  auto* layout = new QHBoxLayout(painel);
  auto* navegador = nomeia(new QWidget(painel), "DBNavigator1");
  auto* botoes = new QHBoxLayout(navegador);
  // The lambdas below refer to this table, which belongs to regras_ and lives as long as the
  // window.
  Table& lojas = regras_.tblCLIENTES;
  // Every button but Cancel and Refresh takes the date being typed first, as leaving its edit would.
  const auto navega = [&](QToolButton*& b, const char* nome, const char* texto, const char* hint, bool guardaDatas,
                          std::function<void()> acao) {
    b = botao(navegador, nome, QString::fromUtf8(texto), QString::fromUtf8(hint));
    // acao and guardaDatas are copied into the slot, because navega's own reference captures end
    // when criaBotoes returns.
    connect(b, &QToolButton::clicked, this, [this, acao, guardaDatas] {
      if (guardaDatas)
        for (const Ligacao& l : std::as_const(ligacoes_))
          if (l.data) editaData(l);
      protege(acao);
      // FormShow runs even when the action failed, so the edits show the row as it really stands.
      FormShow();
    });
    botoes->addWidget(b);
  };
  navega(nbFirst, "nbFirst", "|<", "Primeira loja", true, [&lojas] { lojas.first(); });
  navega(nbPrior, "nbPrior", "<", "Loja anterior", true, [&lojas] { lojas.prior(); });
  navega(nbNext, "nbNext", ">", "Próxima Loja", true, [&lojas] { lojas.next(); });
  navega(nbLast, "nbLast", ">|", "Última loja", true, [&lojas] { lojas.last(); });
  // Alterar only enters edit mode, and only when a row is being browsed.
  navega(nbEdit, "nbEdit", "Alterar", "Alterar cadastro", true, [this] { editando(); });
  navega(nbPost, "nbPost", "Gravar", "Gravar alterações", true, [&lojas] {
    // Gravar writes nothing unless the row is in edit mode.
    if (lojas.state() == DataSetState::Edit) lojas.post();
  });
  // cancel drops whatever the typed edits put into the row, and the following FormShow shows the
  // stored values again.
  navega(nbCancel, "nbCancel", "Cancelar", "Cancelar alterações", false, [&lojas] { lojas.cancel(); });
  navega(nbRefresh, "nbRefresh", "Relêr", "Relêr cadastro", false, [&lojas] { lojas.refresh(); });
  layout->addWidget(navegador);
  layout->addStretch(1);
  spdbtnSalvarConfig = botao(painel, "spdbtnSalvarConfig", QStringLiteral("&Salvar"),
                             QStringLiteral("Salvar configuração dos arquivos do sistema gerencial"));
  connect(spdbtnSalvarConfig, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnSalvarConfigClick);
  layout->addWidget(spdbtnSalvarConfig);
  spdbtnLerConfig = botao(painel, "spdbtnLerConfig", QStringLiteral("&Ler"),
                          QStringLiteral("Ler configuração dos arquivos do sistema gerencial"));
  connect(spdbtnLerConfig, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnLerConfigClick);
  layout->addWidget(spdbtnLerConfig);
  // Fechar has no hint, so its tooltip stays empty.
  spdbtnCancelar = botao(painel, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnCancelarClick);
  layout->addWidget(spdbtnCancelar);
  return painel;
}

// Enters edit mode only from Browse on an open, non-empty table. Calling it on every keystroke
// therefore does nothing once editing has begun, or when no store is shown.
void TfrmArquivoLojas::editando() {
  Table& lojas = regras_.tblCLIENTES;
  if (lojas.active() && !lojas.isEmpty() && lojas.state() == DataSetState::Browse) lojas.edit();
}

void TfrmArquivoLojas::editaTexto(const Ligacao& l, const QString& texto) {
  protege([&] {
    editando();
    // Each keystroke writes the edit's whole current text into the field.
    regras_.tblCLIENTES.fieldByName(l.campo).setAsString(texto);
  });
}

// A date is taken once its edit is left: the text is incomplete while typed.
void TfrmArquivoLojas::editaData(const Ligacao& l) {
  Table& lojas = regras_.tblCLIENTES;
  // The check is skipped while FormShow is filling the edits, and when there is no row to write
  // to.
  if (mostrando_ || !lojas.active() || lojas.isEmpty()) return;
  Field& f = regras_.tblCLIENTES.fieldByName(l.campo);
  // An unchanged value is not written, so leaving a date edit or pressing a navigator button
  // without typing keeps the row in Browse. The edit's text is trimmed before the comparison; the
  // field's text is not.
  if (l.edicao->text().trimmed() == f.asString()) return;
  protege([&] {
    editando();
    f.setAsString(l.edicao->text());
  });
  // The edit then shows the field as the engine stored it, or its old value when the write failed.
  l.edicao->setText(f.asString());
}

void TfrmArquivoLojas::FormShow() {
  Table& lojas = regras_.tblCLIENTES;
  // With no open row, every edit and both boxes are cleared.
  const bool comLinha = lojas.active() && !lojas.isEmpty();
  // mostrando_ holds editaData off while the edits are being filled.
  mostrando_ = true;
  for (const Ligacao& l : std::as_const(ligacoes_)) {
    QString texto;
    if (comLinha) {
      const Field& f = lojas.fieldByName(l.campo);
      texto = l.campo == QLatin1String("CODIGO_ANTIGO") ? codigoAntigo(f) : ModeloGrade::Formata(f, l.formato);
    }
    l.edicao->setText(texto);
  }
  chckbxOPTANTE_SIMPLES->setChecked(comLinha && lojas.fieldByName(QStringLiteral("OPTANTE_SIMPLES")).asString() == "S");
  chckbxENVIAR_E_RECEBER_ARQUIVOS->setChecked(comLinha &&
                                              lojas.fieldByName(QStringLiteral("ENVIAR_E_RECEBER_ARQUIVOS")).asBoolean());
  mostrando_ = false;
  // The routes grid is reloaded on every show.
  rotas_.Recarrega();
}

void TfrmArquivoLojas::spdbtnPEDIDOSClick() {
  // sender is the chooser button that was clicked; a call that does not come from a button does
  // nothing.
  auto* botao = qobject_cast<QToolButton*>(sender());
  if (!botao) return;
  protege([&] {
    QLineEdit* pasta = findChild<QLineEdit*>(botao->toolTip());
    // For example, the tooltip dbdtDIRETORIO_PEDIDOS finds the edit, and mid(4) strips dbdt to
    // pass DIRETORIO_PEDIDOS to the rules. Their result decides whether the edits are refreshed.
    if (pasta && regras_.spdbtnPEDIDOSClick(pasta->objectName().mid(4))) FormShow();
  });
}

void TfrmArquivoLojas::spdbtnSalvarConfigClick() {
  protege([this] { regras_.spdbtnSalvarConfigClick(); });
  // FormShow runs even when saving failed, so the edits match the row.
  FormShow();
}

void TfrmArquivoLojas::spdbtnLerConfigClick() {
  protege([this] { regras_.spdbtnLerConfigClick(); });
  // Reading may change the row's fields, so the edits are refilled afterwards.
  FormShow();
}

// Fechar closes the dialog with mrCancel, whatever was typed; an edit still pending stays in the
// row.
void TfrmArquivoLojas::spdbtnCancelarClick() { done(mrCancel); }
