#pragma once
// An event filter given as a function, so that a window can watch one child's events in the
// handler that belongs to that child.
#include <QObject>
#include <functional>

class FiltroEventos : public QObject {
 public:
  using Funcao = std::function<bool(QEvent* evento)>;  // true: the event was handled here

  FiltroEventos(QObject* observado, Funcao funcao) : QObject(observado), funcao_(std::move(funcao)) {
    observado->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* evento) override { return funcao_(evento); }

 private:
  Funcao funcao_;
};
