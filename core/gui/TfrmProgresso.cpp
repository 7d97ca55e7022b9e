#include "core/gui/TfrmProgresso.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

TfrmProgresso* frmProgresso = nullptr;

TfrmProgresso::TfrmProgresso() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmProgresso"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(294, 87);
  setWindowTitle(QStringLiteral("Atualização"));

  const int margem = (width() - 256) / 2;
  lblTitulo = new QLabel(QStringLiteral("Atualizando "), this);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setGeometry(margem, 10, 256, 18);
  lblTitulo->setAlignment(Qt::AlignCenter);
  QFont negrito = lblTitulo->font();
  negrito.setBold(true);
  lblTitulo->setFont(negrito);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(margem, 34, 256, 16);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setValue(0);

  lblStatus = new QLabel(QStringLiteral("1 / 1"), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setGeometry(margem + 256 - 70, 56, 70, 16);
  lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  frmProgresso = this;
}

TfrmProgresso::~TfrmProgresso() {
  if (frmProgresso == this) frmProgresso = nullptr;
}

// A dialog closes on Esc, and closing frees this window under the operation that drives it.
void TfrmProgresso::keyPressEvent(QKeyEvent* evento) {
  if (evento->matches(QKeySequence::Cancel)) return;
  QDialog::keyPressEvent(evento);
}
