// Stands in for the program that starts the updater and that the updater starts again.
//   ChamadorAtualizacao --espera MS   lives MS milliseconds, then lists the files of its folder as
//                                     they are at its end in "chamador.fim" beside itself;
//   ChamadorAtualizacao               (the restart) leaves "chamador.reiniciado" beside itself.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path pasta = fs::canonical("/proc/self/exe").parent_path();
  if (argc == 3 && std::string(argv[1]) == "--espera") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
    std::ofstream fim(pasta / "chamador.fim");
    for (const auto& entrada : fs::directory_iterator(pasta)) fim << entrada.path().filename().string() << '\n';
    return 0;
  }
  std::ofstream(pasta / "chamador.reiniciado") << argc - 1 << '\n';
  return 0;
}
