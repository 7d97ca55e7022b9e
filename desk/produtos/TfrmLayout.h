#pragma once
// The product grid's layout editor: the columns in display order, checked when shown, moved up
// and down and saved. Its rules live in LayoutProdutos; the grid is reached through its
// LayoutProdutos::Grade.
#include <QDialog>

#include "desk/produtos/LayoutProdutos.h"

class QListWidget;
class QListWidgetItem;
class QToolButton;

class TfrmLayout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLayout(LayoutProdutos::Grade& grade, QWidget* pai = nullptr);

  // The menu's one call: shows the editor modally; it frees itself when closed. Answers 1 when a
  // layout was saved, else 2; errors end it quietly.
  static int Mostra(LayoutProdutos::Grade& grade, QWidget* pai = nullptr);

  QListWidget* chcklstbxLayout = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void SpeedButton1Click();
  void SpeedButton3Click();
  void SpeedButton2Click();
  void spdbtnCancelarClick();

 protected:
  void done(int resultado) override;

 private:
  QWidget* criaBotoes();
  void mostraLinhas(int selecionada);
  void marca(QListWidgetItem* item);

  LayoutProdutos regras_;
};
