/*
 * Builds a modal dialog with three radio options for which items receive a negotiated promotion, a
 * code field, and OK and close buttons. SolicitaPromocaoNegociada shows it and reads the choice
 * afterwards. Each radio's id in the button group is its index in the list, and Modo passes the
 * checked id to ModoDaOpcao.
 */
#include "desk/pedidos/TfrmAplicarPromoNegoc.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/JanelaAtiva.h"
#include "desk/comum/Controles.h"

TfrmAplicarPromoNegoc::TfrmAplicarPromoNegoc() {
  setObjectName(QStringLiteral("frmAplicarPromoNegoc"));
  setWindowTitle(QStringLiteral("Aplicar promoção negociada"));
  auto* layout = new QVBoxLayout(this);
  rdgrpPromocaoNegociada = nomeia(new QGroupBox(QStringLiteral("Itens do pedido para aplicar a promoção negociada"), this),
                                  "rdgrpPromocaoNegociada");
  auto* grupo = new QVBoxLayout(rdgrpPromocaoNegociada);
  opcoes = new QButtonGroup(rdgrpPromocaoNegociada);
  // The order of these texts fixes the ids 0, 1 and 2 given to ModoDaOpcao. With no radio checked,
  // checkedId gives -1.
  const QStringList itens{QStringLiteral("Apenas nos itens sem código de promoção"),
                          QStringLiteral("Em todos os itens, inclusive naqueles com promoção já escolhida"),
                          QStringLiteral("Apenas nos itens com código de promoção já escolhida")};
  for (int i = 0; i < itens.size(); ++i) {
    auto* item = new QRadioButton(itens[i], rdgrpPromocaoNegociada);
    opcoes->addButton(item, i);
    grupo->addWidget(item);
  }
  layout->addWidget(rdgrpPromocaoNegociada);

  auto* codigo = new QHBoxLayout();
  auto* rotulo = new QLabel(QStringLiteral("Código da promoção:"), this);
  rotulo->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
  codigo->addWidget(rotulo);
  edtPromocaoNegociada = nomeia(new QLineEdit(this), "edtPromocaoNegociada");
  AceitaCodigoPromocao(edtPromocaoNegociada);
  codigo->addWidget(edtPromocaoNegociada);
  codigo->addStretch(1);
  layout->addLayout(codigo);

  auto* botoes = new QHBoxLayout();
  botoes->addStretch(1);
  spdbtnOK = botaoPlano(this, "spdbtnOK", QStringLiteral("OK"));
  connect(spdbtnOK, &QToolButton::clicked, this, &TfrmAplicarPromoNegoc::spdbtnOKClick);
  botoes->addWidget(spdbtnOK);
  spdbtnCancelar = botaoPlano(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmAplicarPromoNegoc::spdbtnCancelarClick);
  botoes->addWidget(spdbtnCancelar);
  layout->addLayout(botoes);
}

// Spaces around the typed code are dropped.
QString TfrmAplicarPromoNegoc::Codigo() const { return edtPromocaoNegociada->text().trimmed(); }

ModoPromocaoNegociada TfrmAplicarPromoNegoc::Modo() const { return ModoDaOpcao(opcoes->checkedId()); }

// The result code ends the dialog's exec and becomes ExibeModal's return value.
void TfrmAplicarPromoNegoc::spdbtnOKClick() { done(mrOk); }

void TfrmAplicarPromoNegoc::spdbtnCancelarClick() { done(mrCancel); }

int SolicitaPromocaoNegociada(QString& Codigo, ModoPromocaoNegociada& Modo) {
  int resultado = mrCancel;
  try {
    TfrmAplicarPromoNegoc janela;
    // Any result other than mrOk becomes mrCancel, so Fecha&r and the close box return the same.
    resultado = ExibeModal(janela) == mrOk ? mrOk : mrCancel;
    // Read after the dialog closes but before it is destroyed, so they are set on cancel too.
    Codigo = janela.Codigo();
    Modo = janela.Modo();
  } catch (const std::exception&) {
  }
  return resultado;
}
