#include "desk/comum/TfrmAguarde.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "core/gui/Medidas.h"

TfrmAguarde* frmAguarde = nullptr;

namespace {
constexpr QSize Tamanho(168, 81);
}  // namespace

TfrmAguarde::TfrmAguarde() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmAguarde"));
  setWindowTitle(QStringLiteral("Aguarde..."));
  setFixedSize(TamanhoEmPixels(fontMetrics(), Tamanho));

  Animate1 = new QProgressBar(this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setTextVisible(false);
  Animate1->setRange(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(Animate1);

  move(screen()->availableGeometry().center() - rect().center());
  frmAguarde = this;
}

TfrmAguarde::~TfrmAguarde() {
  if (frmAguarde == this) frmAguarde = nullptr;
}

void TfrmAguarde::MostraAguarde(const QString& Texto) {
  if (isVisible()) return;
  setWindowTitle(Texto);
  // The caption is the message: the window as wide as it.
  setFixedWidth(qMax(TamanhoEmPixels(fontMetrics(), Tamanho).width(), LarguraDoTitulo(*this)));
  move(screen()->availableGeometry().center() - rect().center());
  show();
  // The caller's long work follows on this thread: paint the window before it starts.
  QCoreApplication::processEvents();
}

// An empty range makes the bar a busy indicator.
void TfrmAguarde::showEvent(QShowEvent* evento) {
  Animate1->setRange(0, 0);
  QWidget::showEvent(evento);
}

void TfrmAguarde::hideEvent(QHideEvent* evento) {
  Animate1->setRange(0, 1);
  Animate1->reset();
  QWidget::hideEvent(evento);
}
