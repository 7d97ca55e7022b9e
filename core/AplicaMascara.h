#pragma once
// Expansion of a management-system file mask for the store being updated: a pair of equal
// marker characters enclosing a number pattern becomes a value of the store.
#include <QString>
#include <QtGlobal>

struct RegistroLoja {
  qint32 CodigoFilial = 0;           // CODIGO_DA_ENT_COMERCIAL_1
  qint32 CodigoLoja = 0;             // CODIGO_DA_ENT_COMERCIAL_2
  double QuocienteCodigoAntigo = 0;  // integer part of CODIGO_ANTIGO / 10
  double RestoCodigoAntigo = 0;      // fractional part of CODIGO_ANTIGO / 10
};

// The store whose masks the store master-data import is expanding.
extern RegistroLoja DadosLoja;

// True when the mask was expanded; on false the mask is left exactly as it was.
bool AplicaMascara(RegistroLoja Loja, QString& Mascara);
