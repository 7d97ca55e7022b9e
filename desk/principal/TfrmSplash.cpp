/*
 * Builds a frameless, always-on-top window the size of its picture, centres it on its screen's
 * available area and shows it at once; frmSplash points at it until it is destroyed.
 */
#include "desk/principal/TfrmSplash.h"

#include <QLabel>
#include <QPixmap>
#include <QScreen>

TfrmSplash* frmSplash = nullptr;

// The picture lives in a static library: its resources must be registered by hand.
static void registraFigura() { Q_INIT_RESOURCE(splash); }

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  registraFigura();
  setObjectName(QStringLiteral("frmSplash"));
  const QPixmap figura(QStringLiteral(":/desk/splash.jpg"));
  setFixedSize(figura.size());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(rect());
  Image1->setScaledContents(true);
  Image1->setPixmap(figura);

  move(screen()->availableGeometry().center() - rect().center());
  frmSplash = this;
  show();
}

TfrmSplash::~TfrmSplash() {
  // Cleared only while it still points here, so a newer splash keeps its pointer.
  if (frmSplash == this) frmSplash = nullptr;
}
