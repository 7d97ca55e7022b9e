#pragma once
// The bottom bar of a window with its flat "Fecha&r" button kept at the right edge.
#include <QWidget>

class QToolButton;

class BarraFechar : public QWidget {
  Q_OBJECT

 public:
  explicit BarraFechar(QWidget* janela);

  QToolButton* botao() const { return botao_; }
  // Left of the button = bar width - button width - 10.
  void AlinhaBotao();

 protected:
  void resizeEvent(QResizeEvent* evento) override;

 private:
  QToolButton* botao_;
};
