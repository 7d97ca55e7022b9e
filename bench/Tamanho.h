#pragma once
// A bench measures at its full size; with "--pequeno" it runs once at a small size, as the test
// suite runs it, so that a broken bench fails the tests.
#include <cstring>

inline int Tamanho(int argc, char** argv, int completo, int pequeno) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--pequeno") == 0) return pequeno;
  return completo;
}
