/*
 * Shows the occurrence log in a grid inside a resizable dialog, with a close bar under it. The
 * constructor opens a Table of its own on the given database, reloads the grid model from that
 * table, binds the grid to the model and then moves to the last row. Mostra keeps the dialog on
 * its stack frame for one modal showing.
 */
#include "desk/principal/TfrmLogs.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gui/Ajuda.h"
#include "core/gui/BarraFechar.h"
#include "core/gui/DelegadoTextoInteiro.h"
#include "core/gui/JanelaAtiva.h"
#include "desk/comum/Controles.h"

namespace {
// The description is the last column, so the stretch set in the constructor gives it the spare
// width.
QList<ColunaDaGrade> colunasLog() {
  return {{QStringLiteral("DATA_DA_OCORRENCIA"), QStringLiteral("Data/Hora"), {}, 20},
          {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), {}, 0}};
}
}  // namespace

TfrmLogs::TfrmLogs(Database& banco)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMaximizeButtonHint),
      tblLOGS_DE_OCORRENCIA(banco, QStringLiteral("LOGS_DE_OCORRENCIA.DB")),
      modelo_(tblLOGS_DE_OCORRENCIA, colunasLog()) {
  setObjectName(QStringLiteral("frmLogs"));
  setWindowTitle(QString::fromUtf8("Logs de ocorrências"));
  DefineContextoAjuda(this, 5060);
  resize(640, 400);
  // Opened before the model reloads, because the model reads its rows from this table.
  tblLOGS_DE_OCORRENCIA.open();
  modelo_.Recarrega();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bvDBGrid2 = nomeia(new QTableView(this), "bvDBGrid2");
  modelo_.LigaGrade(*bvDBGrid2);
  bvDBGrid2->horizontalHeader()->setStretchLastSection(true);
  // A description longer than its column is read whole in its tooltip; the time reads whole.
  bvDBGrid2->setItemDelegateForColumn(1, new DelegadoTextoInteiro(bvDBGrid2));
  layout->addWidget(bvDBGrid2);
  pnlBotoes = new BarraFechar(this);
  spdbtnCancelar = pnlBotoes->botao();
  layout->addWidget(pnlBotoes);
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmLogs::spdbtnCancelarClick);
  mostraAUltima();
}

void TfrmLogs::Mostra(Database& banco) {
  TfrmLogs janela(banco);
  ExibeModal(janela);
}

// The key is a sequence number, so the newest entry is the last row.
void TfrmLogs::mostraAUltima() {
  while (modelo_.canFetchMore({})) modelo_.fetchMore({});
  // The loop above fetches every pending batch first, so rowCount counts all rows and the last row
  // is the newest one in the log, not just the last one loaded so far.
  const int ultima = modelo_.rowCount() - 1;
  // An empty log gives -1, and nothing is selected.
  if (ultima < 0) return;
  bvDBGrid2->selectRow(ultima);
  bvDBGrid2->scrollTo(modelo_.index(ultima, 0));
}

void TfrmLogs::spdbtnCancelarClick() { close(); }
