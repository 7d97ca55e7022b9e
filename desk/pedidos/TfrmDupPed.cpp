/*
 * Shows the orders in a grid bound to DupPed's model and keeps DupPed positioned on the grid's
 * current row. On the duplicate button, DupPed decides whether the dialog closes with OK.
 * SelecionaPedidoDuplicar opens it modally and hands back the confirmed key.
 */
#include "desk/pedidos/TfrmDupPed.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "desk/comum/Controles.h"

TfrmDupPed::TfrmDupPed(DadosPrincipal& dados) : regras_(dados) {
  setObjectName(QStringLiteral("frmDupPed"));
  setWindowTitle(QStringLiteral("Duplicação de pedido"));
  DefineContextoAjuda(this, 5017);
  criaControles();
  // Abre gives the row to start on; a negative value leaves the grid without a current row. The
  // signal is connected afterwards, so this first positioning does not call Posiciona.
  const int atual = regras_.Abre();
  if (atual >= 0) gridPedidos->setCurrentIndex(regras_.Modelo().index(atual, 0));
  connect(gridPedidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& linha) {
            if (linha.isValid()) regras_.Posiciona(linha.row());
          });
}

void TfrmDupPed::criaControles() {
  auto* layout = new QVBoxLayout(this);
  gridPedidos = nomeia(new QTableView(this), "gridPedidos");
  regras_.Modelo().LigaGrade(*gridPedidos);
  gridPedidos->setAlternatingRowColors(true);
  layout->addWidget(gridPedidos, 1);
  auto* botoes = new QHBoxLayout();
  spdbtnDuplicar = botaoPlano(this, "spdbtnDuplicar", QStringLiteral("Duplicar pedido selecionado"));
  connect(spdbtnDuplicar, &QToolButton::clicked, this, &TfrmDupPed::spdbtnDuplicarClick);
  botoes->addWidget(spdbtnDuplicar);
  botoes->addStretch(1);
  spdbtnCancelar = botaoPlano(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmDupPed::spdbtnCancelarClick);
  botoes->addWidget(spdbtnCancelar);
  layout->addLayout(botoes);
  resize(760, 360);
}

// DupPed's answer decides the result. False closes with mrCancel, and the caller then returns
// zeros.
void TfrmDupPed::spdbtnDuplicarClick() { done(regras_.spdbtnDuplicarClick() ? mrOk : mrCancel); }

void TfrmDupPed::spdbtnCancelarClick() { done(mrCancel); }

void SelecionaPedidoDuplicar(DadosPrincipal& dados, int& Ent1, qint64& Ent2, qint64& Numero) {
  // Zeroed first, so cancel, close or an exception all leave an all-zero key, which
  // OperacoesPedidos reads as no choice.
  Ent1 = 0;
  Ent2 = 0;
  Numero = 0;
  try {
    TfrmDupPed janela(dados);
    if (ExibeModal(janela) != mrOk) return;
    Ent1 = janela.Escolhido().filial;
    Ent2 = janela.Escolhido().loja;
    Numero = janela.Escolhido().numero;
  } catch (const std::exception&) {
  }
}
