#pragma once
// The progress window of long operations. Its user creates it, fills the labels and the bar as it
// goes and frees it, or closes it, which frees it.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QProgressBar;

class TfrmProgresso : public QDialog {
  Q_OBJECT

 public:
  TfrmProgresso();
  ~TfrmProgresso() override;

  QLabel* lblTitulo = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* lblStatus = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
};

extern TfrmProgresso* frmProgresso;
