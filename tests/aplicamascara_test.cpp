/*
 * Tests AplicaMascara, which fills the markers of a file-name mask in place from a store record
 * and returns whether it succeeded. The cases cover each marker, the branch less 1000 in sixteen
 * bits, and a failure that leaves the mask untouched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/AplicaMascara.h"

namespace {
// As the store master-data import fills it: the old code divided by 10, split.
RegistroLoja loja(qint32 filial, qint32 codigo, double codigoAntigo) {
  // For 567894 the quotient is 56789.4, giving a whole part of 56789 and a fraction of about 0.4.
  const double dividido = codigoAntigo / 10;
  return {filial, codigo, std::trunc(dividido), dividido - std::trunc(dividido)};
}

TEST(AplicaMascara, CadaMarcador) {
  const RegistroLoja l = loja(1006, 1234, 567894);
  const struct {
    const char* mascara;
    const char* esperado;
  } casos[] = {
      {"P/000000/(x(*0*$a$.TXT", "P05678946*.TXT"},
      {"#0000000#_{0000000{.TXT", "0001006_0001234.TXT"},
      {"~0~-@00000@", "1006-01234"},
      {"!000!.TXT", "567.TXT"},
      {"!000000000!", "000056789"},
      {"A\"x\"B%y%C&z&D[w[E", "A*B*C*D*E"},
      {"$a$\"b\"%c%&d&[e[X", "*X"},
      {"A)x)+y+,z,=w=B", "AB"},
      {"50%.TXT", "50%.TXT"},
      {"#semfim", "#semfim"},
      {"", ""},
  };
  for (const auto& c : casos) {
    QString m = c.mascara;
    EXPECT_TRUE(AplicaMascara(l, m)) << c.mascara;
    EXPECT_EQ(m, c.esperado) << c.mascara;
  }
}

TEST(AplicaMascara, FilialMenosMilEmDezesseisBits) {
  const struct {
    qint32 filial;
    const char* esperado;
  } casos[] = {{1001, "01"}, {1006, "06"}, {1000, "00"}, {999, "65535"}};
  for (const auto& c : casos) {
    QString m = "*00*";
    EXPECT_TRUE(AplicaMascara(loja(c.filial, 1, 0), m));
    EXPECT_EQ(m, c.esperado) << c.filial;
  }
}

TEST(AplicaMascara, FalhaDeixaAMascaraComoVeio) {
  QString m = "A#0#!!B";
  EXPECT_FALSE(AplicaMascara(loja(1006, 1234, 567894), m));
  EXPECT_EQ(m, "A#0#!!B");
}

}  // namespace
