#pragma once
// A store list: its entries join two names of up to 60 characters each, more than a screen of
// 1024 pixels holds on one line, so the box shows its entry on two lines, wrapped at blanks,
// and is as wide as the longest entry needs for that; its list wraps its entries the same way.
#include <QComboBox>

class CaixaDeLojas : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int Linhas = 2;

  explicit CaixaDeLojas(QWidget* pai = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Where the entry is drawn, and whether `texto` fits there on its lines.
  QRect areaDoTexto() const;
  bool cabe(const QString& texto, int largura) const;

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  static constexpr Qt::Alignment Alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};
