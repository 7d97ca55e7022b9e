#pragma once
// The splash picture shown while the desk starts; visible from its creation.
#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
  Q_OBJECT

 public:
  TfrmSplash();
  ~TfrmSplash() override;

  QLabel* Image1 = nullptr;
};

extern TfrmSplash* frmSplash;
