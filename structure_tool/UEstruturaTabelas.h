#pragma once
// The table-structure tool's one window: its button writes "PCaravela.est" beside the tool from
// the tables of the tool's data folder.
#include <QWidget>

#include "core/db/Database.h"
#include "core/db/Table.h"

class QListWidget;
class QPushButton;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Setting "Dados" of section "PMoldura"; by default the folder "Dados" beside the tool.
  static QString PastaDados();

 public slots:
  void Button1Click();

 private:
  QListWidget* criaLista(const QString& nome);
  void mostraNomesInteiros();

  Database dtbsOffline;
  Table Table1;
  QListWidget* lstbxTabelas = nullptr;
  QListWidget* lstbxCampos = nullptr;
  QListWidget* lstbxIndices = nullptr;
  QListWidget* lstbxIndicesCampos = nullptr;
  QPushButton* Button1 = nullptr;
};
