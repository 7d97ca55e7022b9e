/*
 * Shows a bank slip page in a modal dialog and reports why it failed. MostraBoletoBancario checks
 * the address, creates the window on the stack, navigates, waits for the user and then reads
 * Falha. carregamento records a failed load of that same address and closes the window.
 */
#include "desk/notas/TfrmBoletoBancario.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "core/db/ErroBanco.h"
#include "core/gui/BarraFechar.h"
#include "core/gui/JanelaAtiva.h"
#include "desk/notas/BoletoBancario.h"
#include "desk/notas/PaginaBoleto.h"

TfrmBoletoBancario* frmBoletoBancario = nullptr;

TfrmBoletoBancario::TfrmBoletoBancario(QWidget* pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmBoletoBancario"));
  setWindowTitle(QStringLiteral("Visualização de boleto bancário"));
  resize(800, 600);

  browser = new QWebEngineView(this);
  browser->setObjectName(QStringLiteral("browser"));
  // The page is a child of the view, so it is freed with the view.
  browser->setPage(new PaginaBoleto(browser));
  connect(browser->page(), &QWebEnginePage::loadingChanged, this, &TfrmBoletoBancario::carregamento);

  pnlBotoes = new BarraFechar(this);
  spdbtnCancelar = pnlBotoes->botao();
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmBoletoBancario::spdbtnCancelarClick);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(browser, 1);
  layout->addWidget(pnlBotoes);
  frmBoletoBancario = this;
}

TfrmBoletoBancario::~TfrmBoletoBancario() {
  // Cleared only if it still points here, so a newer window's registration survives this one's
  // destruction.
  if (frmBoletoBancario == this) frmBoletoBancario = nullptr;
}

void TfrmBoletoBancario::Navega(const QUrl& endereco) {
  endereco_ = endereco;
  // Cleared so that a failure of an earlier address is not reported for this one.
  falha_.clear();
  browser->setUrl(endereco);
}

void TfrmBoletoBancario::spdbtnCancelarClick() { close(); }

namespace {
OrigemFalha origem(QWebEngineLoadingInfo::ErrorDomain dominio) {
  switch (dominio) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain: return OrigemFalha::Conexao;
    case QWebEngineLoadingInfo::DnsErrorDomain: return OrigemFalha::NomeDoServidor;
    case QWebEngineLoadingInfo::CertificateErrorDomain: return OrigemFalha::Certificado;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: return OrigemFalha::RespostaHttp;
    // Any other error domain is reported as Outra.
    default: return OrigemFalha::Outra;
  }
}
}  // namespace

// Only the slip page itself failing is a failure: a link the page refused is not.
void TfrmBoletoBancario::carregamento(const QWebEngineLoadingInfo& info) {
  // Ignores loads that succeed or are still running, and failures of any other address.
  if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.url() != endereco_) return;
  falha_ = FalhaDaPagina(endereco_, origem(info.errorDomain()), info.errorCode(), info.errorString());
  close();
}

bool MostraBoletoBancario(const QString& Endereco) {
  // StrictMode marks a malformed address invalid instead of correcting it.
  const QUrl url(Endereco, QUrl::StrictMode);
  QString erro;
  if (!EnderecoNavegavel(url)) {
    erro = QStringLiteral("o endereço não é um endereço http ou https válido: ") + Endereco;
  } else {
    try {
      // On the stack, so the window is freed when this block ends.
      TfrmBoletoBancario janela;
      janela.Navega(url);
      ExibeModal(janela);
      erro = janela.Falha();
    } catch (const std::exception& e) {
      // An exception from building or showing the window becomes the error text and is reported
      // like a load failure.
      erro = TextoDaFalha(e);
    }
  }
  if (erro.isEmpty()) return true;
  AvisaFalhaBoleto(erro);
  return false;
}
