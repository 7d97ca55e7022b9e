/*
 * Builds a titled group of radio buttons laid out column by column and keeps the chosen index in
 * indice_. A click passes through setItemIndex, so mudou fires for both user and program changes,
 * and escolhido fires only for the user.
 */
#include "core/gui/GrupoRadio.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

GrupoRadio::GrupoRadio(const QString& titulo, const QStringList& itens, int colunas, QWidget* pai)
    : QGroupBox(titulo, pai), grupo_(new QButtonGroup(this)) {
  auto* grade = new QGridLayout(this);
  // Items fill each column in turn. With 5 items in 2 columns, (5+1)/2 gives 3 per column, so item
  // 3 lands at row 0 of column 1. qMax keeps a zero column count from dividing by zero.
  const int porColuna = (int(itens.size()) + colunas - 1) / qMax(colunas, 1);
  for (int i = 0; i < itens.size(); ++i) {
    auto* botao = new QRadioButton(itens[i], this);
    grupo_->addButton(botao, i);
    grade->addWidget(botao, i % qMax(porColuna, 1), i / qMax(porColuna, 1));
    itens_ << botao;
  }
  connect(grupo_, &QButtonGroup::idClicked, this, [this](int i) {
    setItemIndex(i);
    emit escolhido(i);
  });
}

int GrupoRadio::itemIndex() const { return indice_; }

void GrupoRadio::setItemIndex(int indice) {
  if (indice < 0 || indice >= itens_.size()) indice = -1;
  // An exclusive group cannot lose its last check: lift the rule to clear it.
  grupo_->setExclusive(false);
  for (int i = 0; i < itens_.size(); ++i) itens_[i]->setChecked(i == indice);
  grupo_->setExclusive(true);
  if (indice == indice_) return;
  indice_ = indice;
  emit mudou(indice);
}
