#pragma once
// The about box: the product's name, the program's full version and the owner's notice.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  TfrmAbout();

  // The menu's one call: creates the box, shows it modally and frees it.
  static void Mostra();

  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Copyright = nullptr;
  QPushButton* OKButton = nullptr;
};
