#pragma once
// The wait window the main window shows around long work; a busy bar plays while it shows.
#include <QWidget>

class QHideEvent;
class QProgressBar;
class QShowEvent;

class TfrmAguarde : public QWidget {
  Q_OBJECT

 public:
  TfrmAguarde();
  ~TfrmAguarde() override;

  // Shows the window with Texto as caption; while it shows, the first caption stays.
  void MostraAguarde(const QString& Texto);

  QProgressBar* Animate1 = nullptr;

 protected:
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;
};

extern TfrmAguarde* frmAguarde;
