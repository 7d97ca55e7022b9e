#pragma once
// The scope of a negotiated promotion applied to an order's items, and how the dialog's radio
// items choose it.
enum class ModoPromocaoNegociada { SemPromocao = 0, ComPromocao = 1, Todos = 2 };

// Radio item 0, 1, 2 in the dialog's order; no item selected (-1) means the items with a promotion.
inline ModoPromocaoNegociada ModoDaOpcao(int opcao) {
  switch (opcao) {
    case 0: return ModoPromocaoNegociada::SemPromocao;
    case 1: return ModoPromocaoNegociada::Todos;
    default: return ModoPromocaoNegociada::ComPromocao;
  }
}
