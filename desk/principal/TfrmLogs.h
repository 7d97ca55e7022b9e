#pragma once
// The occurrence log, read-only, opened on its newest entry.
#include <QDialog>

#include "core/db/Table.h"
#include "desk/comum/ModeloGrade.h"

class BarraFechar;
class Database;
class QTableView;
class QToolButton;

class TfrmLogs : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLogs(Database& banco);

  // The menu's and F9's one call: creates the viewer, shows it modally and frees it.
  static void Mostra(Database& banco);

  Table tblLOGS_DE_OCORRENCIA;
  QTableView* bvDBGrid2 = nullptr;
  BarraFechar* pnlBotoes = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 private slots:
  void spdbtnCancelarClick();

 private:
  void mostraAUltima();

  ModeloGrade modelo_;
};
