/*
 * Runs one modal prompt in two ways. SolicitaQuantidade asks for a numeric quantity, showing the
 * product's description and two check boxes. BuscaProduto asks for a search text with those
 * controls hidden. Each call sets up the edit through preparaEdit (title, validator, maximum
 * length, starting text and cursor from QtdeSolicitada), runs the dialog with mostra, reads the
 * answers on OK, and then encerra clears and hides the dialog for the next call. eventFilter on
 * the edit, the boxes and the buttons handles the keys. Enter goes to QtdeSolicitada::Enter, which
 * decides whether the dialog ends and with what result.
 */
#include "desk/produtos/TfrmQtdeSolicitada.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"
#include "core/gui/TfrmMensagem.h"

TfrmQtdeSolicitada* frmQtdeSolicitada = nullptr;

namespace {
const QString TituloQuantidade = QStringLiteral("Quantidade / Busca produto");
const QString TituloBusca = QStringLiteral("Busca produto");
constexpr int TamanhoDescricao = 40;  // a product's description, in characters

// While a message window is visible, key presses on this dialog's controls are swallowed.
bool mensagemVisivel() { return frmMensagem && frmMensagem->isVisible(); }
bool tecla(const QKeyEvent* e, std::initializer_list<int> teclas) {
  for (int t : teclas)
    if (e->key() == t) return true;
  return false;
}
}  // namespace

TfrmQtdeSolicitada::TfrmQtdeSolicitada() {
  setObjectName(QStringLiteral("frmQtdeSolicitada"));
  setWindowTitle(QStringLiteral("Quantidade solicitada"));
  DefineContextoAjuda(this, 5000);
  // CustomizeWindowHint with only the title and stay-on-top hints leaves the title bar with no
  // close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setModal(true);
  criaControles();
  // The size is fixed from the size hint once all controls exist.
  setFixedSize(sizeHint());
  frmQtdeSolicitada = this;
}

TfrmQtdeSolicitada::~TfrmQtdeSolicitada() {
  // The global is cleared only while it still points at this instance.
  if (frmQtdeSolicitada == this) frmQtdeSolicitada = nullptr;
}

void TfrmQtdeSolicitada::criaControles() {
  auto* layout = new QVBoxLayout(this);
  stctxtDescricao = new QLabel(this);
  stctxtDescricao->setObjectName(QStringLiteral("stctxtDescricao"));
  stctxtDescricao->setFrameShape(QFrame::Box);
  QFont negrito = stctxtDescricao->font();
  negrito.setBold(true);
  stctxtDescricao->setFont(negrito);
  // Room for a 40-character description plus the frame on both sides.
  stctxtDescricao->setMinimumWidth(LarguraEmCaracteres(stctxtDescricao->fontMetrics(), TamanhoDescricao) +
                                   2 * stctxtDescricao->frameWidth());
  layout->addWidget(stctxtDescricao);

  mskdtTexto = new QLineEdit(this);
  mskdtTexto->setObjectName(QStringLiteral("mskdtTexto"));
  // Each control gets the filter so eventFilter sees its keys before the control does.
  mskdtTexto->installEventFilter(this);
  layout->addWidget(mskdtTexto);

  chckbxLocalizarProduto = new QCheckBox(QStringLiteral("&Localizar produto"), this);
  chckbxLocalizarProduto->setObjectName(QStringLiteral("chckbxLocalizarProduto"));
  chckbxLocalizarProduto->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
  chckbxLocalizarProduto->installEventFilter(this);
  layout->addWidget(chckbxLocalizarProduto);
  chckbxUsarNegociada = new QCheckBox(QStringLiteral("&Usar promoção negociada"), this);
  chckbxUsarNegociada->setObjectName(QStringLiteral("chckbxUsarNegociada"));
  chckbxUsarNegociada->setStyleSheet(QStringLiteral("color: red"));
  chckbxUsarNegociada->installEventFilter(this);
  layout->addWidget(chckbxUsarNegociada);

  auto* botoes = new QHBoxLayout();
  botoes->addStretch(1);
  spdbtnOK = new QToolButton(this);
  spdbtnOK->setObjectName(QStringLiteral("spdbtnOK"));
  spdbtnOK->setText(QStringLiteral("OK"));
  spdbtnOK->setAutoRaise(true);
  connect(spdbtnOK, &QToolButton::clicked, this, &TfrmQtdeSolicitada::spdbtnOKClick);
  spdbtnOK->installEventFilter(this);
  botoes->addWidget(spdbtnOK);
  spdbtnCancelar = new QToolButton(this);
  spdbtnCancelar->setObjectName(QStringLiteral("spdbtnCancelar"));
  spdbtnCancelar->setText(QStringLiteral("Fecha&r"));
  spdbtnCancelar->setAutoRaise(true);
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmQtdeSolicitada::spdbtnCancelarClick);
  spdbtnCancelar->installEventFilter(this);
  botoes->addWidget(spdbtnCancelar);
  layout->addLayout(botoes);
}

void TfrmQtdeSolicitada::spdbtnOKClick() { done(mrOk); }

void TfrmQtdeSolicitada::spdbtnCancelarClick() { done(mrCancel); }

void TfrmQtdeSolicitada::FormShow() { mskdtTexto->setFocus(); }

void TfrmQtdeSolicitada::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  FormShow();
}

void TfrmQtdeSolicitada::preparaEdit(QtdeSolicitada::Uso uso, const QtdeSolicitada::Texto& inicio) {
  uso_ = uso;
  const bool quantidade = uso == QtdeSolicitada::Uso::Quantidade;
  setWindowTitle(quantidade ? TituloQuantidade : TituloBusca);
  // The previous call's validator is deleted before a new one is set. A quantity accepts digits
  // only, while a search has no validator and takes any text.
  delete mskdtTexto->validator();
  mskdtTexto->setValidator(
      quantidade ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), mskdtTexto) : nullptr);
  mskdtTexto->setMaxLength(quantidade ? QtdeSolicitada::TamanhoQuantidade : QtdeSolicitada::TamanhoBusca);
  mskdtTexto->setText(inicio.texto);
  // The cursor is only stored here; setVisible applies it after the dialog is shown.
  cursor_ = inicio.cursor;
}

// Showing a dialog gives its focus widget a focus by Tab, which selects the whole text: the
// edit's text is never selected on entry.
void TfrmQtdeSolicitada::setVisible(bool visivel) {
  QDialog::setVisible(visivel);
  if (!visivel) return;
  mskdtTexto->deselect();
  mskdtTexto->setCursorPosition(cursor_);
}

// A window closed by other means than its buttons is cancelled.
int TfrmQtdeSolicitada::mostra() {
  const int resultado = ExibeModal(*this);
  return resultado == mrOk ? mrOk : mrCancel;
}

void TfrmQtdeSolicitada::encerra() {
  // Clearing the search box and the text before hiding means the next call starts blank; the
  // negotiated box is set again on every SolicitaQuantidade.
  chckbxLocalizarProduto->setChecked(false);
  mskdtTexto->clear();
  hide();
}

int TfrmQtdeSolicitada::SolicitaQuantidade(const QString& Descricao, QChar Tecla, double& Quantidade,
                                           bool& LocalizarProduto, bool& UsarNegociada) {
  // UsarNegociada comes in as the box's visibility and check, and goes out as the box's state on
  // OK.
  chckbxUsarNegociada->setVisible(UsarNegociada);
  chckbxUsarNegociada->setChecked(UsarNegociada);
  chckbxLocalizarProduto->show();
  stctxtDescricao->show();
  stctxtDescricao->setText(Descricao);
  preparaEdit(QtdeSolicitada::Uso::Quantidade, QtdeSolicitada::TextoQuantidade(Quantidade, Tecla));
  int resultado = mostra();
  if (resultado == mrOk) {
    UsarNegociada = chckbxUsarNegociada->isChecked();
    LocalizarProduto = chckbxLocalizarProduto->isChecked();
    // The boxes are read before the number, so LocalizarProduto and UsarNegociada hold their state
    // even when an unreadable number turns the result into mrCancel.
    if (!QtdeSolicitada::LeQuantidade(mskdtTexto->text(), Quantidade)) resultado = mrCancel;
  }
  encerra();
  return resultado;
}

int TfrmQtdeSolicitada::BuscaProduto(QChar Tecla, QString& Texto) {
  chckbxUsarNegociada->hide();
  chckbxLocalizarProduto->hide();
  stctxtDescricao->hide();
  preparaEdit(QtdeSolicitada::Uso::Busca, QtdeSolicitada::TextoBusca(Tecla));
  const int resultado = mostra();
  // Texto is written only on OK.
  if (resultado == mrOk) Texto = mskdtTexto->text();
  encerra();
  return resultado;
}

void TfrmQtdeSolicitada::mskdtTextoKeyPress() {
  const int resultado = QtdeSolicitada::Enter(uso_, mskdtTexto->text(), chckbxLocalizarProduto->isChecked());
  // A result of 0 keeps the dialog open; any other value ends it, and mostra turns everything but
  // mrOk into mrCancel.
  if (resultado) done(resultado);
}

// Keys reach the window's controls through eventFilter; what is left does nothing (no Esc).
void TfrmQtdeSolicitada::keyPressEvent(QKeyEvent*) {}

// Enter on any control runs the Enter rule, once per press; Esc cancels only from the edit and
// "&Localizar produto". The search edit types over its blanks, in upper case.
bool TfrmQtdeSolicitada::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  auto* e = static_cast<QKeyEvent*>(evento);
  if (mensagemVisivel()) return true;
  if (tecla(e, {Qt::Key_Escape})) {
    // Esc on the negotiated box or a button is swallowed and does nothing.
    if (objeto == mskdtTexto || objeto == chckbxLocalizarProduto) spdbtnCancelarClick();
    return true;
  }
  if (tecla(e, {Qt::Key_Return, Qt::Key_Enter})) {
    // Returning true keeps the control, a focused button included, from also acting on the same
    // Enter.
    mskdtTextoKeyPress();
    return true;
  }
  const QString texto = e->text();
  // Typing in a search overwrites: with "AB   " and the cursor at 2, typing "x" selects position 2
  // and inserts "X", giving "ABX  ". At the end of the text the character is appended.
  if (objeto == mskdtTexto && uso_ == QtdeSolicitada::Uso::Busca && texto.size() == 1 && texto[0].isPrint()) {
    const int posicao = mskdtTexto->cursorPosition();
    if (posicao < mskdtTexto->text().size()) mskdtTexto->setSelection(posicao, 1);
    mskdtTexto->insert(texto.toUpper());
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
