#pragma once
// Runs a measure a number of times and prints "name median" in milliseconds. A run that gives a
// negative time has failed: the bench stops with 1.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

inline int ImprimeMediana(const char* nome, int execucoes, const std::function<double()>& mede) {
  std::vector<double> tempos;
  for (int i = 0; i < execucoes; ++i) {
    tempos.push_back(mede());
    if (tempos.back() < 0) return 1;
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf("%s %.1f\n", nome, tempos[tempos.size() / 2]);
  return 0;
}
