#pragma once
// The text prompt window. While one exists, PerguntaTexto asks here.
#include <optional>

#include "core/PerguntaTexto.h"

class CaixaTexto {
 public:
  CaixaTexto();
  ~CaixaTexto();
  CaixaTexto(const CaixaTexto&) = delete;
  CaixaTexto& operator=(const CaixaTexto&) = delete;

  static std::optional<QString> Mostra(const PedidoTexto& pedido);
};
