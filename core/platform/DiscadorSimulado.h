#pragma once
// Stand-in for the dial-up layer: no device, unless a test scripts some.
#include "core/platform/Discador.h"

class DiscadorSimulado : public Discador {
 public:
  void defineDispositivos(const QList<DispositivoDiscagem>& dispositivos);
  void defineIlegivel();                         // the list cannot be read
  void defineFalha(const QString& mensagem);    // reading the list raises this message

  bool listaDispositivos(QList<DispositivoDiscagem>& dispositivos) override;

 private:
  QList<DispositivoDiscagem> dispositivos_;
  bool ilegivel_ = false;
  QString falha_;
};
