/*
 * Builds a fixed-size about dialog: an icon beside the bold product name and the full version, a
 * thin green rule, the ownership notice and a centred OK button that accepts the dialog. Mostra
 * creates the dialog on its own stack frame and shows it through ExibeModal, so the dialog is
 * destroyed when Mostra returns.
 */
#include "desk/principal/TfrmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Sistema.h"
#include "core/gui/JanelaAtiva.h"

namespace {
// A two-pixel green bar; with the dialog as its parent, the dialog deletes it.
QFrame* reguaVerde(QWidget* pai) {
  auto* regua = new QFrame(pai);
  regua->setObjectName(QStringLiteral("Bevel1"));
  regua->setFixedHeight(2);
  regua->setStyleSheet(QStringLiteral("background-color: green;"));
  return regua;
}
}  // namespace

// No parent window; the flags ask for a title bar and a close button only.
TfrmAbout::TfrmAbout() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Sobre..."));

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48));

  ProductName = new QLabel(QString::fromUtf8("Pedido Eletrônico e-Norva"), this);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont negrito = ProductName->font();
  negrito.setBold(true);
  ProductName->setFont(negrito);

  Version = new QLabel(QString::fromUtf8("Versão ") + VersaoPrograma(QStringLiteral("Completa")), this);
  Version->setObjectName(QStringLiteral("Version"));

  Copyright = new QLabel(QString::fromUtf8("e-Norva. Todos os direitos reservados."), this);
  Copyright->setObjectName(QStringLiteral("Copyright"));

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  // As the default button, Enter accepts the dialog.
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* textos = new QVBoxLayout;
  textos->addWidget(ProductName);
  textos->addWidget(Version);
  auto* topo = new QHBoxLayout;
  topo->addWidget(ProgramIcon);
  topo->addLayout(textos, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(topo);
  layout->addWidget(reguaVerde(this));
  layout->addWidget(Copyright);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it and a
  // longer version text widens it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::Mostra() {
  TfrmAbout janela;
  ExibeModal(janela);
}
