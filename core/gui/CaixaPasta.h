#pragma once
// The folder picker window. While one exists, SelecionaPasta asks here.
#include <optional>

#include "core/SelecionaPasta.h"

class CaixaPasta {
 public:
  CaixaPasta();
  ~CaixaPasta();
  CaixaPasta(const CaixaPasta&) = delete;
  CaixaPasta& operator=(const CaixaPasta&) = delete;

  static std::optional<QString> Mostra(const PedidoPasta& pedido);
};
