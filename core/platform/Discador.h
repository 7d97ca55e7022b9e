#pragma once
// The dial-up layer. No modem can be dialled on this platform, so a stand-in serves until
// another implementation is installed.
#include <QList>
#include <QString>
#include <memory>

struct DispositivoDiscagem {
  QString nome;
  QString tipo;  // "modem", "isdn" ...
};

class Discador {
 public:
  virtual ~Discador() = default;

  // The devices in the platform's order; false when the list cannot be read.
  virtual bool listaDispositivos(QList<DispositivoDiscagem>& dispositivos) = 0;

  static Discador& atual();
  static void instala(std::unique_ptr<Discador> discador);  // null: back to the stand-in
};
