/*
 * Builds the store editor window over ArquivoLojas. It has a header of read-only store data, the
 * connection fields, a routes grid, the commercial conditions and six folder-and-mask rows for the
 * management system. Below them sit a record navigator and the save, read and close buttons. Each
 * line edit is bound through FonteDados to a CLIENTES field and named "dbdt" plus the field name,
 * so it can be found again by that name. Each folder button carries its edit's object name in its
 * tooltip. Every button action goes through `regra`, and the routes grid reloads whenever a row is
 * shown.
 */
#include "desk/configuracao/TfrmArquivoLojas.h"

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

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/CaixaPasta.h"
#include "core/gui/FonteDados.h"
#include "core/gui/Medidas.h"
#include "core/gui/NavegadorRegistro.h"
#include "core/gui/ProtegeAcao.h"
#include "desk/comum/Controles.h"

namespace {
// The widths are in characters.
QList<ColunaDaGrade> colunasRotas() {
  // A route code of 8 capitals, some wider than the average one.
  return {{QStringLiteral("CODIGO_DA_ROTA_DE_ENTREGA"), QStringLiteral("Rota"), {}, 9},
          {QStringLiteral("HR_DE_FECHAMENTO_PEDIDO"), QStringLiteral("Hor fech"), {}, 8},
          {QStringLiteral("HORARIO_DE_EXPEDICAO"), QStringLiteral("Hor exped"), {}, 8}};
}

struct LinhaGerencial {
  const char* rotulo;
  const char* tipo;  // DIRETORIO_ + tipo, MASCARA_ + tipo, spdbtn + tipo
};
// The six types give the DIRETORIO_ and MASCARA_ fields, the same twelve keys as
// `ConfiguracaoLojas::Chaves`, so the two lists must stay in step.
constexpr LinhaGerencial LinhasGerenciais[] = {{"Pedidos de compra", "PEDIDOS"}, {"Retorno de pedidos", "RETORNOS"},
                                               {"Espelhos de nf", "ESPELHOS"},   {"Bloquetos", "TITULOS"},
                                               {"Preços", "PRECOS"},             {"Promoções", "PROMOCOES"}};

// The numbers of the head: store and branch codes of seven digits as the distributor's files
// carry them, a licence number of up to ten, the calculated "Desativado".
constexpr int DigitosDoCodigo = 7;
constexpr int DigitosDaLicenca = 10;
constexpr int CaracteresSituacao = 10;

// "###0-0": the last digit after a dash.
QString codigoAntigo(const Field& f) {
  if (f.isNull()) return {};
  const QString digitos = QString::number(f.asLargeInt());
  // The value 12345 is shown as "1234-5"; a single digit such as 7 is shown as "-7".
  return digitos.left(digitos.size() - 1) + '-' + digitos.right(1);
}
}  // namespace

template <typename Acao>
void TfrmArquivoLojas::regra(Acao acao) {
  // The action runs only when `atualizaRegistro` returns true; otherwise nothing happens.
  if (!dtsrcCLIENTES->atualizaRegistro()) return;
  ProtegeAcao(acao);
  // The row is shown again after the action, so the edits show values the action set, such as a
  // chosen folder.
  dtsrcCLIENTES->mostra();
}

TfrmArquivoLojas::TfrmArquivoLojas(Database& banco)
    : regras_(banco),
      rotas_(regras_.tblROTAS_DE_ENTREGA, colunasRotas()),
      dtsrcCLIENTES(new FonteDados(regras_.tblCLIENTES, this)),
      caixaPasta_(std::make_unique<CaixaPasta>()) {
  setObjectName(QStringLiteral("frmArquivoLojas"));
  setWindowTitle(QStringLiteral("Cadastro"));
  DefineContextoAjuda(this, 6100);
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
  layout->addLayout(meio);
  layout->addWidget(condicoes);
  layout->addWidget(criaGerencial());
  layout->addWidget(criaBotoes());
  // Reloading on each shown row keeps the routes grid on the store the navigator is on.
  connect(dtsrcCLIENTES, &FonteDados::linhaMostrada, this, [this] { rotas_.Recarrega(); });
  // The tables are opened only after every control is bound, and FormShow then shows the current
  // row.
  ProtegeAcao([this] { regras_.FormCreate(); });
  FormShow();
}

TfrmArquivoLojas::~TfrmArquivoLojas() { regras_.Fecha(); }

QLineEdit* TfrmArquivoLojas::liga(QWidget* pai, const QString& campo, bool editavel, const QString& formato,
                                   int caracteres) {
  auto* edicao = new QLineEdit(pai);
  // A width of 0 is read from the CLIENTES field's length; a negative width sets no minimum.
  if (caracteres == 0) caracteres = CaracteresDoCampo(QStringLiteral("CLIENTES"), campo);
  if (caracteres > 0) LarguraMinimaDaEdicao(*edicao, caracteres);
  // The "dbdt" prefix is four characters long; `edicao` relies on it, and `spdbtnPEDIDOSClick`
  // strips it with `mid(4)`.
  edicao->setObjectName(QStringLiteral("dbdt") + campo);
  edicao->setEnabled(editavel);
  if (campo == QLatin1String("CODIGO_ANTIGO"))
    dtsrcCLIENTES->liga(edicao, campo, codigoAntigo);
  else if (!formato.isEmpty())
    dtsrcCLIENTES->liga(edicao, campo, [formato](const Field& f) { return ModeloGrade::Formata(f, formato); });
  else
    dtsrcCLIENTES->liga(edicao, campo);
  return edicao;
}

QLineEdit* TfrmArquivoLojas::edicao(const QString& campo) const {
  return findChild<QLineEdit*>(QStringLiteral("dbdt") + campo);
}

// The master data is shown disabled, so it cannot be scrolled: each field is as wide as its
// longest value, the texts by the data model and the numbers by their display formats.
QWidget* TfrmArquivoLojas::criaCabecalho() {
  auto* painel = new QWidget(this);
  auto* linhas = new QVBoxLayout(painel);
  linhas->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* linha = nullptr;
  // Each new line first closes the previous one with a stretch, which keeps its controls to the
  // left.
  auto novaLinha = [&] {
    if (linha) linha->addStretch(1);
    linha = new QHBoxLayout();
    linhas->addLayout(linha);
  };
  auto poe = [&](const QString& rotulo, QWidget* controle) {
    if (!rotulo.isEmpty()) linha->addWidget(new QLabel(rotulo, painel));
    linha->addWidget(controle);
  };
  auto campo = [&](const QString& nome, bool editavel, int caracteres = 0, const QString& formato = {}) {
    return liga(painel, nome, editavel, formato, caracteres);
  };
  novaLinha();
  poe(QStringLiteral("Norva"), campo(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"), false, DigitosDoCodigo));
  poe(QStringLiteral("Loja"), campo(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"), false, DigitosDoCodigo));
  poe(QString(), campo(QStringLiteral("NOME_ENTIDADE_COMERCIAL"), false));
  novaLinha();
  poe(QStringLiteral("Cód antigo"), campo(QStringLiteral("CODIGO_ANTIGO"), false, DigitosDoCodigo + 1));
  poe(QStringLiteral("UF"), campo(QStringLiteral("UF"), false));
  const QString mascaraCnpj = QStringLiteral("00\\.000\\.000\\/0000\\-00");
  // The width is the mask without its backslashes: "00.000.000/0000-00" is 18 characters.
  poe(QStringLiteral("CNPJ"), campo(QStringLiteral("CNPJ"), false, QString(mascaraCnpj).remove(u'\\').size(), mascaraCnpj));
  poe(QStringLiteral("Validade CNPJ"), campo(QStringLiteral("VALIDADE_CNPJ"), false));
  poe(QStringLiteral("Insc. estadual"), campo(QStringLiteral("INSCRICAO_ESTADUAL"), false));
  novaLinha();
  poe(QStringLiteral("Licença/Validade Secr. Saúde"), campo(QStringLiteral("LICENCA_SECRET_DE_SAUDE"), false, DigitosDaLicenca));
  poe(QStringLiteral("/"), campo(QStringLiteral("VALIDADE_LIC_SECRET_SAUDE"), false));
  const QString formatoSaldo = QStringLiteral("R$ ###,###,##0.00");
  // The width is the length of the format, 17 characters for "R$ ###,###,##0.00".
  poe(QStringLiteral("Saldo final"), campo(QStringLiteral("SALDO_FINAL"), false, formatoSaldo.size(), formatoSaldo));
  poe(QStringLiteral("Situação"), campo(QStringLiteral("SITUACAODesc"), false, CaracteresSituacao));
  chckbxOPTANTE_SIMPLES = nomeia(new QCheckBox(QStringLiteral("Simples Nac."), painel), "chckbxOPTANTE_SIMPLES");
  chckbxOPTANTE_SIMPLES->setEnabled(false);
  // The checkbox stores "S" when checked and "N" when unchecked.
  dtsrcCLIENTES->liga(chckbxOPTANTE_SIMPLES, QStringLiteral("OPTANTE_SIMPLES"), QStringLiteral("S"), QStringLiteral("N"));
  poe(QString(), chckbxOPTANTE_SIMPLES);
  // The four update dates in two columns, their labels aligned.
  auto* datas = new QGridLayout();
  const std::pair<const char*, const char*> atualizacoes[] = {
      {"Atualização de preços", "ATUALIZACAO_PRECOS"}, {"Atualização promoções", "ATUALIZACAO_PROMOCOES"},
      {"Atualização  estoque", "ATUALIZACAO_ESTOQUE"}, {"Atualização prc. gerenc.", "ATUALIZACAO_PRECOS_GER"}};
  // Entry i goes to row i/2, with its label in column (i%2)*2 and its field beside it. Entry 3,
  // for example, lands in row 1, columns 2 and 3.
  for (int i = 0; i < 4; ++i) {
    datas->addWidget(new QLabel(QString::fromUtf8(atualizacoes[i].first), painel), i / 2, (i % 2) * 2);
    datas->addWidget(campo(QLatin1String(atualizacoes[i].second), true), i / 2, (i % 2) * 2 + 1);
  }
  // The stretch in the empty fifth column keeps the dates to the left.
  datas->setColumnStretch(4, 1);
  // The last header line is closed here, since `novaLinha` is not called after it.
  linha->addStretch(1);
  linhas->addLayout(datas);
  return painel;
}

QWidget* TfrmArquivoLojas::criaConexao() {
  auto* grupo = new QGroupBox(QStringLiteral("Conexão"), this);
  auto* layout = new QFormLayout(grupo);
  layout->addRow(QStringLiteral("Usuário"), liga(grupo, QStringLiteral("USUARIO_CONEXAO"), true));
  // Its dots are not read: as wide as the user name beside it.
  QLineEdit* senha = liga(grupo, QStringLiteral("SENHA_CONEXAO"), true, {},
                          CaracteresDoCampo(QStringLiteral("CLIENTES"), QStringLiteral("USUARIO_CONEXAO")));
  senha->setEchoMode(QLineEdit::Password);
  layout->addRow(QStringLiteral("Senha"), senha);
  chckbxENVIAR_E_RECEBER_ARQUIVOS = nomeia(new QCheckBox(QStringLiteral("Enviar e receber arquivos do sistema gerencial"), grupo),
                                           "chckbxENVIAR_E_RECEBER_ARQUIVOS");
  dtsrcCLIENTES->liga(chckbxENVIAR_E_RECEBER_ARQUIVOS, QStringLiteral("ENVIAR_E_RECEBER_ARQUIVOS"));
  layout->addRow(chckbxENVIAR_E_RECEBER_ARQUIVOS);
  return grupo;
}

QWidget* TfrmArquivoLojas::criaGerencial() {
  auto* grupo = new QGroupBox(QStringLiteral("Diretórios e pastas de armazenamento dos arquivos do sistema gerencial"), this);
  auto* grade = new QGridLayout(grupo);
  grade->addWidget(new QLabel(QStringLiteral("Diretório"), grupo), 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("Máscara"), grupo), 0, 3);
  int linha = 1;
  for (const LinhaGerencial& l : LinhasGerenciais) {
    const QString tipo = QLatin1String(l.tipo);
    grade->addWidget(new QLabel(QString::fromUtf8(l.rotulo), grupo), linha, 0);
    QLineEdit* pasta = liga(grupo, QStringLiteral("DIRETORIO_") + tipo, true);
    grade->addWidget(pasta, linha, 1);
    // The tooltip holds the edit's object name, such as "dbdtDIRETORIO_PEDIDOS". All six buttons
    // share one slot, which finds the edit from this name.
    auto* escolhe = botao(grupo, qPrintable(QStringLiteral("spdbtn") + tipo), QStringLiteral("..."), pasta->objectName());
    connect(escolhe, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnPEDIDOSClick);
    grade->addWidget(escolhe, linha, 2);
    QLineEdit* mascara = liga(grupo, QStringLiteral("MASCARA_") + tipo, true);
    grade->addWidget(mascara, linha, 3);
    ++linha;
  }
  return grupo;
}

QToolButton* TfrmArquivoLojas::botao(QWidget* pai, const char* nome, const QString& texto, const QString& hint) {
  auto* b = botaoPlano(pai, nome, texto);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QWidget* TfrmArquivoLojas::criaBotoes() {
  auto* painel = new QWidget(this);
  auto* layout = new QHBoxLayout(painel);
  DBNavigator1 = nomeia(new NavegadorRegistro(*dtsrcCLIENTES,
                                              {{NavegadorRegistro::First, QStringLiteral("Primeira loja")},
                                               {NavegadorRegistro::Prior, QStringLiteral("Loja anterior")},
                                               {NavegadorRegistro::Next, QStringLiteral("Próxima Loja")},
                                               {NavegadorRegistro::Last, QStringLiteral("Última loja")},
                                               {NavegadorRegistro::Edit, QStringLiteral("Alterar cadastro")},
                                               {NavegadorRegistro::Post, QStringLiteral("Gravar alterações")},
                                               {NavegadorRegistro::Cancel, QStringLiteral("Cancelar alterações")},
                                               {NavegadorRegistro::Refresh, QStringLiteral("Relêr cadastro")}},
                                              painel),
                        "DBNavigator1");
  // The navigator's buttons are also kept as members of the form.
  nbFirst = DBNavigator1->botao(NavegadorRegistro::First);
  nbPrior = DBNavigator1->botao(NavegadorRegistro::Prior);
  nbNext = DBNavigator1->botao(NavegadorRegistro::Next);
  nbLast = DBNavigator1->botao(NavegadorRegistro::Last);
  nbEdit = DBNavigator1->botao(NavegadorRegistro::Edit);
  nbPost = DBNavigator1->botao(NavegadorRegistro::Post);
  nbCancel = DBNavigator1->botao(NavegadorRegistro::Cancel);
  nbRefresh = DBNavigator1->botao(NavegadorRegistro::Refresh);
  layout->addWidget(DBNavigator1);
  layout->addStretch(1);
  spdbtnSalvarConfig = botao(painel, "spdbtnSalvarConfig", QStringLiteral("&Salvar"),
                             QStringLiteral("Salvar configuração dos arquivos do sistema gerencial"));
  connect(spdbtnSalvarConfig, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnSalvarConfigClick);
  layout->addWidget(spdbtnSalvarConfig);
  spdbtnLerConfig = botao(painel, "spdbtnLerConfig", QStringLiteral("&Ler"),
                          QStringLiteral("Ler configuração dos arquivos do sistema gerencial"));
  connect(spdbtnLerConfig, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnLerConfigClick);
  layout->addWidget(spdbtnLerConfig);
  spdbtnCancelar = botao(painel, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmArquivoLojas::spdbtnCancelarClick);
  layout->addWidget(spdbtnCancelar);
  return painel;
}

void TfrmArquivoLojas::FormShow() { dtsrcCLIENTES->mostra(); }

void TfrmArquivoLojas::spdbtnPEDIDOSClick() {
  // The slot needs the button that sent the signal; called with no sender, it returns without
  // doing anything.
  auto* botao = qobject_cast<QToolButton*>(sender());
  if (!botao) return;
  // The edit is found by the name in the tooltip. Removing "dbdt" gives the field, so
  // "dbdtDIRETORIO_PRECOS" becomes DIRETORIO_PRECOS.
  QLineEdit* pasta = findChild<QLineEdit*>(botao->toolTip());
  if (pasta) regra([&] { regras_.spdbtnPEDIDOSClick(pasta->objectName().mid(4)); });
}

void TfrmArquivoLojas::spdbtnSalvarConfigClick() {
  regra([this] { regras_.spdbtnSalvarConfigClick(); });
}

void TfrmArquivoLojas::spdbtnLerConfigClick() {
  regra([this] { regras_.spdbtnLerConfigClick(); });
}

void TfrmArquivoLojas::spdbtnCancelarClick() { done(mrCancel); }
