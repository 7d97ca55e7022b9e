/*
 * Checks the program's text conversions for dates, times and numbers. Dates use a fixed
 * day/month/year form and times a 24-hour form whatever the locale. A day number counts days from
 * 30/12/1899, with the time of day as its fraction. Number formats use a comma for decimals and a
 * point for thousands. Rounding is checked on values whose binary form lands just off a half cent.
 */
#include <gtest/gtest.h>

#include "core/Formatos.h"

TEST(Formatos, DatasEHorasNaoDependemDoLocal) {
  // An English locale checks that dates still put the day first.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(FormataData(QDate(2024, 5, 1)), "01/05/2024");
  EXPECT_EQ(FormataHora(QTime(7, 5, 9)), "07:05:09");
  // At midnight, the time part is left out.
  EXPECT_EQ(FormataDataHora(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), "01/05/2024");
  EXPECT_EQ(FormataDataHora(QDateTime(QDate(2024, 5, 1), QTime(13, 0, 1))), "01/05/2024 13:00:01");
  EXPECT_EQ(ConverteData("01/05/2024"), QDate(2024, 5, 1));
  EXPECT_FALSE(ConverteData("31/02/2024").isValid());
  // Only the day/month/year form parses; the ISO form is rejected.
  EXPECT_FALSE(ConverteData("2024-05-01").isValid());
  EXPECT_EQ(ConverteDataHora("01/05/2024 10:20:30"), DataHora(QDate(2024, 5, 1), QTime(10, 20, 30)));
}

TEST(Formatos, DiaNumeroContaDe30De12De1899) {
  EXPECT_EQ(DiaNumero(QDate(1899, 12, 30)), 0.0);
  // 1/1/2000 is 36526 days after 30/12/1899.
  EXPECT_EQ(DiaNumero(QDate(2000, 1, 1)), 36526.0);
  const QDateTime meioDia(QDate(2024, 5, 1), QTime(12, 0));
  EXPECT_DOUBLE_EQ(DiaNumero(meioDia) - DiaNumero(meioDia.date()), 0.5);
  const QDateTime t = DataHora(QDate(2024, 5, 1), QTime(23, 59, 59, 999));
  // The round trip keeps the millisecond.
  EXPECT_EQ(DeDiaNumero(DiaNumero(t)), t);
}

TEST(Formatos, NumerosComVirgulaDecimal) {
  struct Caso {
    const char* formato;
    double valor;
    const char* esperado;
  } casos[] = {
      {"#,##0.00", 1234567.891, "1.234.567,89"}, {"R$ ###,##0.00", 12.5, "R$ 12,50"},
      {"#0.00%", 12.34, "12,34%"},                {"#0.00", -3.456, "-3,46"},
      {"0000000", 42, "0000042"},                  {"###0-0", 12345, "1234-5"},
      {"###0-0", 5, "0-5"},                        {"###0-0", 1234567, "123456-7"},
      {"#,##0.00", 0, "0,00"},                     {"#,##0", 1234567, "1.234.567"},
      {"\"Total: \"#0", 7, "Total: 7"},
      {"#0.##", 2.5, "2,5"},                       {"R$ ###,##0.00", 0, "R$ 0,00"},
  };
  for (const Caso& c : casos) EXPECT_EQ(FormataFloat(c.formato, c.valor), c.esperado) << c.formato;
  EXPECT_EQ(FormataNumero(1.5), "1,5");
  double v = 0;
  EXPECT_TRUE(ConverteNumero("1.234,56", v));
  EXPECT_DOUBLE_EQ(v, 1234.56);
  // The point is read as the decimal point in "12.5", while in "1.234,56" it separates the
  // thousands.
  EXPECT_TRUE(ConverteNumero("12.5", v));
  EXPECT_DOUBLE_EQ(v, 12.5);
  EXPECT_FALSE(ConverteNumero("abc", v));
}

// An amount is the decimal it stands for, rounded with halves away from zero, whatever binary
// value a computation left just below or above the half.
TEST(Formatos, MeioCentavoArredondaParaLongeDoZero) {
  struct Caso {
    const char* caso;
    const char* formato;
    double valor;
    const char* esperado;
  } casos[] = {
      {"9,595", "#,##0.00", 9.595, "9,60"},
      {"R$ 10,10 a 5%", "#,##0.00", 10.10 * (1 - 5 / 100.0), "9,60"},
      {"19,995", "R$ ###,##0.00", 19.995, "R$ 20,00"},
      {"5 x R$ 39,99 a 90%", "R$ ###,##0.00", 39.99 * 5 * (1 - 90 / 100.0), "R$ 20,00"},
      {"negativo", "#,##0.00", 9.5 - 20.10 * (1 - 5 / 100.0), "-9,60"},
      {"negativo em reais", "R$ ###,##0.00", -19.995, "-R$ 20,00"},
      {"2,675", "#,##0.00", 2.675, "2,68"},
      {"1,005", "#,##0.00", 1.005, "1,01"},
      {"meio centavo", "#,##0.00", 0.005, "0,01"},
      {"abaixo do meio", "#,##0.00", 9.594999, "9,59"},
      {"negativo que some", "#,##0.00", -0.004, "0,00"},
      {"milhares", "#,##0.00", 1234567.895, "1.234.567,90"},
      {"três decimais", "#,##0.###", 1.0005, "1,001"},
      {"inteiro", "0", 2.5, "3"},
      {"inteiro negativo", "0", -2.5, "-3"},
      {"percentual", "##0.00%", 12.345, "12,35%"},
  };
  // For example, 1234567.895 gives "1.234.567,90", -0.004 gives "0,00" with no minus sign, and
  // -19.995 gives "-R$ 20,00", with the sign before the prefix.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(FormataFloat(c.formato, c.valor), c.esperado);
  }
}

// An amount shown as plain text: to the cent by the same rule, no currency sign, no thousands
// points, no zeros padded.
TEST(Formatos, ValorEmTextoSimplesAoCentavo) {
  // Each value is rounded to the cent and trailing zeros are dropped: 7737.65/176 = 43.9639...
  // gives "43,96", 43.999 gives "44", 87.8/2 gives "43,9" and -0.004 gives "0".
  struct Caso {
    double valor;
    const char* esperado;
  } casos[] = {
      {7737.65 / 176, "43,96"}, {10.01 / 2, "5,01"},          {43.999, "44"},  {87.8 / 2, "43,9"},
      {-2.675, "-2,68"},        {1234567.891, "1234567,89"}, {-0.004, "0"},   {0, "0"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TextoValor(c.valor), c.esperado) << c.esperado;
}
